#include "client/login.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "util/utf8.h"

namespace mmo {

namespace {

// A UTF-8 copy of a typed secret that is wiped when it goes out of scope.
class SecretText {
 public:
  explicit SecretText(const std::u32string& text) : bytes_(EncodeUtf8(text)) {}
  ~SecretText() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// Connects if needed and stores the challenge. False when no connection
// could be made (the reason is in the message log).
bool EnsureConnected(Context& ctx, account::Challenge& challenge) {
  std::string current(challenge.begin(), challenge.end());
  std::optional<std::string> received = ctx.server.connect(current, false, [&ctx] {
    ctx.messageLog.drawMsgs();
    ctx.screen.Present();
  });
  if (!received) return false;
  StoreChallenge(*received, challenge);
  return true;
}

}  // namespace

void StoreChallenge(const std::string& received, account::Challenge& challenge) {
  size_t n = std::min(received.size(), challenge.size());
  std::copy_n(received.begin(), n, challenge.begin());
}

void doLogin(Context& ctx, const std::u32string& user, const std::u32string& pass,
             account::Challenge& challenge) {
  if (!EnsureConnected(ctx, challenge)) return;
  const std::string user_bytes = EncodeUtf8(user);
  SecretText pass_bytes(pass);
  mmoproto::Auth auth;
  Status s = account::BuildLoginAuth(user_bytes, pass_bytes.str(), challenge, &auth);
  if (!s.ok()) ctx.log.error.Fatal(s.ToString());
  ctx.Send(auth);
}

void doRegister(Context& ctx, const std::u32string& user, const std::u32string& pass,
                const std::u32string& reg_pass, account::Challenge& challenge) {
  if (!EnsureConnected(ctx, challenge)) return;
  const std::string user_bytes = EncodeUtf8(user);
  SecretText pass_bytes(pass);
  SecretText reg_pass_bytes(reg_pass);
  mmoproto::Auth auth;
  Status s = account::BuildRegisterAuth(user_bytes, pass_bytes.str(), reg_pass_bytes.str(), &auth);
  if (!s.ok()) ctx.log.error.Fatal(s.ToString());
  ctx.Send(auth);
}

}  // namespace mmo
