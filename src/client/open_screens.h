// The screens before the game: the opening screen (Login / Register), the
// login screen and the register screen. Their fields are Inputs placed
// around the middle column of the terminal as it was when the screen was
// entered; the message log shows below them.

#ifndef MMO_CLIENT_OPEN_SCREENS_H_
#define MMO_CLIENT_OPEN_SCREENS_H_

#include "account/account.h"
#include "client/context.h"

namespace mmo {

// Runs the opening screen. True once a login or registration has been
// accepted: `ctx.player` then holds the server's record with the typed
// user name, and `challenge` the connection's challenge. False when the
// program is quitting.
bool openScreen(Context& ctx, account::Challenge& challenge);

// True after an accepted exchange; false on Cancel or when quitting.
bool loginScreen(Context& ctx, account::Challenge& challenge);
bool registerScreen(Context& ctx, account::Challenge& challenge);

}  // namespace mmo

#endif  // MMO_CLIENT_OPEN_SCREENS_H_
