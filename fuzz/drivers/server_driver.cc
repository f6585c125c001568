#include "drivers/server_driver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "drivers/frame_check.h"
#include "drivers/fuzz_input.h"
#include "drivers/temp_dir.h"
#include "server/catalogue.h"
#include "server/frame_parser.h"
#include "server/server.h"
#include "server/store.h"
#include "server/updates.h"
#include "server/world.h"

namespace mmo::fuzz {

namespace {

// What every input shares: the store (characters are saved into it on
// leaving, never loaded back here, so inputs do not see each other) and
// the catalogue.
struct ServerEnvironment {
  ServerEnvironment() : catalogue(server::Catalogue::Standard()) {
    Status s = server::Store::Open(dir.path() + "/db", &store);
    Check(s.ok(), "cannot open the server store: " + s.ToString());
    // An NPC of the weakest kind that stays two tiles right of the start
    // tile; spawned first, it gets count kNearNpc.
    catalogue.spawns.insert(catalogue.spawns.begin(),
                            server::Spawn{0, server::kStartTile + 2, 0});
  }

  TempDir dir;
  std::unique_ptr<server::Store> store;
  server::Catalogue catalogue;
  Logger log{nullptr, "", 0};
};

ServerEnvironment& Environment() {
  static ServerEnvironment env;
  return env;
}

// Takes the world's frames in place of the connections, reading each back
// as the client would.
class CheckingOutbox final : public server::Outbox {
 public:
  void Deliver(int32_t count, std::string_view frame) override {
    Check(count == kFuzzPlayer || count == kOtherPlayer,
          "a frame for player " + std::to_string(count) + ", who never joined");
    Status s;
    MessagePtr msg = ReadWholeFrame(frame, &s);
    Check(msg != nullptr, "the server sent a frame the client cannot read: " + s.ToString());
  }
};

// The sizes of the pieces in which the stream arrives, in turn.
constexpr std::array<size_t, 6> kPieces = {1, 7, 64, 2, 300, 4096};

}  // namespace

void RunServerInput(const uint8_t* data, size_t size) {
  SilenceProtobufLog();
  ServerEnvironment& env = Environment();
  ManualClock clock;
  CheckingOutbox outbox;
  server::World world(&env.catalogue, env.store.get(), &outbox, &clock, &env.log,
                      server::WorldConfig{});
  world.Join(kOtherPlayer, "other",
             server::NewCharacter(env.catalogue, "other", server::kStartTile));
  world.Join(kFuzzPlayer, "fuzzer",
             server::NewCharacter(env.catalogue, "fuzzer", server::kStartTile));

  FuzzInput in(data, size);
  server::FrameParser parser(server::kMaxClientFrameBody);
  for (size_t piece = 0; !in.Done(); ++piece) {
    parser.Append(in.Bytes(kPieces[piece % kPieces.size()]));
    for (;;) {
      MessagePtr msg;
      if (!parser.Next(&msg).ok()) {
        world.Leave(kFuzzPlayer);  // the connection closes on an unreadable frame
        return;
      }
      if (msg == nullptr) break;
      if (world.Handle(kFuzzPlayer, *msg) == server::World::Outcome::kLoggedOut) return;
      clock.Advance(Millis(100));
      world.Tick();
    }
  }
  world.Leave(kFuzzPlayer);
}

}  // namespace mmo::fuzz
