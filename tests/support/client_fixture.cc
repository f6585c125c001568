/*
 * Builds a test client's surroundings in a fresh temporary directory: a client.log and a
 * definition store inside it, then a Context wired to the manual clock, the in-memory screen and
 * the scripted server's loopback port. Connect plays both ends of the handshake at once. The
 * destructor releases the context and the store before deleting the directory.
 */
#include "support/client_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "util/utf8.h"

namespace mmo::testing {

namespace {

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mmo-test-XXXXXX").string();
  // On failure the path is empty, and the destructor then skips the removal.
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

Loggers LoggersIn(const std::string& dir) {
  std::string error;
  // The open error is dropped, so a log that cannot be opened still yields Loggers.
  return Loggers::ForFile(LogFile::Open(dir + "/client.log", &error));
}

}  // namespace

ClientFixture::ClientFixture(int width, int height)
    : dir(MakeTempDir()), screen(width, height), loggers(LoggersIn(dir)) {
  Status s = cache::Store::Open(dir + "/db", loggers.error, &store);
  EXPECT_TRUE(s.ok()) << s.ToString();
  ctx = std::make_unique<Context>(clock, screen, loggers, store.get(), "127.0.0.1", server.port());
}

ClientFixture::~ClientFixture() {
  // Released before the directory goes, since the store lives under dir.
  ctx.reset();
  store.reset();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

std::unique_ptr<ScriptedPeer> ClientFixture::Connect(const std::string& challenge) {
  // The dial runs on its own thread because this thread must accept, read the Version and answer
  // the Helo while the client waits for the reply.
  auto dialled = std::async(std::launch::async, [this] {
    return ctx->server.connect(std::string(8, '\0'), false, nullptr);
  });
  std::unique_ptr<ScriptedPeer> peer = server.Accept();
  EXPECT_NE(peer, nullptr);
  if (peer == nullptr) return nullptr;
  auto version = peer->Expect<mmoproto::Version>();
  EXPECT_NE(version, nullptr);
  mmoproto::Helo helo;
  helo.set_randbits(challenge);
  peer->Write(helo);
  // Waits for the dial to finish after the Helo is sent; an empty optional fails the test but the
  // peer is still returned.
  std::optional<std::string> got = dialled.get();
  EXPECT_TRUE(got.has_value());
  return peer;
}

std::string ClientFixture::LogText() const {
  std::ifstream in(dir + "/client.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ClientFixture::LogLine(size_t i) const {
  std::u32string line = ctx->messageLog.Line(i);
  while (!line.empty() && line.back() == 0) line.pop_back();
  return EncodeUtf8(line);
}

}  // namespace mmo::testing
