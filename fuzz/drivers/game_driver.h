// fuzz_game: the game screen under a stream of server messages, keys,
// passing time, terminal resizes and location changes.
//
// The game runs on an in-memory screen with a manual clock and a
// definition store that holds every NPC template the driver names (so a
// location never waits for templates), over a connection that was never
// made (every Send is refused, which the game tolerates).
//
// The input's first two bytes give the terminal's size. The next
// kPrologueBytes build the player's own record and the first Location
// (zeros give a plain one: the player near the middle of the map and one
// template), and the first wait runs. The rest is read as at most
// kMaxGameOps operations, each an operation byte (its value modulo
// kOpCount) and its operands:
//
//   kFrame     a 16-bit length and that many bytes, read as one frame
//   kMessage   a server message of a kind picked by the input, with fields
//              that mostly name the records, counts and tiles the game
//              holds (and sometimes anything at all)
//   kKey       a key: an index into FuzzKeys(), or a printable character,
//              or an arbitrary event
//   kClock     the clock moves on by a picked amount
//   kResize    the terminal takes a new size from two bytes, 1 x 1 to
//              300 x 120
//   kLocation  a new Location, built like the first one
//
// Messages and keys go through the real loop: queued, then taken by one
// LoopPass. A granted logout, Esc with no connection, or a fatal-unwinding
// error (for instance a Location without templates) ends the game and the
// input. After every operation the driver checks what must always hold:
// the message log is bounded, the combat list's selection lies inside it,
// the screen has its size's cells, and the loop consumed what was queued.

#ifndef MMO_FUZZ_DRIVERS_GAME_DRIVER_H_
#define MMO_FUZZ_DRIVERS_GAME_DRIVER_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/screen.h"

namespace mmo::fuzz {

enum GameOp : uint8_t { kFrame, kMessage, kKey, kClock, kResize, kLocation, kOpCount };

inline constexpr size_t kPrologueBytes = 96;
inline constexpr int kMaxGameOps = 300;

// The keys that a key operation's index byte names, for the corpus maker.
std::span<const ui::Event> FuzzKeys();

void RunGameInput(const uint8_t* data, size_t size);

}  // namespace mmo::fuzz

#endif  // MMO_FUZZ_DRIVERS_GAME_DRIVER_H_
