// Play over the wire: walking, fighting an NPC to its defeat, loot, item
// definitions, equipment, chat, logout and characters that outlive the
// server.

#include <gtest/gtest.h>

#include <string>

#include "protocol/records.h"
#include "rules/rules.h"
#include "rules/skills.h"
#include "server/geometry.h"
#include "server/server_fixture.h"

namespace mmo::server::testing {
namespace {

// Play over a running server. The test clock moves only when a test advances it, so the test
// decides every cooldown and wait.
class PlayTest : public ServerTest {
 protected:
  void SetUp() override { StartServer(); }

  // Waits out the movement cooldown and asks to step one tile.
  void StepAfterCooldown(TestClient& client, int32_t dir) {
    clock_.Advance(Millis(400));
    mmoproto::Move move;
    move.set_dir(dir);
    client.Send(move);
  }

  // Steps and waits until the server has taken the step (the answer to a
  // Request comes after it), so that the clock moves on only afterwards.
  void Walk(TestClient& client, int32_t dir) {
    StepAfterCooldown(client, dir);
    client.Send(mmoproto::Request());
    ASSERT_NE(client.WaitFor<mmoproto::Delivery>(), nullptr);
  }

  static void SendTarget(TestClient& client, int32_t ncount) {
    mmoproto::Target target;
    target.set_ncount(ncount);
    client.Send(target);
  }

  // Asks to log out and returns the answer's `ok`; false without an answer.
  static bool Logout(TestClient& client) {
    client.Send(mmoproto::Logout());
    auto answer = client.WaitFor<mmoproto::Logout>();
    EXPECT_NE(answer, nullptr);
    return answer != nullptr && answer->ok();
  }
};

// Four steps right are sent with the clock standing still. The onlooker sees three Moves carrying
// the mover's count, and the mover gets a corrective User record with no username and the position
// after three steps. A step up past row 0 is also corrected, to row 0.
TEST_F(PlayTest, StepsAreBroadcastAndTooFastOrOffTheMapAreCorrected) {
  Session alice = Register("alice");
  Session bob = Register("bob");
  ASSERT_NE(alice.user, nullptr);
  ASSERT_NE(bob.user, nullptr);
  int32_t count = alice.user->count();

  // The clock stands still: a burst of three steps passes, the fourth is too soon.
  mmoproto::Move right;
  right.set_dir(kRight);
  for (int i = 0; i < 4; ++i) alice.client->Send(right);
  for (int i = 0; i < 3; ++i) {
    auto seen = bob.client->WaitFor<mmoproto::Move>();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->ucount(), count);
    EXPECT_EQ(seen->dir(), kRight);
  }
  // A correction carries no username, which sets it apart from a joining player's record.
  auto corrected = alice.client->WaitFor<mmoproto::User>(
      [](const mmoproto::User& u) { return u.username().empty(); });
  ASSERT_NE(corrected, nullptr);
  EXPECT_EQ(corrected->count(), count);
  EXPECT_EQ(corrected->pos(), kStartTile + 3);

  // Up to the top row, then one step too far.
  for (int32_t row = Row(kStartTile); row > 0; --row) Walk(*alice.client, kUp);
  StepAfterCooldown(*alice.client, kUp);
  corrected = alice.client->WaitFor<mmoproto::User>();
  ASSERT_NE(corrected, nullptr);
  EXPECT_EQ(corrected->pos(), TileAt(Column(kStartTile) + 3, 0));
  int moves = 0;
  while (moves < Row(kStartTile) && bob.client->WaitFor<mmoproto::Move>() != nullptr) ++moves;
  EXPECT_EQ(moves, Row(kStartTile));
}

// Fights the NPC to its defeat while a copy of the player applies the client-side rules to the
// same Damage messages. After the loot is picked up and handled and the server restarts, the
// stored character must match that copy in every skill's level and experience and in the overall
// level.
TEST_F(PlayTest, DefeatLootEquipAndKeepItAll) {
  Session alice = Register("alice");
  Session bob = Register("bob");  // looks on
  ASSERT_NE(alice.user, nullptr);
  ASSERT_NE(bob.user, nullptr);
  ASSERT_EQ(alice.location->npcs_size(), 1);
  mmoproto::Npc rat = alice.location->npcs().begin()->second;
  // The client's own copy of the player, advanced by the client's rules.
  UserPtr mirror = TakeUser(mmoproto::User(*alice.user));

  SendTarget(*alice.client, rat.count());
  int32_t rat_hp = rat.hp();
  int32_t rat_pos = rat.pos();
  // Reads messages until the NPC's hit points, tracked from Damage, reach zero; each Move for the
  // NPC advances its position with Step.
  while (rat_hp > 0) {
    MessagePtr msg = alice.client->Read();
    ASSERT_NE(msg, nullptr) << "the fight stalled";
    if (const auto* move = As<mmoproto::Move>(msg.get())) {
      ASSERT_EQ(move->ncount(), rat.count());
      rat_pos = Step(rat_pos, move->dir());
    } else if (const auto* hit = As<mmoproto::Damage>(msg.get())) {
      // Damage with an attacking NPC is a hit on the player: the copy loses those hit points and,
      // for a nonzero hit, gains hit point experience through HitTakenXp.
      if (hit->has_atk_ncount()) {
        EXPECT_EQ(hit->atk_ncount(), rat.count());
        EXPECT_EQ(hit->def_ucount(), alice.user->count());
        mirror->fields.set_hp(mirror->fields.hp() - hit->damage());
        if (hit->damage() > 0) rules::HitTakenXp(*mirror, rat.lvl(), hit->crit());
        continue;
      }
      EXPECT_FALSE(hit->has_atk_ucount());
      EXPECT_EQ(hit->def_ncount(), rat.count());
      rat_hp -= hit->damage();
      // The player's nonzero hits train the copy with multiplier 2 on a critical and 1 otherwise.
      if (hit->damage() > 0) rules::GainCombatXp(*mirror, rat.lvl(), hit->crit() ? 2 : 1);
    }
  }
  // Levels are settled once, after the fight, before the comparison made after the restart.
  rules::SettleLevels(*mirror);
  // The NPC walked to the tile next to the start, so the loot lies one step right of the player.
  ASSERT_EQ(rat_pos, kStartTile + 1) << "the rat came to fight";
  // Onlookers see the rat's hit points fall, then the rat go.
  int32_t seen_hp = rat.hp();
  bool seen_gone = false;
  // The onlooker's Npc updates must show falling hit points until one arrives with delete_ set.
  for (MessagePtr msg = bob.client->Read(); msg != nullptr && !seen_gone; msg = bob.client->Read()) {
    const auto* npc = As<mmoproto::Npc>(msg.get());
    if (npc == nullptr) continue;
    ASSERT_EQ(npc->count(), rat.count());
    seen_gone = npc->delete_();
    if (!seen_gone) {
      EXPECT_LT(npc->hp(), seen_hp);
      seen_hp = npc->hp();
    }
  }
  EXPECT_TRUE(seen_gone);
  EXPECT_LT(seen_hp, rat.hp());
  auto loot = alice.client->WaitFor<mmoproto::Loot>();
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->pos(), rat_pos);

  // Onto the loot and pick it up: money and an item reference.
  Walk(*alice.client, kRight);
  // An empty Loot picks up what lies under the player. Money comes first, as an Item with money,
  // then an item reference with only id and quantity, then a Loot update for the same tile.
  alice.client->Send(mmoproto::Loot());
  auto money = alice.client->WaitFor<mmoproto::Item>();
  ASSERT_NE(money, nullptr);
  EXPECT_GT(money->money(), 0);
  auto item = alice.client->WaitFor<mmoproto::Item>();
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->id().empty());
  EXPECT_EQ(item->quantity(), 1);
  EXPECT_TRUE(item->name().empty()) << "a reference, not the definition";
  loot = alice.client->WaitFor<mmoproto::Loot>();
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->pos(), rat_pos);

  // The unknown id gets no definition, so only one item comes back; the parent index asks for the
  // NPC type's definition.
  mmoproto::Request request;
  request.add_item_ids(item->id());
  request.add_item_ids("no-such-item");
  request.add_parent_indexes(rat.pindex());
  alice.client->Send(request);
  auto delivery = alice.client->WaitFor<mmoproto::Delivery>();
  ASSERT_NE(delivery, nullptr);
  ASSERT_EQ(delivery->items_size(), 1);
  EXPECT_EQ(delivery->items(0).id(), item->id());
  EXPECT_FALSE(delivery->items(0).name().empty());
  ASSERT_EQ(delivery->npc_parents_size(), 1);
  EXPECT_EQ(delivery->npc_parents(0).id(), "rat");

  // Wear the dagger, take it off again, drop it.
  auto is_own_update = [](const mmoproto::User& u) { return u.has_equip(); };
  // Index 0 holds the dagger from registration; wearing it leaves the cap first and the picked-up
  // item second.
  mmoproto::Equip equip;
  equip.set_inv_slot(0);
  alice.client->Send(equip);
  auto update = alice.client->WaitFor<mmoproto::User>(is_own_update);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->equip().primary().id(), "rusty-dagger");
  ASSERT_EQ(update->inv_size(), 2);
  EXPECT_EQ(update->inv(0).id(), "leather-cap");
  EXPECT_EQ(update->inv(1).id(), item->id());

  // Taking the dagger off puts it at the front again, making three items.
  mmoproto::UnEquip unequip;
  unequip.set_slot(mmoproto::Item::PRIMARY);
  alice.client->Send(unequip);
  update = alice.client->WaitFor<mmoproto::User>(is_own_update);
  ASSERT_NE(update, nullptr);
  EXPECT_FALSE(update->equip().has_primary());
  ASSERT_EQ(update->inv_size(), 3);
  EXPECT_EQ(update->inv(0).id(), "rusty-dagger");

  // Dropping index 0 leaves the item as loot on the player's tile, followed by an update showing
  // two items left.
  mmoproto::Drop drop;
  drop.set_inv_slot(0);
  alice.client->Send(drop);
  loot = alice.client->WaitFor<mmoproto::Loot>();
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->pos(), rat_pos) << "the dagger lies where it was dropped";
  update = alice.client->Expect<mmoproto::User>();
  ASSERT_NE(update, nullptr);
  ASSERT_EQ(update->inv_size(), 2);
  EXPECT_EQ(update->inv(0).id(), "leather-cap");

  clock_.Advance(std::chrono::seconds(11));  // past the logout wait after the rat's last hit
  ASSERT_TRUE(Logout(*alice.client));
  // Stopping and starting the server shows that the character was saved.
  StopServer();
  StartServer();

  Session back = Login("alice");
  ASSERT_NE(back.user, nullptr);
  EXPECT_EQ(back.user->pos(), rat_pos);
  ASSERT_EQ(back.user->inv_size(), 2);
  EXPECT_EQ(back.user->inv(1).id(), item->id());
  ASSERT_EQ(back.user->money_size(), 4);
  // Money is stored in four denominations, equal to GetMoney of the amount picked up.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.user->money(i), rules::GetMoney(money->money())[i]);
  for (const rules::Skill& skill : rules::kSkills) {
    EXPECT_EQ(skill.Level(*back.user), skill.Level(mirror->fields));
    EXPECT_EQ(skill.Xp(*back.user), skill.Xp(mirror->fields)) << "server and client rules agree";
  }
  EXPECT_EQ(back.user->lvl(), mirror->fields.lvl());
}

// A second player's arrival reaches the first as a User record. Each chat line reaches the other
// player tagged with the speaker's count. A logout is announced to those who remain as a User with
// delete_ set.
TEST_F(PlayTest, ChatReachesTheOthersAndLeavingIsAnnounced) {
  Session alice = Register("alice");
  Session bob = Register("bob");
  ASSERT_NE(alice.user, nullptr);
  ASSERT_NE(bob.user, nullptr);
  auto joined = alice.client->WaitFor<mmoproto::User>();
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->username(), "bob");
  EXPECT_EQ(joined->count(), bob.user->count());

  mmoproto::Msg hello;
  hello.set_msg("hello bob");
  alice.client->Send(hello);
  auto heard = bob.client->WaitFor<mmoproto::Msg>();
  ASSERT_NE(heard, nullptr);
  EXPECT_EQ(heard->msg(), "hello bob");
  EXPECT_EQ(heard->ucount(), alice.user->count());

  mmoproto::Msg reply;
  reply.set_msg("hi alice");
  bob.client->Send(reply);
  heard = alice.client->WaitFor<mmoproto::Msg>();
  ASSERT_NE(heard, nullptr);
  EXPECT_EQ(heard->msg(), "hi alice") << "a speaker is not sent its own line";
  EXPECT_EQ(heard->ucount(), bob.user->count());

  ASSERT_TRUE(Logout(*bob.client));
  EXPECT_TRUE(bob.client->WaitForClose());
  auto left = alice.client->WaitFor<mmoproto::User>();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->count(), bob.user->count());
  EXPECT_TRUE(left->delete_());
}

// The NPC's first hit on the player starts the wait, and Target 0 stops the fight. Logout is
// refused at 0 and 9 seconds and accepted at 10.
TEST_F(PlayTest, LogoutWaitsTenSecondsAfterTheLastHit) {
  Session alice = Register("alice");
  ASSERT_NE(alice.user, nullptr);
  // The location's npcs map is keyed by the NPC count that Target takes.
  int32_t rat = alice.location->npcs().begin()->first;
  SendTarget(*alice.client, rat);
  ASSERT_NE(alice.client->WaitFor<mmoproto::Damage>(
                [](const mmoproto::Damage& d) { return d.has_atk_ncount(); }),
            nullptr);
  SendTarget(*alice.client, 0);
  EXPECT_FALSE(Logout(*alice.client));
  clock_.Advance(std::chrono::seconds(9));
  EXPECT_FALSE(Logout(*alice.client));
  clock_.Advance(std::chrono::seconds(1));
  EXPECT_TRUE(Logout(*alice.client));
  EXPECT_TRUE(alice.client->WaitForClose());
}

// Each step down moves kMapColumns tiles, so the saved position is the start plus two rows.
TEST_F(PlayTest, StoppingTheServerSavesThePlayersInTheWorld) {
  Session alice = Register("alice");
  ASSERT_NE(alice.user, nullptr);
  Walk(*alice.client, kDown);
  Walk(*alice.client, kDown);
  StopServer();
  EXPECT_TRUE(alice.client->WaitForClose());

  StartServer();
  Session back = Login("alice");
  ASSERT_NE(back.user, nullptr);
  EXPECT_EQ(back.user->pos(), kStartTile + 2 * kMapColumns);
}

}  // namespace
}  // namespace mmo::server::testing
