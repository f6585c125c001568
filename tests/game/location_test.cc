// Loading a location: templates from the cache or from the server (with
// the messages that arrive meanwhile kept for the game loop), players, NPCs
// and loot on their tiles; the first wait; a new location during play.

#include <gtest/gtest.h>

#include <future>

#include "client/game/game_screen.h"
#include "client/game/location.h"
#include "game/game_fixture.h"

namespace mmo {
namespace {

using testing::At;
using testing::GameWorld;
using testing::kOwnCount;
using testing::Wire;

// The ids become the location's template list in order; an NPC's pindex indexes into this list.
mmoproto::Location MakeLocation(std::vector<std::string> parent_ids) {
  mmoproto::Location loc;
  for (const std::string& id : parent_ids) loc.add_parent_ids(id);
  return loc;
}

// The user goes in under map key `key`, with the first character of its name as its rune.
void AddUser(mmoproto::Location& loc, int32_t key, const std::string& name, int32_t pos) {
  mmoproto::User& u = (*loc.mutable_users())[key];
  u.set_username(name);
  u.set_pos(pos);
  u.set_rune(name[0]);
}

// The NPC goes in under map key `key`, using template `pindex`, with a fixed hp of 9.
void AddNpc(mmoproto::Location& loc, int32_t key, int32_t pos, int32_t pindex) {
  mmoproto::Npc& n = (*loc.mutable_npcs())[key];
  n.set_pos(pos);
  n.set_pindex(pindex);
  n.set_hp(9);
}

// The message carries the player's own count, which the log shows as "<me>" before the text.
mmoproto::Msg Chat(const std::string& text) {
  mmoproto::Msg g;
  g.set_ucount(kOwnCount);
  g.set_msg(text);
  return g;
}

TEST(LoadLocationTest, CachedTemplatesNeedNoRequest) {
  GameWorld w;
  Wire wire(w.ctx);
  w.CacheTemplate("rat", "Rat");
  w.CacheTemplate("bat", "Bat", 'b');
  mmoproto::Location loc = MakeLocation({"rat", "bat"});
  AddNpc(loc, 4, At(5, 5), 1);
  AddNpc(loc, 6, At(6, 5), 0);
  AddUser(loc, 2, "bob", At(7, 7));
  loc.add_loot_pos(At(8, 8));
  // Both templates are cached, so the empty wire shows no Request was written.
  LoadedLocation loaded = loadLocation(*w.state, loc);
  EXPECT_EQ(wire.Bytes(), "");

  ASSERT_EQ(loaded.templates.size(), 2u);
  EXPECT_EQ(loaded.templates[1]->name(), "Bat");
  ASSERT_EQ(loaded.npcs.size(), 2u);
  // NPC 4 has pindex 1 and so takes the second template's name; count() returns its map key 4.
  const NpcPtr bat = loaded.npcs.at(4);
  EXPECT_EQ(bat->name(), "Bat");
  EXPECT_EQ(bat->count(), 4);
  EXPECT_EQ(bat->lvl(), 3);
  // Loading puts each NPC on its tile and into the combat list, and each user into its tile's user
  // list.
  EXPECT_EQ(w.Tile(At(5, 5)).Npc, bat);
  EXPECT_EQ(w.state->combat().Npcs().size(), 2u);
  const UserPtr bob = loaded.users.at(2);
  EXPECT_EQ(w.Tile(At(7, 7)).Users, std::vector<UserPtr>{bob});
  EXPECT_TRUE(w.Tile(At(8, 8)).Loot);
}

TEST(LoadLocationTest, ThePlayersOwnEntryBecomesThePlayer) {
  GameWorld w;
  w.CacheTemplate("rat", "Rat");
  mmoproto::Location loc = MakeLocation({"rat"});
  // This entry's name matches the fixture player's, so its position and hp 11 are merged into the
  // existing player record instead of a new user.
  AddUser(loc, 9, "me", At(30, 20));
  (*loc.mutable_users())[9].set_hp(11);
  AddUser(loc, 2, "bob", At(30, 20));
  LoadedLocation loaded = loadLocation(*w.state, loc);
  EXPECT_EQ(w.player().fields.pos(), At(30, 20));
  EXPECT_EQ(w.player().fields.hp(), 11);
  EXPECT_EQ(loaded.users.at(9), w.ctx.player);
  // The other user on the same tile shares the list with the player, giving two entries.
  const std::vector<UserPtr>& here = w.Tile(At(30, 20)).Users;
  EXPECT_EQ(here.size(), 2u);
  EXPECT_NE(std::find(here.begin(), here.end(), w.ctx.player), here.end());
}

TEST(LoadLocationTest, OffMapEntriesAndUnknownTemplatesAreLoggedAndLeftOut) {
  GameWorld w;
  w.CacheTemplate("rat", "Rat");
  mmoproto::Location loc = MakeLocation({"rat"});
  // Positions below 0 or at kMapTiles and above are off the map; the expected log lines show
  // kMapTiles as 15200.
  AddNpc(loc, 1, -1, 0);
  AddNpc(loc, 2, kMapTiles, 0);
  AddNpc(loc, 3, At(4, 4), 5);  // no such template
  AddUser(loc, 4, "low", -3);
  AddUser(loc, 5, "high", kMapTiles + 7);
  loc.add_loot_pos(-1);
  loc.add_loot_pos(kMapTiles);
  loc.add_loot_pos(At(1, 1));
  LoadedLocation loaded = loadLocation(*w.state, loc);
  // NPC 3 is still loaded and placed despite its bad template index; only the off-map NPCs and
  // users are dropped.
  EXPECT_EQ(loaded.npcs.size(), 1u);
  EXPECT_EQ(w.Tile(At(4, 4)).Npc, loaded.npcs.at(3));
  EXPECT_EQ(w.state->combat().Npcs().size(), 1u);
  EXPECT_TRUE(loaded.users.empty());
  EXPECT_TRUE(w.Tile(At(1, 1)).Loot);
  // Each rejected entry leaves one log line, found by substring so other log text does not matter.
  const std::string log = w.f.LogText();
  for (const char* line : {"NPC 1 off the map at -1", "NPC 2 off the map at 15200",
                           "NPC 3 has no template at index 5", "Player 4 off the map at -3",
                           "Player 5 off the map at 15207", "Loot off the map at -1",
                           "Loot off the map at 15200"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

// Runs loadLocation on another thread while the test plays the server.
struct TemplateWait {
  TemplateWait() : wire(w.ctx) {}
  // Ends a wait that the test left hanging.
  ~TemplateWait() {
    // Quitting must be set before the wait, since a loader still blocked on its Delivery ends only
    // on quitting or a closed connection; without it the destructor could hang.
    w.ctx.quitting = true;
    if (loading.valid()) loading.wait();
  }
  void Start(mmoproto::Location location) {
    // The location is kept in the member so the loader thread reads data that lives as long as the
    // fixture.
    loc = std::move(location);
    // std::launch::async forces a real thread, so the test can play the server while loadLocation
    // blocks.
    loading = std::async(std::launch::async, [this] { return loadLocation(*w.state, loc); });
  }

  GameWorld w;
  Wire wire;
  mmoproto::Location loc;
  std::future<LoadedLocation> loading;
};

TEST(TemplateWaitTest, MissingTemplatesAreRequestedByIndex) {
  TemplateWait t;
  t.w.CacheTemplate("rat", "Rat");
  mmoproto::Location loc = MakeLocation({"bat", "rat", "owl"});
  AddNpc(loc, 4, At(5, 5), 0);
  t.Start(loc);
  // Await blocks until the loader writes its Request; only missing templates are asked for, by
  // their index in the list.
  auto request = t.wire.Await<mmoproto::Request>();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(std::vector<int32_t>(request->parent_indexes().begin(), request->parent_indexes().end()),
            (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(request->item_ids_size(), 0);

  // Only 'bat' is delivered and 'owl' never is, yet the load finishes once a Delivery arrives.
  mmoproto::Delivery v;
  mmoproto::NpcParent* bat = v.add_npc_parents();
  bat->set_id("bat");
  bat->set_name("Bat");
  t.wire.Write(v);
  LoadedLocation loaded = t.loading.get();
  EXPECT_EQ(loaded.templates[0]->name(), "Bat");
  EXPECT_EQ(loaded.templates[1]->name(), "Rat");
  EXPECT_EQ(loaded.templates[2]->id(), "owl");  // still a placeholder
  EXPECT_EQ(loaded.templates[2]->name(), "");
  EXPECT_EQ(loaded.npcs.at(4)->name(), "Bat");
  mmoproto::NpcParent stored;
  // Delivered templates are saved in the local store, where LoadNpcParent finds them.
  EXPECT_TRUE(t.w.f.store->LoadNpcParent("bat", &stored));
  EXPECT_EQ(stored.name(), "Bat");
}

TEST(TemplateWaitTest, AnIdListedTwiceIsAskedTwiceAndFillsTheFirst) {
  TemplateWait t;
  // Both entries are missing, so the Request holds two indexes; the one delivered 'bat' fills only
  // the first slot and the second stays a placeholder with an empty name.
  t.Start(MakeLocation({"bat", "bat"}));
  auto request = t.wire.Await<mmoproto::Request>();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->parent_indexes_size(), 2);
  mmoproto::Delivery v;
  v.add_npc_parents()->set_id("bat");
  v.mutable_npc_parents(0)->set_name("Bat");
  t.wire.Write(v);
  LoadedLocation loaded = t.loading.get();
  EXPECT_EQ(loaded.templates[0]->name(), "Bat");
  EXPECT_EQ(loaded.templates[1]->id(), "bat");
  EXPECT_EQ(loaded.templates[1]->name(), "");
}

// Messages that come before the Delivery are not the reply; the game loop
// handles them after the location is loaded, before anything newer.
TEST(TemplateWaitTest, OtherMessagesWaitForTheLoopInOrder) {
  TemplateWait t;
  t.w.PlacePlayer(At(1, 1));
  t.Start(MakeLocation({"bat"}));
  ASSERT_NE(t.wire.Await<mmoproto::Request>(), nullptr);
  // These chats arrive while the loader waits and are set aside in `deferred`; 'third' comes after
  // the Delivery and stays in the inbox.
  t.wire.Write(Chat("first"));
  t.wire.Write(Chat("second"));
  mmoproto::Delivery v;
  v.add_npc_parents()->set_id("bat");
  t.wire.Write(v);
  t.wire.Write(Chat("third"));
  LoadedLocation loaded = t.loading.get();
  EXPECT_EQ(loaded.templates.size(), 1u);
  ASSERT_EQ(t.w.state->deferred.size(), 2u);
  // The reader thread pushes 'third' into the inbox on its own schedule, so the test polls until
  // it is there.
  ASSERT_TRUE(testing::Eventually([&] { return t.w.ctx.inbox.Size() == 1; }));

  // Three passes handle all three messages; LogLine(0) is the newest line, so 'first' being oldest
  // shows the deferred messages ran first, in arrival order.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(LoopPass(*t.w.state));
  EXPECT_EQ(t.w.f.LogLine(0), std::string("<me>\0third", 10));
  EXPECT_EQ(t.w.f.LogLine(1), std::string("<me>\0second", 11));
  EXPECT_EQ(t.w.f.LogLine(2), std::string("<me>\0first", 10));
}

TEST(TemplateWaitTest, TheWaitEndsWhenTheConnectionEnds) {
  TemplateWait t;
  mmoproto::Location loc = MakeLocation({"bat"});
  AddNpc(loc, 4, At(5, 5), 0);
  t.Start(loc);
  ASSERT_NE(t.wire.Await<mmoproto::Request>(), nullptr);
  t.wire.Write(Chat("kept"));
  // Closing the wire ends the wait without a Delivery: the template stays a placeholder, NPC 4
  // still loads and the chat is kept for the loop.
  t.wire.Close();
  LoadedLocation loaded = t.loading.get();
  ASSERT_EQ(loaded.templates.size(), 1u);
  EXPECT_EQ(loaded.templates[0]->id(), "bat");
  EXPECT_EQ(loaded.npcs.size(), 1u);
  EXPECT_EQ(t.w.state->deferred.size(), 1u);
}

TEST(TemplateWaitTest, TheWaitEndsWhenQuitting) {
  TemplateWait t;
  t.Start(MakeLocation({"bat"}));
  ASSERT_NE(t.wire.Await<mmoproto::Request>(), nullptr);
  // With quitting set the loader must return within 5 s, keeping its one placeholder template.
  t.w.ctx.quitting = true;
  ASSERT_EQ(t.loading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(t.loading.get().templates.size(), 1u);
}

TEST(TemplateWaitTest, FailuresAreFatal) {
  {
    SCOPED_TRACE("no connection");
    GameWorld w;
    mmoproto::Location loc = MakeLocation({"bat"});
    // Without a connection the request cannot be sent, so loadLocation logs the error and throws
    // FatalError.
    EXPECT_THROW(loadLocation(*w.state, loc), FatalError);
    EXPECT_NE(w.f.LogText().find("Error during SendRecv on NpcParent data."), std::string::npos);
  }
  {
    SCOPED_TRACE("a template nobody asked for");
    TemplateWait t;
    t.Start(MakeLocation({"bat"}));
    ASSERT_NE(t.wire.Await<mmoproto::Request>(), nullptr);
    mmoproto::Delivery v;
    // A delivered id that was never asked for cannot be saved, which is fatal.
    v.add_npc_parents()->set_id("cow");
    t.wire.Write(v);
    EXPECT_THROW(t.loading.get(), FatalError);
    EXPECT_NE(t.w.f.LogText().find("Failed to save NPC data to local dB."), std::string::npos);
  }
}

TEST(FirstWaitTest, AUserBeforeTheLocationIsMergedFirst) {
  GameWorld w;
  // The player starts without a name, so only after the User message supplies "me" can a location
  // entry be matched to the player.
  w.player().fields.set_username("");
  w.CacheTemplate("rat", "Rat");
  auto user = std::make_unique<mmoproto::User>();
  user->set_username("me");
  user->set_hp(21);
  // The inbox holds a User, then the Location, then a chat that FirstWait must leave for the loop.
  w.ctx.inbox.Push(std::move(user));
  mmoproto::Location loc = MakeLocation({"rat"});
  AddUser(loc, 3, "me", At(12, 13));
  AddNpc(loc, 8, At(14, 13), 0);
  w.ctx.inbox.Push(std::make_unique<mmoproto::Location>(loc));
  w.ctx.inbox.Push(std::make_unique<mmoproto::Msg>(Chat("later")));

  ASSERT_TRUE(FirstWait(*w.state));
  // Only because the name came first is the location's entry the player.
  EXPECT_EQ(w.player().fields.hp(), 21);
  EXPECT_EQ(w.player().fields.pos(), At(12, 13));
  EXPECT_EQ(w.state->users.at(3), w.ctx.player);
  EXPECT_EQ(w.state->FindNpc(8)->name(), "Rat");
  EXPECT_EQ(w.state->templates.size(), 1u);
  EXPECT_EQ(w.ctx.inbox.Size(), 1u);  // the rest is the loop's
}

TEST(FirstWaitTest, AnythingElseIsFatal) {
  struct Case {
    const char* name;
    MessagePtr first;
    const char* line;
  };
  // Anything but a Location after the optional User is fatal, and so is a Location with no
  // templates.
  Case cases[2] = {
      {"another kind", std::make_unique<mmoproto::Msg>(Chat("hi")), "Expected Location msg, got:"},
      {"no templates", std::make_unique<mmoproto::Location>(), "Recieved parent slice of length 0."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    w.ctx.inbox.Push(std::move(c.first));
    EXPECT_THROW(FirstWait(*w.state), FatalError);
    EXPECT_NE(w.f.LogText().find(c.line), std::string::npos);
  }
}

TEST(FirstWaitTest, EndsWhenQuittingOrWhenTheConnectionEnds) {
  {
    SCOPED_TRACE("quitting");
    GameWorld w;
    Wire wire(w.ctx);
    // FirstWait blocks on the inbox, so it runs on its own thread; it returns false when the wait
    // ends without a location.
    auto waiting = std::async(std::launch::async, [&] { return FirstWait(*w.state); });
    w.ctx.quitting = true;
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
  }
  {
    SCOPED_TRACE("connection ends");
    GameWorld w;
    Wire wire(w.ctx);
    auto waiting = std::async(std::launch::async, [&] { return FirstWait(*w.state); });
    wire.Close();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
  }
}

TEST(LocationChangeTest, ANewLocationResetsFocusAndTargetButKeepsTheTab) {
  GameWorld w;
  w.CacheTemplate("rat", "Rat");
  w.PlacePlayer(At(3, 3));
  w.AddNpc(5, At(4, 3));
  w.player().fields.set_target(5);
  // Focus 2 and the inventory tab are set first, so the test can show that a new location resets
  // the focus but keeps the tab.
  w.state->focus = 2;
  w.state->bar().tv.I = statusBar::kInvTab;
  mmoproto::Location loc = MakeLocation({"rat"});
  AddUser(loc, kOwnCount, "me", At(50, 50));
  AddNpc(loc, 6, At(51, 50), 0);
  // The new location replaces the whole map: NPC 5 and the player's old tile are cleared, and the
  // target and combat selection drop to zero.
  HandleLocation(*w.state, loc);
  EXPECT_EQ(w.state->focus, 0);
  EXPECT_EQ(w.player().fields.target(), 0);
  EXPECT_EQ(w.state->bar().tv.I, statusBar::kInvTab);
  EXPECT_EQ(w.state->combat().Target(), 0u);
  EXPECT_EQ(w.state->FindNpc(5), nullptr);
  EXPECT_EQ(w.Tile(At(4, 3)).Npc, nullptr);
  EXPECT_TRUE(w.Tile(At(3, 3)).Users.empty());
  EXPECT_EQ(w.Tile(At(50, 50)).Users, std::vector<UserPtr>{w.ctx.player});
  EXPECT_EQ(w.state->FindNpc(6)->name(), "Rat");
  EXPECT_NE(w.f.LogText().find("Got Location packet..."), std::string::npos);

  mmoproto::Location empty = MakeLocation({});
  // A location with no templates is fatal here too.
  EXPECT_THROW(HandleLocation(*w.state, empty), FatalError);
}

}  // namespace
}  // namespace mmo
