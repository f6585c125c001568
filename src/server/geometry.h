// The tile grid of a location: 160 columns by 95 rows, one index per tile
// (row * 160 + column), and the four step directions shared with Move.

#ifndef MMO_SERVER_GEOMETRY_H_
#define MMO_SERVER_GEOMETRY_H_

#include <cstdint>
#include <cstdlib>

namespace mmo::server {

inline constexpr int32_t kMapColumns = 160;
inline constexpr int32_t kMapRows = 95;
inline constexpr int32_t kMapTiles = kMapColumns * kMapRows;

enum Direction : int32_t { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };
inline constexpr int32_t kDirections = 4;

constexpr bool OnMap(int32_t pos) { return pos >= 0 && pos < kMapTiles; }
constexpr int32_t Column(int32_t pos) { return pos % kMapColumns; }
constexpr int32_t Row(int32_t pos) { return pos / kMapColumns; }
constexpr int32_t TileAt(int32_t column, int32_t row) { return row * kMapColumns + column; }

// The tile one step from `pos` in direction `dir`, or -1 when that step
// leaves the map (or `dir` is no direction). REQUIRES: OnMap(pos).
constexpr int32_t Step(int32_t pos, int32_t dir) {
  switch (dir) {
    case kUp:
      return Row(pos) > 0 ? pos - kMapColumns : -1;
    case kRight:
      return Column(pos) < kMapColumns - 1 ? pos + 1 : -1;
    case kDown:
      return Row(pos) < kMapRows - 1 ? pos + kMapColumns : -1;
    case kLeft:
      return Column(pos) > 0 ? pos - 1 : -1;
    default:
      return -1;
  }
}

// Whether two tiles differ by at most `range` in column and in row.
// REQUIRES: OnMap(a) && OnMap(b).
constexpr bool Within(int32_t a, int32_t b, int32_t range) {
  return std::abs(Column(a) - Column(b)) <= range && std::abs(Row(a) - Row(b)) <= range;
}

// The larger of the column and row distances.
constexpr int32_t Distance(int32_t a, int32_t b) {
  int32_t dc = std::abs(Column(a) - Column(b));
  int32_t dr = std::abs(Row(a) - Row(b));
  return dc > dr ? dc : dr;
}

// A direction whose step brings `from` closer to `to` (the axis with the
// larger gap first), or -1 when they are the same tile.
constexpr int32_t DirectionToward(int32_t from, int32_t to) {
  int32_t dc = Column(to) - Column(from);
  int32_t dr = Row(to) - Row(from);
  if (dc == 0 && dr == 0) return -1;
  if (std::abs(dc) >= std::abs(dr)) return dc > 0 ? kRight : kLeft;
  return dr > 0 ? kDown : kUp;
}

}  // namespace mmo::server

#endif  // MMO_SERVER_GEOMETRY_H_
