// Merging partial User and Npc updates into full records.

#include "protocol/merge.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mmo {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

// Rows of the integer rule: (update value, target before) -> target after.
struct IntRow {
  int32_t update;
  int32_t before;
  int32_t after;
};
// The rows after the first three cover a negative value other than -1, which replaces; -1 onto a
// target that is already 0, which stays 0; and a nonzero value onto 0, which replaces.
constexpr IntRow kIntRows[] = {
    {-1, 35, 0},     // -1 means zero
    {0, 35, 35},     // 0 means no change
    {481, 35, 481},  // anything else replaces
    {-2, 35, -2},   {-1, 0, 0}, {7, 0, 7},
};

TEST(UpdateInt32, Rule) {
  for (IntRow r : kIntRows) {
    EXPECT_EQ(UpdateInt32(r.before, r.update), r.after) << r.update << " onto " << r.before;
  }
}

TEST(UpdateString, EmptyKeeps) {
  std::string name = "alice";
  UpdateString(&name, "");
  EXPECT_EQ(name, "alice");
  UpdateString(&name, "bob");
  EXPECT_EQ(name, "bob");
}

// Looks a field up by its schema name and checks that it is int32, so the name lists in the tests
// must match the schema exactly.
const FieldDescriptor* Field(const Message& m, const char* name) {
  const FieldDescriptor* f = m.GetDescriptor()->FindFieldByName(name);
  EXPECT_NE(f, nullptr) << name;
  EXPECT_EQ(f->cpp_type(), FieldDescriptor::CPPTYPE_INT32) << name;
  return f;
}

void SetInt(Message& m, const char* name, int32_t value) {
  m.GetReflection()->SetInt32(&m, Field(m, name), value);
}

// Gives every singular int32 field a distinct value, so that a merge that
// writes the wrong field shows.
void FillInts(Message& m) {
  const google::protobuf::Descriptor* d = m.GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_INT32 && !f->is_repeated()) {
      // Each value is 100 plus the field number, which is always positive and distinct. So it is
      // never 0 or -1, and a neighbouring field that is overwritten by mistake shows up as a
      // changed value.
      m.GetReflection()->SetInt32(&m, f, 100 + f->number());
    }
  }
}

// Merges a one-field update for every row of the integer rule, or checks
// that the field is left alone when `merged` is false.
template <typename Record, typename Merge>
void CheckIntFields(const std::vector<const char*>& names, bool merged, Merge merge) {
  for (const char* name : names) {
    for (IntRow r : kIntRows) {
      SCOPED_TRACE(testing::Message() << name << ": " << r.update << " onto " << r.before);
      Record target;
      FillInts(target);
      // Only the field under test takes the row's `before` value. Every other field keeps its
      // distinct filler value.
      SetInt(target, name, r.before);
      Record expected = target;
      // When the field is not merged, `expected` stays identical to `target`, so any change to the
      // field fails the comparison.
      if (merged) SetInt(expected, name, r.after);
      Record update;
      // The update has only this one field set. All its other int32 fields are 0, which means no
      // change, so the rest of the target has to come through untouched.
      SetInt(update, name, r.update);
      merge(target, update);
      EXPECT_TRUE(MessageDifferencer::Equals(target, expected))
          << target.ShortDebugString() << "\nwant " << expected.ShortDebugString();
    }
  }
}

void MergeUserFields(mmoproto::User& target, const mmoproto::User& update) {
  // Wraps the wire messages as User records with no inventory and no equipment, so only the scalar
  // fields take part in the merge. The merged fields are then copied back into `target`.
  User t{target, {}, nullptr};
  User u{update, {}, nullptr};
  UpdateUser(t, u);
  target = t.fields;
}

TEST(UpdateUser, IntegerFields) {
  CheckIntFields<mmoproto::User>(
      {"hp", "pos", "lvl", "max_hp", "target", "rune", "count", "hp_lvl", "hp_xp", "str", "str_xp",
       "agi", "agi_xp", "dex", "dex_xp", "int", "int_xp", "wis", "wis_xp"},
      true, MergeUserFields);
}

TEST(UpdateNpc, IntegerFields) {
  CheckIntFields<mmoproto::Npc>(
      {"hp", "pos", "lvl", "max_hp", "rune", "str", "agi", "dex", "int", "wis", "pow", "def"}, true,
      UpdateNpc);
  // pindex, rarity and count are never merged: under every row of the rule, the target keeps the
  // value it had.
  CheckIntFields<mmoproto::Npc>({"pindex", "rarity", "count"}, false, UpdateNpc);
}

TEST(UpdateNpc, NameAndDelete) {
  mmoproto::Npc target;
  target.set_name("rat");
  mmoproto::Npc update;
  // The update's delete_ flag is not copied, and its empty name leaves "rat" in place. The second
  // call shows that a non-empty name does replace it.
  update.set_delete_(true);
  UpdateNpc(target, update);
  EXPECT_EQ(target.name(), "rat");
  EXPECT_FALSE(target.delete_());
  update.set_name("big rat");
  UpdateNpc(target, update);
  EXPECT_EQ(target.name(), "big rat");
}

ItemPtr NewItem(const std::string& id) {
  auto item = std::make_shared<mmoproto::Item>();
  item->set_id(id);
  return item;
}

// A full player record and an empty update to fill per case.
class UpdateUserTest : public testing::Test {
 protected:
  UpdateUserTest() {
    target_.fields.set_hp(35);
    target_.fields.set_username("alice");
    for (int v : {1, 2, 3, 4}) target_.fields.add_money(v);
    target_.inv = {NewItem("a"), NewItem("b")};
    target_.equip = std::make_shared<Equipment>();
    target_.equip->At(mmoproto::Item::PRIMARY) = NewItem("sword");
    // Copies of the shared pointers, kept so the tests can check identity of the records rather
    // than equality of their contents.
    old_inv_ = target_.inv;
    old_equip_ = target_.equip;
  }

  User target_;
  User update_;
  std::vector<ItemPtr> old_inv_;
  EquipmentPtr old_equip_;
};

TEST_F(UpdateUserTest, EmptyUpdateChangesNothing) {
  const mmoproto::User before = target_.fields;
  UpdateUser(target_, update_);
  EXPECT_TRUE(MessageDifferencer::Equals(target_.fields, before));
  EXPECT_EQ(target_.inv, old_inv_);
  EXPECT_EQ(target_.equip, old_equip_);
}

TEST_F(UpdateUserTest, UsernameReplacedOnlyWhenNonEmpty) {
  UpdateUser(target_, update_);
  EXPECT_EQ(target_.fields.username(), "alice");
  update_.fields.set_username("bob");
  UpdateUser(target_, update_);
  EXPECT_EQ(target_.fields.username(), "bob");
}

TEST_F(UpdateUserTest, OneItemReplacesTheWholeInventoryWithThatRecord) {
  update_.inv = {NewItem("c")};
  UpdateUser(target_, update_);
  ASSERT_EQ(target_.inv.size(), 1u);
  // Pointer equality: the target shares the update's record, so a later change made through the
  // update is visible in the target.
  EXPECT_EQ(target_.inv[0], update_.inv[0]);  // the same record, not a copy
  update_.inv[0]->set_name("defined later");
  EXPECT_EQ(target_.inv[0]->name(), "defined later");
  EXPECT_EQ(target_.equip, old_equip_);
}

TEST_F(UpdateUserTest, PresentEquipmentReplacesWithThatRecord) {
  update_.equip = std::make_shared<Equipment>();
  update_.equip->At(mmoproto::Item::HEAD) = NewItem("helm");
  UpdateUser(target_, update_);
  EXPECT_EQ(target_.equip, update_.equip);
  // The whole equipment set is replaced, not merged slot by slot, so the old PRIMARY sword is
  // gone.
  EXPECT_EQ(target_.equip->At(mmoproto::Item::PRIMARY), nullptr);
  EXPECT_EQ(target_.inv, old_inv_);
}

TEST_F(UpdateUserTest, MoneyAndDeleteAreNotMerged) {
  // Repeated money is not merged, even though its first entry is nonzero.
  for (int v : {5, 0, 0, 0}) update_.fields.add_money(v);
  update_.fields.set_delete_(true);
  UpdateUser(target_, update_);
  EXPECT_EQ(std::vector<int>(target_.fields.money().begin(), target_.fields.money().end()),
            (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(target_.fields.delete_());
}

}  // namespace
}  // namespace mmo
