// Writes the seed corpora of the fuzz targets from real frames:
//   make_corpus <fuzz dir>
// fills <fuzz dir>/corpus/fuzz_frames, fuzz_game and fuzz_server with the
// seeds below (same names, same bytes on every run).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "drivers/game_driver.h"
#include "drivers/server_driver.h"
#include "protocol/framing.h"

namespace mmo::fuzz {
namespace {

// 47 * 160 + 80 = 7600; World offsets every position in the seeds from this tile.
constexpr int32_t kMiddle = 47 * 160 + 80;

// Exits the program if a message cannot be framed, so no seed is written with a missing frame.
std::string Frame(const Message& msg) {
  std::string frame;
  if (!BuildMessage(msg, &frame).ok()) {
    std::fprintf(stderr, "cannot frame %s\n", TextForm(&msg).c_str());
    std::exit(1);
  }
  return frame;
}

// Truncates any earlier file, so rerunning writes the same bytes.
void Save(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
}

// A bare item reference with only id and quantity, as the server names an item.
mmoproto::Item ItemRef(const std::string& id, int32_t quantity) {
  mmoproto::Item item;
  item.set_id(id);
  item.set_quantity(quantity);
  return item;
}

mmoproto::Npc NpcAt(int32_t count, int32_t pindex, int32_t pos, int32_t hp) {
  mmoproto::Npc n;
  n.set_count(count);
  n.set_pindex(pindex);
  n.set_pos(pos);
  n.set_hp(hp);
  // count % 4 gives rarities 1, 2, 3 for counts 5, 6, 7.
  n.set_rarity(count % 4);
  return n;
}

// Puts one inventory item the game driver stores and one it lacks, so "new-a" can make the client
// wait for a delivery.
mmoproto::User FullUser(int32_t count, const std::string& name, int32_t pos) {
  mmoproto::User u;
  u.set_count(count);
  u.set_username(name);
  u.set_pos(pos);
  u.set_rune('@');
  u.set_hp(40);
  u.set_max_hp(40);
  u.set_lvl(3);
  u.set_str(5);
  u.set_agi(7);
  u.set_dex(4);
  *u.add_inv() = ItemRef("sword", 1);
  *u.add_inv() = ItemRef("new-a", 2);
  *u.mutable_equip()->mutable_head() = ItemRef("cap", 1);
  // Four money values, one of them zero.
  for (int32_t coins : {12, 3, 0, 1}) u.add_money(coins);
  return u;
}

// The player "hero" near the middle with company, NPCs and loot; the
// template ids are those the game driver stores.
mmoproto::Location World(int32_t shift) {
  // Template indexes 0, 1 and 3 are used below, so pindex 3 names a template past the two listed
  // ids.
  mmoproto::Location loc;
  loc.add_parent_ids("rat");
  loc.add_parent_ids("wolf");
  (*loc.mutable_users())[1] = FullUser(1, "hero", kMiddle + shift);
  (*loc.mutable_users())[2] = FullUser(2, "ann", kMiddle + shift + 1);
  (*loc.mutable_users())[3] = FullUser(3, "bob", kMiddle + shift + 1);
  (*loc.mutable_npcs())[5] = NpcAt(5, 0, kMiddle + shift + 2, 10);
  (*loc.mutable_npcs())[6] = NpcAt(6, 1, kMiddle + shift - 160, 30);
  (*loc.mutable_npcs())[7] = NpcAt(7, 3, kMiddle + shift + 161, 5);
  loc.add_loot_pos(kMiddle + shift);
  loc.add_loot_pos(kMiddle + shift - 1);
  return loc;
}

// Every kind of server message once, as a stream.
std::string ServerStream() {
  // Starts with a Location, so later messages find the users and NPCs it holds.
  std::string s = Frame(World(0)) + Frame(FullUser(1, "hero", kMiddle));
  s += Frame(NpcAt(8, 1, kMiddle + 3, 12));
  mmoproto::Move move;
  move.set_ucount(2);
  move.set_dir(3);
  s += Frame(move);
  // The Move is reused rather than rebuilt, so whatever set_ncount leaves of ucount goes into this
  // frame too.
  move.set_ncount(8);
  s += Frame(move);
  mmoproto::Damage hit;
  hit.set_def_ncount(5);
  hit.set_damage(4);
  s += Frame(hit);
  // Reused like the Move: this second hit adds an attacker, the player as defender and a critical
  // flag to what the first one set.
  hit.set_atk_ncount(6);
  hit.set_def_ucount(1);
  hit.set_crit(true);
  s += Frame(hit);
  mmoproto::Item money;
  money.set_money(1234567);
  s += Frame(money) + Frame(ItemRef("new-b", 1));
  mmoproto::Delivery delivery;
  *delivery.add_items() = ItemRef("new-b", 0);
  delivery.mutable_items(0)->set_slot(mmoproto::Item::FEET);
  delivery.add_npc_parents()->set_id("rat");
  s += Frame(delivery);
  mmoproto::Msg chat;
  chat.set_ucount(2);
  chat.set_msg("hello \xE2\x9C\x93");
  s += Frame(chat) + Frame(mmoproto::Ping());
  mmoproto::Loot loot;
  loot.set_pos(kMiddle);
  s += Frame(loot);
  // An unset ok first, then a granted logout as the stream's last frame.
  mmoproto::Logout logout;
  s += Frame(logout);
  logout.set_ok(true);
  return s + Frame(logout);
}

// Every seed starts with one byte ahead of its frames, and the seeds use different values for it.
void FramesCorpus(const std::filesystem::path& dir) {
  const std::string stream = ServerStream();
  Save(dir, "server-stream", std::string(1, '\0') + stream);
  Save(dir, "server-stream-5-byte-buffer", std::string(1, '\5') + stream);
  // Half of the stream, so the last frame is probably cut off partway.
  Save(dir, "server-stream-cut", std::string(1, '\3') + stream.substr(0, stream.size() / 2));

  std::string empty(1, '\1');
  // One default-constructed message of each kind code, framed back to back.
  for (int code = 0; code < kMessageKinds; ++code) empty += Frame(*NewMsg(static_cast<uint8_t>(code)));
  Save(dir, "every-kind-empty", empty);

  mmoproto::Request request;
  // 300 ids give one large frame.
  for (int i = 0; i < 300; ++i) request.add_item_ids("item-" + std::to_string(i));
  mmoproto::Auth auth;
  auth.set_user("someone");
  auth.set_proof(std::string(72, '\x30'));
  auth.set_public_key(std::string(33, '\x02'));
  Save(dir, "long-request", std::string(1, '\0') + Frame(request) + Frame(auth));

  // One stray byte follows a complete frame.
  Save(dir, "invalid-type", std::string(1, '\0') + Frame(mmoproto::Logout()) + "\x15");
}

// A client's stream: steps, a fight with the NPC next to the start tile,
// loot, equipment, chat and logout.
void ServerCorpus(const std::filesystem::path& dir) {
  // Each Ping costs the server driver one tick 100 ms later, so pings stand for time passing.
  const std::string ping = Frame(mmoproto::Ping());
  auto step = [](int32_t dir) {
    mmoproto::Move move;
    move.set_dir(dir);
    return Frame(move);
  };
  auto target = [](int32_t ncount) {
    mmoproto::Target t;
    t.set_ncount(ncount);
    return Frame(t);
  };
  std::string walk;
  // Eleven steps, each followed by a Ping.
  for (int32_t d : {0, 0, 1, 2, 2, 3, 3, 3, 1, 4, -1}) walk += step(d) + ping;
  Save(dir, "walk", walk);

  // Targets the NPC the server driver places next to the start tile.
  std::string fight = step(1) + ping + ping + target(kNearNpc);
  // 60 pings give 60 ticks, six seconds of world time.
  for (int i = 0; i < 60; ++i) fight += ping;
  // Target 0 clears or misnames the target after looting.
  fight += step(1) + Frame(mmoproto::Loot()) + ping + target(0);
  mmoproto::Request request;
  request.add_parent_indexes(0);
  request.add_parent_indexes(99);
  request.add_item_ids("rusty-dagger");
  fight += Frame(request) + Frame(mmoproto::Logout());
  // 110 pings, eleven seconds of ticks, between the first logout and the last.
  for (int i = 0; i < 110; ++i) fight += ping;
  Save(dir, "fight-then-logout", fight + Frame(mmoproto::Logout()));

  std::string items;
  for (int32_t slot : {0, 1, 0}) {
    mmoproto::Equip equip;
    equip.set_inv_slot(slot);
    items += Frame(equip);
  }
  for (int32_t slot : {1, 3, 9, 0}) {
    mmoproto::UnEquip unequip;
    unequip.set_slot(static_cast<mmoproto::Item::Slot>(slot));
    items += Frame(unequip);
  }
  mmoproto::Drop drop;
  drop.set_inv_slot(0);
  items += Frame(drop) + Frame(mmoproto::Loot());
  mmoproto::Msg chat;
  chat.set_msg("hello");
  items += Frame(chat);
  chat.set_msg(std::string(300, 'x'));
  Save(dir, "items-and-chat", items + Frame(chat) + ping);
}

// Input for the game driver: the terminal size, the prologue, operations.
class GameScript {
 public:
  // `width` and `height` are given as the two size bytes.
  GameScript(uint8_t width, uint8_t height) {
    // The two bytes SizeFrom reads first.
    bytes_ += static_cast<char>(width);
    bytes_ += static_cast<char>(height);
    // An all-zero prologue, which gives the plain start described in the game driver's header.
    bytes_ += std::string(kPrologueBytes, '\0');
  }

  // Writes a kFrame operation: the op byte, the frame length low byte first, then the frame.
  GameScript& Message(const mmo::Message& msg) {
    const std::string frame = Frame(msg);
    bytes_ += static_cast<char>(kFrame);
    bytes_ += static_cast<char>(frame.size() & 0xFF);
    bytes_ += static_cast<char>(frame.size() >> 8);
    bytes_ += frame;
    return *this;
  }
  // Encodes a key as its index in FuzzKeys when it is listed, else as a printable byte; other keys
  // end the program.
  GameScript& Key(const ui::Event& ev) {
    const auto keys = FuzzKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].key == ev.key && keys[i].ch == ev.ch) {
        bytes_ += static_cast<char>(kKey);
        bytes_ += static_cast<char>(i);
        return *this;
      }
    }
    // A printable character c is the key byte b >= the table's size with
    // 32 + b % 95 == c.
    if (ev.key == 0 && ev.ch >= 32 && ev.ch < 127) {
      // The index byte must not fall below the table's size or AnyKey reads it as an index; 'h'
      // (104) gives 72, while ' ' gives 0, raised to 95, and 32 + 95 % 95 is 32 again.
      size_t b = ev.ch - 32;
      while (b < keys.size()) b += 95;
      bytes_ += static_cast<char>(kKey);
      bytes_ += static_cast<char>(b);
      return *this;
    }
    std::fprintf(stderr, "no such fuzz key\n");
    std::exit(1);
  }
  // One of the clock operation's fixed delays (see game_driver.cc).
  GameScript& Wait(uint8_t delay_index) {
    // Indexes 3, 5 and 6 name 334 ms, 56 s and 61 s in AnyDelay's table.
    bytes_ += static_cast<char>(kClock);
    bytes_ += static_cast<char>(delay_index);
    return *this;
  }
  // The two bytes go through SizeFrom; 26, 8 gives 31 x 4 and 0, 0 gives 1 x 1.
  GameScript& Resize(uint8_t width, uint8_t height) {
    bytes_ += static_cast<char>(kResize);
    bytes_ += static_cast<char>(width);
    bytes_ += static_cast<char>(height);
    return *this;
  }
  // Appends bytes with no op byte, for inputs the driver decodes itself.
  GameScript& Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  // The whole input so far, in the order the game driver reads it.
  std::string bytes_;
};

// Each seed starts with a Location so keys and messages meet a populated map.
void GameCorpus(const std::filesystem::path& dir) {
  using ui::Event;
  namespace key = ui::key;
  // Size bytes: 68, 50 give 80 x 24; 101, 85 give 119 x 40.
  GameScript walk(68, 50);
  // World(0) as the first frame operation, right after the zero prologue.
  walk.Message(World(0));
  for (uint16_t k : {key::kArrowUp, key::kArrowRight, key::kArrowDown, key::kArrowLeft}) {
    // Each arrow is pressed twice with a 334 ms wait between.
    walk.Key(Event::Key(k)).Wait(3).Key(Event::Key(k));
  }
  walk.Key(Event::Char('s')).Key(Event::Key(key::kEnter));
  for (char32_t c : {U'h', U'i', U'\u00e9'}) walk.Key(Event::Char(c));
  walk.Key(Event::Key(key::kBackspace2)).Key(Event::Key(key::kEnter));
  walk.Key(Event::Key(key::kArrowDown)).Key(Event::Key(key::kArrowRight));
  walk.Key(Event::Key(key::kArrowRight)).Key(Event::Key(key::kArrowUp));
  walk.Key(Event::Char('e')).Key(Event::Char('d')).Key(Event::Key(key::kArrowRight));
  // The 56 s and 61 s waits then Esc end the walk.
  walk.Key(Event::Key(key::kTab)).Wait(5).Wait(6).Key(Event::Key(key::kEsc));
  Save(dir, "walk-chat-tabs", walk.bytes());

  // Size bytes 101, 85 give 119 x 40.
  GameScript fight(101, 85);
  fight.Message(World(0));
  fight.Key(Event::Char('w')).Key(Event::Char('q')).Key(Event::Char('e'));
  fight.Key(Event::Char('a')).Wait(3).Key(Event::Char('a'));
  // A new NPC one tile from kMiddle, while the player stands nearby.
  fight.Message(NpcAt(9, 1, kMiddle + 1, 20));
  mmoproto::Damage hit;
  hit.set_def_ncount(5);
  hit.set_damage(3);
  fight.Message(hit);
  // A damage far above the NPC's hp.
  hit.set_damage(1000);
  fight.Message(hit);
  mmoproto::Damage taken;
  taken.set_atk_ncount(6);
  taken.set_def_ucount(1);
  taken.set_damage(39);
  taken.set_crit(true);
  // Sent twice; 39 damage each against a player with 40 hp.
  fight.Message(taken).Message(taken);
  mmoproto::Item money;
  money.set_money(987654321);
  fight.Message(money).Message(ItemRef("new-c", 1));
  mmoproto::Delivery delivery;
  *delivery.add_items() = ItemRef("new-c", 0);
  delivery.mutable_items(0)->set_slot(mmoproto::Item::MAGICAL);
  // Answers the wait for "new-c" that the item message before it starts.
  fight.Message(delivery);
  mmoproto::Npc gone;
  gone.set_count(6);
  gone.set_delete_(true);
  // Deletes NPC 6, then Esc twice around a 61 s wait.
  fight.Message(gone).Key(Event::Key(key::kEsc)).Wait(6).Key(Event::Key(key::kEsc));
  Save(dir, "fight-loot-items", fight.bytes());

  GameScript sizes(68, 50);
  sizes.Message(World(0));
  mmoproto::Msg chat;
  chat.set_ucount(3);
  chat.set_msg("a line long enough to wrap on every terminal that is not very wide at all");
  // Sizes run from the smallest, 1 x 1, up to 299 x 120 and back to 80 x 24.
  for (auto [w, h] : {std::pair{0, 0}, {255, 255}, {26, 8}, {27, 4}, {68, 50}, {100, 3}}) {
    sizes.Resize(static_cast<uint8_t>(w), static_cast<uint8_t>(h));
    sizes.Key(Event::Key(key::kArrowLeft)).Key(Event::Key(key::kTab));
    sizes.Key(Event::Key(key::kArrowRight)).Key(Event::Char('x')).Message(chat);
  }
  Save(dir, "resizes", sizes.bytes());

  GameScript places(68, 50);
  // A second Location shifted 5000 tiles replaces the first.
  places.Message(World(0)).Message(World(-5000));
  mmoproto::User joins = FullUser(4, "cy", kMiddle - 5000);
  mmoproto::User leaves;
  leaves.set_count(2);
  leaves.set_delete_(true);
  mmoproto::User synced;
  synced.set_count(1);
  synced.set_pos(kMiddle - 4990);
  mmoproto::Move move;
  move.set_ucount(3);
  move.set_dir(2);
  mmoproto::Loot loot;
  loot.set_pos(kMiddle - 5000);
  // The loot message is sent twice for the same tile.
  places.Message(joins).Message(leaves).Message(synced).Message(move).Message(loot).Message(loot);
  mmoproto::Logout refused;
  // An ungranted logout leaves the game running, so a third Location can follow.
  places.Message(refused).Message(World(9000));
  Save(dir, "location-changes", places.bytes());

  // Structured operations with bytes from a fixed generator.
  GameScript mixed(180, 200);
  std::string noise;
  // A fixed seed, so the seed file has the same bytes on every run.
  uint32_t x = 6845;
  for (int i = 0; i < 600; ++i) {
    // Linear congruential step with 32-bit wraparound.
    x = x * 1103515245u + 12345u;
    // Keeps the top byte of each state.
    noise += static_cast<char>(x >> 24);
  }
  // Size bytes 180, 200 give 211 x 94; the noise fills the prologue and the operations alike.
  Save(dir, "mixed-operations", mixed.Raw(noise).bytes());
}

}  // namespace
}  // namespace mmo::fuzz

// Exits 2 on a wrong argument count and 1, through Frame or Save, on any failure while writing.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <fuzz dir>\n", argv[0]);
    return 2;
  }
  // Each target's seeds go into a directory named after it under corpus.
  const std::filesystem::path corpus = std::filesystem::path(argv[1]) / "corpus";
  mmo::fuzz::FramesCorpus(corpus / "fuzz_frames");
  mmo::fuzz::GameCorpus(corpus / "fuzz_game");
  mmo::fuzz::ServerCorpus(corpus / "fuzz_server");
  return 0;
}
