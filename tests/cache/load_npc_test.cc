/*
 * Checks LoadNpc, which completes an Npc received from the server from the template its pindex
 * selects. In these cases the template's name, rune, str, agi, dex, int_ and wis overwrite the
 * received values, while lvl, max_hp, pow and def come from the template only where the received
 * value is zero. The per-instance fields stay as received. When pindex selects no template the
 * call fails and leaves the Npc unchanged.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "cache/store.h"

namespace mmo::cache {
namespace {

NpcParentPtr Template(int32_t lvl, int32_t str) {
  auto parent = std::make_shared<mmoproto::NpcParent>();
  parent->set_name("Goblin");
  parent->set_rune('g');
  parent->set_lvl(lvl);
  parent->set_max_hp(40);
  parent->set_str(str);
  parent->set_agi(5);
  parent->set_dex(6);
  parent->set_int_(7);
  parent->set_wis(8);
  parent->set_pow(9);
  parent->set_def(10);
  return parent;
}

mmoproto::Npc Received(int32_t pindex, int32_t lvl, int32_t str) {
  mmoproto::Npc npc;
  npc.set_pindex(pindex);
  npc.set_hp(17);
  npc.set_pos(321);
  npc.set_rarity(3);
  npc.set_count(44);
  npc.set_name("Old name");
  npc.set_lvl(lvl);
  npc.set_str(str);
  return npc;
}

TEST(LoadNpcTest, FillsFromTheTemplate) {
  // pindex 1 selects the second template, so the expected stats come from Template(12, 9): the
  // received str 4 becomes 9.
  const std::vector<NpcParentPtr> templates = {Template(3, 1), Template(12, 9)};
  const struct {
    int32_t own_lvl, own_max_hp, own_pow, own_def;
    int32_t want_lvl, want_max_hp, want_pow, want_def;
  } cases[] = {
      {0, 0, 0, 0, 12, 40, 9, 10},
      {15, 0, 0, 0, 15, 40, 9, 10},
      {0, 99, 2, -1, 12, 99, 2, -1},
  };
  for (const auto& c : cases) {
    mmoproto::Npc npc = Received(1, c.own_lvl, 4);
    npc.set_max_hp(c.own_max_hp);
    npc.set_pow(c.own_pow);
    npc.set_def(c.own_def);
    ASSERT_TRUE(LoadNpc(&npc, templates));
    EXPECT_EQ(npc.lvl(), c.want_lvl);
    EXPECT_EQ(npc.max_hp(), c.want_max_hp);
    EXPECT_EQ(npc.pow(), c.want_pow);
    EXPECT_EQ(npc.def(), c.want_def);
    // Always the template's.
    EXPECT_EQ(npc.name(), "Goblin");
    EXPECT_EQ(npc.rune(), 'g');
    EXPECT_EQ(npc.str(), 9);
    EXPECT_EQ(npc.agi(), 5);
    EXPECT_EQ(npc.dex(), 6);
    EXPECT_EQ(npc.int_(), 7);
    EXPECT_EQ(npc.wis(), 8);
    // Never touched.
    EXPECT_EQ(npc.pindex(), 1);
    EXPECT_EQ(npc.hp(), 17);
    EXPECT_EQ(npc.pos(), 321);
    EXPECT_EQ(npc.rarity(), 3);
    EXPECT_EQ(npc.count(), 44);
  }
}

TEST(LoadNpcTest, WithoutATemplateTheNpcIsUnchanged) {
  // Index 1 exists but is null, while -1, 2 and the int32 extremes fall outside the vector, so
  // each pindex misses in a different way.
  const std::vector<NpcParentPtr> templates = {Template(3, 1), nullptr};
  for (int32_t pindex : {-1, 1, 2, std::numeric_limits<int32_t>::max(),
                         std::numeric_limits<int32_t>::min()}) {
    mmoproto::Npc npc = Received(pindex, 0, 4);
    // Comparing serialized bytes catches a change to any field, not only the ones checked by name.
    const std::string before = npc.SerializeAsString();
    EXPECT_FALSE(LoadNpc(&npc, templates)) << pindex;
    EXPECT_EQ(npc.SerializeAsString(), before) << pindex;
  }
}

}  // namespace
}  // namespace mmo::cache
