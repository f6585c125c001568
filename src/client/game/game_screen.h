// The game screen: after a successful login it waits for the player's
// location, then runs one loop until the game ends. Each pass takes at
// most one key or server message, handles it, writes the keep-alive when
// it is due, redraws everything and flushes the terminal and the server
// connection.

#ifndef MMO_CLIENT_GAME_GAME_SCREEN_H_
#define MMO_CLIENT_GAME_GAME_SCREEN_H_

#include "client/context.h"
#include "client/game/game_state.h"

namespace mmo {

inline constexpr auto kKeepAlive = std::chrono::seconds(56);

// Runs the game screen until the game ends: the program is quitting, the
// server grants a logout, Esc arrives with no connection ever made, or
// flushing the connection fails. Fatal-unwinding when the first message
// is neither User nor Location, or a location has no templates.
void chatScreen(Context& ctx);

// The parts of chatScreen, for tests and benchmarks.

// Waits for the first Location (merging User updates into the player)
// and loads it. False when the wait ended because the program is quitting
// or the connection ended.
bool FirstWait(GameState& state);

// One pass of the loop. False when the game ends.
bool LoopPass(GameState& state);

}  // namespace mmo

#endif  // MMO_CLIENT_GAME_GAME_SCREEN_H_
