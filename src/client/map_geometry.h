// The geometry of a location: 160 columns by 95 rows, 15200 tiles. Every
// position, on the wire and in the client, is the tile index row * 160 +
// column.

#ifndef MMO_CLIENT_MAP_GEOMETRY_H_
#define MMO_CLIENT_MAP_GEOMETRY_H_

#include <cstdint>

namespace mmo {

inline constexpr int32_t kMapColumns = 160;
inline constexpr int32_t kMapRows = 95;
inline constexpr int32_t kMapTiles = kMapColumns * kMapRows;  // 15200

// True when `index` names a tile.
inline bool OnMap(int64_t index) { return index >= 0 && index < kMapTiles; }

}  // namespace mmo

#endif  // MMO_CLIENT_MAP_GEOMETRY_H_
