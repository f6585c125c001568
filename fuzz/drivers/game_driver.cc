/*
 * Drives the client's game screen through one fuzz input, on an in-memory screen, a manual clock
 * and a definition store seeded once per process. RunGameInput reads two size bytes, builds a
 * Context and hands it to GameFuzzer. Run reads a fixed-length prologue for the player's record
 * and the first Location, then turns each later operation byte into a frame, message, key, clock
 * step, resize or new Location. Every message and key is queued and consumed by one LoopPass, and
 * CheckInvariants runs after each operation. Message fields are mostly drawn from what the game
 * currently holds: user and NPC counts, the player's tile and waiting item ids.
 */
#include "drivers/game_driver.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cache/store.h"
#include "client/context.h"
#include "client/game/game_screen.h"
#include "client/map_geometry.h"
#include "client/message_log.h"
#include "drivers/frame_check.h"
#include "drivers/fuzz_input.h"
#include "drivers/temp_dir.h"
#include "ui/memory_screen.h"
#include "util/utf8.h"

namespace mmo::fuzz {

namespace {

// Templates and items in the store before any input runs.
constexpr std::array<const char*, 4> kTemplateIds = {"rat", "wolf", "bear", "ghost"};
// Six item ids that GameEnvironment saves as definitions, so records naming them find a stored
// item; ItemId picks them with indexes 0 to 5.
constexpr std::array<const char*, 6> kKnownItems = {"sword", "shield", "cap", "boots", "ring",
                                                    "greataxe"};
// Items the store lacks until an input delivers them.
constexpr std::array<const char*, 3> kUnknownItems = {"new-a", "new-b", "new-c"};
// Usernames other than the player's, picked by Name in half of its cases.
constexpr std::array<const char*, 3> kOtherNames = {"ann", "bob", "cy"};
// The player's username in the prologue record, every Location's own entry and Name's first case.
constexpr char kPlayerName[] = "hero";
// The count the player's own record is keyed by; OwnUpdate, Location entries and damage aimed at
// the player all use it.
constexpr int32_t kOwnCount = 1;
// Row 47, column 80; PlayerPos falls back to it whenever the player's position is off the map.
constexpr int32_t kMiddle = 47 * kMapColumns + 80;

// Values around the map's bounds and the ends of int32, used by both Number and Pos.
constexpr std::array<int32_t, 13> kEdgeValues = {
    0, -1, 1, 2, kMapColumns - 1, kMapColumns, kMapTiles - 1, kMapTiles, -kMapColumns,
    99999, 100000, INT32_MAX, INT32_MIN};

// The order is part of the input format: a key operation's byte below 21 indexes this table, and
// make_corpus encodes keys by their index here through FuzzKeys.
const std::array<ui::Event, 21> kKeys = {
    ui::Event::Key(ui::key::kArrowUp),    ui::Event::Key(ui::key::kArrowDown),
    ui::Event::Key(ui::key::kArrowLeft),  ui::Event::Key(ui::key::kArrowRight),
    ui::Event::Key(ui::key::kTab),        ui::Event::Key(ui::key::kEnter),
    ui::Event::Key(ui::key::kEsc),        ui::Event::Key(ui::key::kBackspace),
    ui::Event::Key(ui::key::kBackspace2), ui::Event::Key(ui::key::kSpace),
    ui::Event::Key(ui::key::kCtrlC),      ui::Event::Char('a'),
    ui::Event::Char('s'),                 ui::Event::Char('w'),
    ui::Event::Char('q'),                 ui::Event::Char('e'),
    ui::Event::Char('d'),                 ui::Event::Char('x'),
    ui::Event::Char(U'\u00e9'),           ui::Event::Char(U'\u6f22'),
    ui::Event::Char(U'\U0001F600'),
};

// Builds a stored definition with fixed stats; rarity is slot % 5, so slot 9 gives rarity 4.
mmoproto::Item Definition(const char* id, int32_t slot, int32_t type, int32_t req_level) {
  mmoproto::Item item;
  item.set_id(id);
  item.set_name(std::string("a ") + id);
  item.set_slot(static_cast<mmoproto::Item::Slot>(slot));
  item.set_type(static_cast<mmoproto::Item::Type>(type));
  item.set_req_level(req_level);
  item.set_str(3);
  item.set_def(-2);
  item.set_max_hp(5);
  item.set_rarity(slot % 5);
  return item;
}

// What every input shares: the definition store and the log sink.
struct GameEnvironment {
  // Runs once per process through Environment, so every input sees the same four templates and six
  // items.
  GameEnvironment() {
    std::string error;
    // Lines are formatted and written, so their formatting runs too.
    loggers = std::make_unique<Loggers>(Loggers::ForFile(LogFile::Open("/dev/null", &error)));
    // dir is declared first among the members, so the temporary directory exists before the store
    // opens in it and is removed only after store and loggers are destroyed.
    Status s = cache::Store::Open(dir.path() + "/db", loggers->error, &store);
    Check(s.ok(), "cannot open the definition store: " + s.ToString());
    for (size_t i = 0; i < kTemplateIds.size(); ++i) {
      // n runs from 1 to 4, so the templates get lvl 7, 14, 21, 28 and max_hp 20 to 80.
      const int32_t n = static_cast<int32_t>(i) + 1;
      mmoproto::NpcParent parent;
      parent.set_id(kTemplateIds[i]);
      parent.set_name(std::string("the ") + kTemplateIds[i]);
      parent.set_rune('a' + n);
      parent.set_lvl(n * 7);
      parent.set_max_hp(n * 20);
      parent.set_str(n);
      parent.set_def(n * 2);
      Check(store->SaveNpcParent(parent), "cannot save a template");
    }
    std::array<mmoproto::Item, kKnownItems.size()> items = {
        Definition(kKnownItems[0], 1, 1, 1),  Definition(kKnownItems[1], 2, 4, 3),
        Definition(kKnownItems[2], 3, 13, 1), Definition(kKnownItems[3], 6, 14, 12),
        Definition(kKnownItems[4], 8, 12, 40), Definition(kKnownItems[5], 9, 5, 7)};
    for (mmoproto::Item& item : items) Check(store->SaveItem(&item), "cannot save an item");
  }

  TempDir dir;
  std::unique_ptr<Loggers> loggers;
  std::unique_ptr<cache::Store> store;
};

// A function-local static, built on the first input and kept for the process's lifetime.
GameEnvironment& Environment() {
  static GameEnvironment env;
  return env;
}

// A terminal size from two bytes: 1 to 300 columns, 1 to 120 rows.
std::pair<int, int> SizeFrom(FuzzInput& in) {
  // b * 300 / 256 maps a byte to 0..298; byte 68 gives 1 + 20400 / 256 = 80 columns and byte 0
  // gives 1.
  const int width = 1 + in.Byte() * 300 / 256;
  const int height = 1 + in.Byte() * 120 / 256;
  return {width, height};
}

// Sorting makes an index chosen from the input pick the same key however the map orders its
// entries.
template <typename Map>
std::vector<int32_t> SortedKeys(const Map& map) {
  std::vector<int32_t> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

class GameFuzzer {
 public:
  // Stores references only; the caller's input, clock, screen and context must outlive Run.
  GameFuzzer(FuzzInput& in, ManualClock& clock, ui::MemoryScreen& screen, Context& ctx)
      : in_(&in), clock_(clock), screen_(screen), ctx_(ctx) {}

  void Run() {
    // The prologue is read from bytes of its own, so that the operations
    // start at a fixed place in the input.
    FuzzInput& ops = *in_;
    // The prologue is a window of exactly kPrologueBytes from the input; reads past its end stay
    // inside it, so operations always begin right after it.
    FuzzInput prologue = ops.Sub(kPrologueBytes);
    in_ = &prologue;
    // The player must be set before GameState is built from ctx_, and before PlayerPos or Near are
    // used.
    ctx_.player = TakeUser(OwnRecord());
    // state_ points at this local, so it is only valid while Run is on the stack.
    GameState state(ctx_);
    state_ = &state;
    // One input in four queues an update of the player ahead of the first Location.
    if (in_->Below(4) == 3) Queue(OwnUpdate());
    Queue(NewLocation(/*first=*/true));
    in_ = &ops;
    // Returns without checking invariants when the game has already ended in its first wait.
    if (!FirstWait(state)) return;
    CheckInvariants();
    // Stops at kMaxGameOps, when the input runs out, or when a pass reports the game over.
    for (int done = 0; done < kMaxGameOps && !in_->Done(); ++done) {
      if (!Step()) return;
      CheckInvariants();
    }
  }

 private:
  // One operation; false when the game has ended.
  bool Step() {
    // The operation byte is taken modulo kOpCount, so every byte value names one of the six
    // operations.
    switch (in_->Byte() % kOpCount) {
      case kFrame: {
        Status s;
        // The length is a 16-bit value, so a frame operand holds at most 65535 bytes; a frame that
        // does not read gives null.
        MessagePtr msg = ReadWholeFrame(in_->Bytes(in_->U16()), &s);
        // An unreadable frame is skipped and the run goes on, without a loop pass.
        return msg == nullptr || Pass(std::move(msg));
      }
      case kMessage:
        return Pass(AnyMessage());
      case kKey:
        // The key goes through the event queue, not straight to the screen, so the pass handles it
        // as a real key press.
        Check(ctx_.eventQueue.TryPush(AnyKey()), "the event queue is full");
        return LoopPass(*state_);
      // Only moves the clock; its effect shows at the next pass, which handles the elapsed time.
      case kClock:
        clock_.Advance(AnyDelay());
        return true;
      // Resize and Present run without a loop pass, so the next pass draws on the new size.
      case kResize: {
        const auto [width, height] = AnySize();
        screen_.Resize(width, height);
        screen_.Present();
        return true;
      }
      // Covers kLocation, the only value left after the five named cases.
      default:
        return Pass(NewLocation(/*first=*/false));
    }
  }

  // Check ends the run if the inbox is full.
  void Queue(MessagePtr msg) { Check(ctx_.inbox.TryPush(std::move(msg)), "the inbox is full"); }

  // Queues then runs exactly one pass, which CheckInvariants expects to empty the inbox.
  bool Pass(MessagePtr msg) {
    Queue(std::move(msg));
    return LoopPass(*state_);
  }

  // Runs after every operation, including the clock and resize ones that start no pass.
  void CheckInvariants() {
    Check(ctx_.messageLog.Size() <= MessageLog::kMaxLines, "the message log grew past its limit");
    // One pass must consume every queued message and event and leave nothing deferred.
    Check(ctx_.inbox.Empty() && ctx_.eventQueue.Empty() && state_->deferred.empty(),
          "a pass left what was queued");
    const combatView& combat = state_->combat();
    for (const NpcPtr& npc : combat.Npcs()) Check(npc != nullptr, "a null NPC in the combat list");
    // An empty combat list allows any selection; otherwise it must index the list.
    Check(combat.Npcs().empty() || combat.Target() < combat.Npcs().size(),
          "the combat selection lies outside the list");
    // Width times height in size_t, so that e.g. 300 x 120 = 36000 cells compares without int
    // overflow.
    Check(screen_.CellCount() ==
              static_cast<size_t>(screen_.Width()) * static_cast<size_t>(screen_.Height()),
          "the back buffer does not match the screen's size");
  }

  // Values.

  size_t Index(size_t n) { return in_->U16() % n; }

  // Each of four ranges is equally likely: a byte, an edge value, 0..65535, or any int32.
  int32_t Number() {
    switch (in_->Below(4)) {
      case 0:
        return in_->Byte();
      case 1:
        return kEdgeValues[in_->Below(kEdgeValues.size())];
      case 2:
        return in_->U16();
      default:
        return in_->I32();
    }
  }

  // Falls back to kMiddle when the stored position is off the map, so Near around it stays close
  // to the map.
  int32_t PlayerPos() const {
    const int32_t pos = ctx_.player->fields.pos();
    return OnMap(pos) ? pos : kMiddle;
  }

  // A tile near `base`, at most `radius` columns and rows away (possibly
  // off the map at its edges).
  int32_t Near(int32_t base, int32_t radius) {
    // radius 1 gives span 3 and dx, dy in -1..1; with Below giving 0 and 2 the tile is base +
    // kMapColumns - 1.
    const int32_t span = 2 * radius + 1;
    const int32_t dx = static_cast<int32_t>(in_->Below(static_cast<size_t>(span))) - radius;
    const int32_t dy = static_cast<int32_t>(in_->Below(static_cast<size_t>(span))) - radius;
    // Offsets are added to the raw tile number, so near a column edge a dx step lands on the
    // neighbouring row.
    return base + dy * kMapColumns + dx;
  }

  // Half the positions lie within 1 or 30 tiles of base, the rest are edge values or any int32.
  int32_t Pos(int32_t base) {
    switch (in_->Below(4)) {
      case 0:
        return Near(base, 1);
      case 1:
        return Near(base, 30);
      case 2:
        return kEdgeValues[in_->Below(kEdgeValues.size())];
      default:
        return in_->I32();
    }
  }

  // A count that mostly names one of `known`.
  int32_t CountOf(const std::vector<int32_t>& known) {
    // Cases 0 and 1 pick an existing key, so half the counts name a record the game holds; with
    // none held it returns 1.
    switch (in_->Below(4)) {
      case 0:
      case 1:
        return known.empty() ? 1 : known[Index(known.size())];
      case 2:
        return 1 + static_cast<int32_t>(in_->Below(12));
      default:
        return in_->I32();
    }
  }
  // Keys of the held users, so a message can name a player present on the map.
  int32_t UserCount() { return CountOf(SortedKeys(state_->users)); }
  int32_t NpcCount() { return CountOf(SortedKeys(state_->npcs->map)); }

  std::string Name(const char* own) {
    switch (in_->Below(4)) {
      case 0:
        return own;
      case 1:
        return Text();
      default:
        return kOtherNames[in_->Below(kOtherNames.size())];
    }
  }

  // Text as the wire carries it: proto3 strings are UTF-8.
  std::string Text() { return EncodeUtf8(DecodeUtf8(in_->ShortBytes())); }

  // Below(12): 0..5 a known item, 6..8 an item the store lacks, 9 an empty id, 10 and 11 arbitrary
  // short bytes.
  std::string ItemId() {
    const size_t pick = in_->Below(12);
    if (pick < kKnownItems.size()) return kKnownItems[pick];
    if (pick < kKnownItems.size() + kUnknownItems.size()) {
      return kUnknownItems[pick - kKnownItems.size()];
    }
    return pick == 9 ? std::string() : std::string(in_->ShortBytes());
  }

  // An item as the server names it: an id and a quantity, sometimes more.
  mmoproto::Item ItemRecord() {
    // Carries only id and quantity unless the one-in-four branch below adds a full definition.
    mmoproto::Item item;
    item.set_id(ItemId());
    item.set_quantity(Number());
    if (in_->Below(4) == 0) {
      item.set_name(Text());
      // Slot and type come from small ranges (0..10 and 0..18) rather than arbitrary ints.
      item.set_slot(static_cast<mmoproto::Item::Slot>(in_->Below(11)));
      item.set_type(static_cast<mmoproto::Item::Type>(in_->Below(19)));
      item.set_req_level(Number());
      item.set_rarity(Number());
      item.set_str(Number());
      item.set_max_hp(Number());
      item.set_money(Number());
    }
    return item;
  }

  // Every value comes from Number, so skills can be negative or at the int32 extremes.
  void FillSkills(mmoproto::User* u) {
    u->set_hp(Number());
    u->set_max_hp(Number());
    u->set_lvl(Number());
    u->set_hp_lvl(Number());
    u->set_hp_xp(Number());
    u->set_str(Number());
    u->set_str_xp(Number());
    u->set_agi(Number());
    u->set_dex(Number());
    u->set_int_(Number());
    u->set_wis_xp(Number());
  }

  void FillItems(mmoproto::User* u) {
    // Up to seven inventory items.
    for (size_t i = in_->Below(8); i > 0; --i) *u->add_inv() = ItemRecord();
    if (in_->Bool()) {
      mmoproto::Equipment* equip = u->mutable_equip();
      const google::protobuf::Descriptor* d = equip->GetDescriptor();
      const google::protobuf::Reflection* r = equip->GetReflection();
      // Walks every Equipment field by reflection, filling each with an ItemRecord half the time,
      // so slots added to the message are covered without code changes here.
      for (int f = 0; f < d->field_count(); ++f) {
        if (in_->Bool()) r->MutableMessage(equip, d->field(f))->CopyFrom(ItemRecord());
      }
    }
    // Up to five money values.
    for (size_t i = in_->Below(6); i > 0; --i) u->add_money(Number());
  }

  // Read entirely from the prologue; a zero prologue gives positions near kMiddle and zero values.
  mmoproto::User OwnRecord() {
    mmoproto::User u;
    u.set_count(kOwnCount);
    u.set_username(kPlayerName);
    u.set_pos(Pos(kMiddle));
    u.set_rune('@');
    FillSkills(&u);
    FillItems(&u);
    return u;
  }

  MessagePtr OwnUpdate() {
    auto u = std::make_unique<mmoproto::User>();
    u->set_count(kOwnCount);
    u->set_hp(Number());
    // Half the updates move the player to tile 0, the rest to within two tiles of the current
    // position.
    u->set_pos(in_->Bool() ? 0 : Near(PlayerPos(), 2));
    return u;
  }

  // count is taken as given, so a caller can repeat one and update an existing NPC.
  mmoproto::Npc NpcRecord(int32_t count, int32_t base) {
    mmoproto::Npc n;
    n.set_count(count);
    // Below(7) - 1 gives -1..5: 0..3 name stored templates, while -1, 4 and 5 lie outside the
    // template list.
    n.set_pindex(static_cast<int32_t>(in_->Below(kTemplateIds.size() + 3)) - 1);
    n.set_pos(Pos(base));
    n.set_hp(Number());
    n.set_rarity(static_cast<int32_t>(in_->Below(8)));
    if (in_->Below(4) == 0) {
      n.set_max_hp(Number());
      n.set_lvl(Number());
      n.set_name(Text());
      n.set_rune(Number());
    }
    return n;
  }

  // Messages.

  MessagePtr AnyMessage() {
    // Twelve outcomes with NPC and damage messages getting two each, so they come twice as often
    // as the others.
    switch (in_->Below(12)) {
      case 0:
        return UserMessage();
      case 1:
      case 2:
        return NpcMessage();
      case 3:
        return MoveMessage();
      case 4: {
        auto l = std::make_unique<mmoproto::Loot>();
        l->set_pos(in_->Bool() ? Near(PlayerPos(), 1) : Pos(PlayerPos()));
        return l;
      }
      case 5: {
        auto g = std::make_unique<mmoproto::Msg>();
        g->set_ucount(UserCount());
        g->set_msg(Text());
        return g;
      }
      case 6: {
        auto o = std::make_unique<mmoproto::Logout>();
        // A granted logout ends the game, so only one logout in 16 is granted.
        o->set_ok(in_->Below(16) == 0);
        return o;
      }
      case 7:
      case 8:
        return DamageMessage();
      case 9:
        return ItemMessage();
      case 10:
        return DeliveryMessage();
      default:
        return OwnUpdate();
    }
  }

  // Joins, leaves and updates are equally likely.
  MessagePtr UserMessage() {
    auto u = std::make_unique<mmoproto::User>();
    switch (in_->Below(3)) {
      case 0:  // a player joins
        u->set_count(UserCount());
        u->set_username(Name(kPlayerName));
        u->set_pos(Pos(PlayerPos()));
        u->set_rune(Number());
        u->set_hp(Number());
        break;
      case 1:  // a player leaves
        u->set_count(UserCount());
        u->set_delete_(true);
        break;
      default:  // an update, mostly of the player's own record
        u->set_count(in_->Bool() ? kOwnCount : UserCount());
        switch (in_->Below(3)) {
          case 0:
            break;
          case 1:
            u->set_pos(Near(PlayerPos(), 2));
            break;
          default:
            u->set_pos(Pos(PlayerPos()));
        }
        if (in_->Bool()) FillSkills(u.get());
        if (in_->Bool()) FillItems(u.get());
        if (in_->Bool()) u->set_target(NpcCount());
    }
    return u;
  }

  MessagePtr NpcMessage() {
    switch (in_->Below(3)) {
      case 0:  // a new NPC, or an update of a known one
        return std::make_unique<mmoproto::Npc>(NpcRecord(NpcCount(), PlayerPos()));
      case 1: {
        auto n = std::make_unique<mmoproto::Npc>();
        n->set_count(NpcCount());
        if (in_->Bool()) n->set_pos(Pos(PlayerPos()));
        if (in_->Bool()) n->set_hp(Number());
        return n;
      }
      default: {
        auto n = std::make_unique<mmoproto::Npc>();
        // Half the deletions remove the NPC the player targets, which exercises dropping the
        // current combat selection.
        n->set_count(in_->Bool() ? ctx_.player->fields.target() : NpcCount());
        n->set_delete_(true);
        return n;
      }
    }
  }

  MessagePtr MoveMessage() {
    auto m = std::make_unique<mmoproto::Move>();
    switch (in_->Below(3)) {
      case 0:
        m->set_ucount(UserCount());
        break;
      case 1:
        m->set_ncount(NpcCount());
        break;
      default:
        break;
    }
    // Mostly -1..4, and one in eight any int32.
    m->set_dir(in_->Below(8) == 0 ? in_->I32() : static_cast<int32_t>(in_->Below(6)) - 1);
    return m;
  }

  MessagePtr DamageMessage() {
    auto d = std::make_unique<mmoproto::Damage>();
    switch (in_->Below(4)) {
      case 0:  // an NPC hits the player
        d->set_atk_ncount(NpcCount());
        d->set_def_ucount(kOwnCount);
        break;
      case 1:  // the player hits an NPC
        d->set_def_ncount(NpcCount());
        break;
      case 2:
        d->set_atk_ucount(UserCount());
        d->set_def_ncount(NpcCount());
        break;
      // Leaves attacker and defender both unset.
      default:
        break;
    }
    d->set_damage(Number());
    d->set_crit(in_->Bool());
    return d;
  }

  MessagePtr ItemMessage() {
    if (in_->Below(3) == 0) {
      auto money = std::make_unique<mmoproto::Item>();
      // A money-only item; half the values come from the full int64 range.
      money->set_money(in_->Bool() ? in_->I64() : Number());
      return money;
    }
    return std::make_unique<mmoproto::Item>(ItemRecord());
  }

  // Delivers up to three items, half of whose ids are replaced by one the client waits for, so a
  // delivery can answer a pending request.
  MessagePtr DeliveryMessage() {
    auto v = std::make_unique<mmoproto::Delivery>();
    std::vector<std::string> waiting;
    // Sorted so Index picks the same id whatever order itemCache iterates in.
    for (const auto& [id, item] : ctx_.itemCache) waiting.push_back(id);
    std::sort(waiting.begin(), waiting.end());
    for (size_t i = in_->Below(4); i > 0; --i) {
      mmoproto::Item* item = v->add_items();
      *item = ItemRecord();
      if (!waiting.empty() && in_->Bool()) item->set_id(waiting[Index(waiting.size())]);
      item->set_slot(static_cast<mmoproto::Item::Slot>(in_->Below(11)));
      item->set_name(Text());
    }
    return v;
  }

  MessagePtr NewLocation(bool first) {
    auto loc = std::make_unique<mmoproto::Location>();
    // The first Location has 1..4 template ids, later ones 0..5.
    const size_t parents = first ? 1 + in_->Below(4) : in_->Below(6);
    for (size_t i = 0; i < parents; ++i) {
      // An id the store lacks would wait for a delivery that a connection
      // that was never made cannot bring: the game ends there.
      if (in_->Below(32) == 31) {
        loc->add_parent_ids(std::string(in_->ShortBytes()));
      } else {
        loc->add_parent_ids(kTemplateIds[in_->Below(kTemplateIds.size())]);
      }
    }
    auto& users = *loc->mutable_users();
    // Seven in eight Locations include the player's own entry.
    if (in_->Below(8) != 7) {
      mmoproto::User& own = users[kOwnCount];
      own.set_count(kOwnCount);
      own.set_username(kPlayerName);
      own.set_pos(Pos(kMiddle));
    }
    const int32_t centre = first ? kMiddle : PlayerPos();
    for (size_t i = in_->Below(6); i > 0; --i) {
      // Other players mostly get counts 2..9; an arbitrary int32 can also be 1 and replace the
      // player's entry.
      const int32_t count = in_->Bool() ? 2 + static_cast<int32_t>(in_->Below(8)) : in_->I32();
      // Users are keyed by count, so a repeated count overwrites the earlier entry instead of
      // adding one.
      mmoproto::User& u = users[count];
      u.set_count(count);
      u.set_username(Name(kPlayerName));
      u.set_pos(Pos(centre));
      u.set_rune(Number());
    }
    auto& npcs = *loc->mutable_npcs();
    for (size_t i = in_->Below(16); i > 0; --i) {
      // NPC counts are mostly 1..24, where NpcCount and later messages can find them again.
      const int32_t count = in_->Below(8) != 0 ? 1 + static_cast<int32_t>(in_->Below(24)) : in_->I32();
      npcs[count] = NpcRecord(count, centre);
    }
    for (size_t i = in_->Below(6); i > 0; --i) loc->add_loot_pos(Pos(centre));
    return loc;
  }

  // Keys, time and sizes.

  ui::Event AnyKey() {
    // One byte chooses among four kinds of key.
    const uint8_t pick = in_->Byte();
    // Bytes 0..20 index kKeys.
    if (pick < kKeys.size()) return kKeys[pick];
    // Bytes 21..199 give printable characters 32 + pick % 95; pick 21 gives code 53.
    if (pick < 200) return ui::Event::Char(32 + pick % 95);
    // Bytes 200..229 give a character from any 32-bit value.
    if (pick < 230) return ui::Event::Char(in_->U32());
    // Bytes 230..255 build an event with every field raw.
    ui::Event ev;
    ev.type = static_cast<uint8_t>(in_->Below(4));
    ev.mod = in_->Byte();
    ev.key = in_->U16();
    ev.ch = in_->U32();
    return ev;
  }

  Duration AnyDelay() {
    static constexpr std::array<Duration, 7> kDelays = {
        Millis(1),  Millis(99),  Millis(250), Millis(334), Millis(700),
        std::chrono::seconds(56), std::chrono::seconds(61)};
    // Below(8): 0..6 a fixed delay, 7 any 0..65535 ms.
    const size_t pick = in_->Below(kDelays.size() + 1);
    return pick < kDelays.size() ? kDelays[pick] : Millis(in_->U16());
  }

  std::pair<int, int> AnySize() { return SizeFrom(*in_); }

  FuzzInput* in_;
  ManualClock& clock_;
  ui::MemoryScreen& screen_;
  Context& ctx_;
  // Set in Run; null until then.
  GameState* state_ = nullptr;
};

}  // namespace

// Exposes kKeys so make_corpus can turn a key into its index byte.
std::span<const ui::Event> FuzzKeys() { return kKeys; }

// Each call builds its own clock, screen, context and game; only the store and loggers carry over
// between inputs.
void RunGameInput(const uint8_t* data, size_t size) {
  SilenceProtobufLog();
  GameEnvironment& env = Environment();
  FuzzInput in(data, size);
  const auto [width, height] = SizeFrom(in);
  ManualClock clock;
  ui::MemoryScreen screen(width, height);
  // The address names the connection that the driver never makes.
  Context ctx(clock, screen, *env.loggers, env.store.get(), "127.0.0.1", 1);
  GameFuzzer fuzzer(in, clock, screen, ctx);
  // A fatal error ends only this input; the next input starts with a fresh Context.
  try {
    fuzzer.Run();
  } catch (const FatalError&) {
    // A fatal-unwinding error ends the game; main() would exit with it.
  }
}

}  // namespace mmo::fuzz
