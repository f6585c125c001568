// fuzz_server: arbitrary frames from one connection into the game server.
//
// The input is the byte stream a logged-in client sends. It is cut into
// frames by the connection's own FrameParser (with the server's limit on a
// client's frame), arriving in pieces of varying size as from a socket,
// and every frame goes to the world as the player's message, in a world
// that also holds a second player and an NPC next to the start tile. Each
// frame is followed by one world tick 100 ms later, so a run of Pings is
// time passing. A frame that does not read, a granted logout or the end of
// the input ends the connection, and the player leaves. Every frame the
// server hands out must read back whole through the client's ReadMessage.
//
// The handshake before play (Version, Auth) is not covered: the server
// has no entry point for one connection without a socket.

#ifndef MMO_FUZZ_DRIVERS_SERVER_DRIVER_H_
#define MMO_FUZZ_DRIVERS_SERVER_DRIVER_H_

#include <cstddef>
#include <cstdint>

namespace mmo::fuzz {

// The counts of the two players, and of the NPC next to the start tile.
inline constexpr int32_t kFuzzPlayer = 1;
inline constexpr int32_t kOtherPlayer = 2;
inline constexpr int32_t kNearNpc = 1;

void RunServerInput(const uint8_t* data, size_t size);

}  // namespace mmo::fuzz

#endif  // MMO_FUZZ_DRIVERS_SERVER_DRIVER_H_
