// The two account exchanges. Each makes sure the connection is up (which
// yields the server's challenge), derives the account key from the typed
// credentials and sends one Auth. Neither waits for the answer: the calling
// screen reads it from the inbox.

#ifndef MMO_CLIENT_LOGIN_H_
#define MMO_CLIENT_LOGIN_H_

#include <string>

#include "account/account.h"
#include "client/context.h"

namespace mmo {

// Copies the first bytes of `received` (at most 8) into `challenge`; the
// rest of the buffer keeps what it held.
void StoreChallenge(const std::string& received, account::Challenge& challenge);

// REQUIRES: main thread. A failing signature is a fatal-unwinding error.
void doLogin(Context& ctx, const std::u32string& user, const std::u32string& pass,
             account::Challenge& challenge);
void doRegister(Context& ctx, const std::u32string& user, const std::u32string& pass,
                const std::u32string& reg_pass, account::Challenge& challenge);

}  // namespace mmo

#endif  // MMO_CLIENT_LOGIN_H_
