// The schema on the wire: encodings checked against bytes written by hand
// from the protobuf encoding rules, decoding of sparse bodies, and the
// mapping between type codes and message kinds.

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "protocol/hex.h"
#include "protocol/message.h"

namespace mmo {
namespace {

using google::protobuf::util::MessageDifferencer;

// A factory for a message of kind T filled by `fill`.
template <typename T, typename Fill>
std::function<MessagePtr()> With(Fill fill) {
  // Captures `fill` by value. Each call builds a fresh message, so a vector can be created again
  // for every comparison.
  return [fill] {
    auto m = std::make_unique<T>();
    fill(*m);
    return MessagePtr(std::move(m));
  };
}

struct WireVector {
  const char* what;
  std::function<MessagePtr()> make;
  const char* hex;
};

// Tag bytes are (field number << 3) | wire type. For example, Item str is field 5 with varint type
// 0: 5 << 3 = 40 = 0x28, and zigzag maps -3 to 5. A tag of 128 or more needs two bytes.
const WireVector kWireVectors[] = {
    {"Item str -3 is field 5 as zigzag 5", With<mmoproto::Item>([](auto& m) { m.set_str(-3); }),
     "28 05"},
    {"Item str 3 is zigzag 6", With<mmoproto::Item>([](auto& m) { m.set_str(3); }), "28 06"},
    {"Item def -1, if, gf", With<mmoproto::Item>([](auto& m) {
       // def is field 11, so its tag is 0x58, and zigzag maps -1 to 01. if_ is field 19: 152
       // becomes the two-byte varint 98 01. gf is field 20: 160 becomes a0 01.
       m.set_def(-1);
       m.set_if_(7);
       m.set_gf(2);
     }),
     "58 01 98 01 07 a0 01 02"},
    {"Item money is int64", With<mmoproto::Item>([](auto& m) { m.set_money(int64_t{1} << 40); }),
     "78 80 80 80 80 80 20"},
    {"Item slot and type enums", With<mmoproto::Item>([](auto& m) {
       m.set_slot(mmoproto::Item::TWOHAND);
       m.set_type(mmoproto::Item::LEGGINGS);
     }),
     "60 09 88 01 11"},
    {"User hp 0 is absent", With<mmoproto::User>([](auto& m) { m.set_hp(0); }), ""},
    {"User pos 481", With<mmoproto::User>([](auto& m) { m.set_pos(481); }), "10 e1 03"},
    {"User str -3 is a plain ten-byte int32", With<mmoproto::User>([](auto& m) { m.set_str(-3); }),
     "90 01 fd ff ff ff ff ff ff ff ff 01"},
    {"User money is packed field 30", With<mmoproto::User>([](auto& m) {
       // Packed form: one tag (f2 01), then a length of 4, then four one-byte varints.
       for (int v : {5, 0, 0, 0}) m.add_money(v);
     }),
     "f2 01 04 05 00 00 00"},
    {"User delete and username", With<mmoproto::User>([](auto& m) {
       m.set_delete_(true);
       m.set_username("ab");
     }),
     "18 01 7a 02 61 62"},
    {"User inv and equip", With<mmoproto::User>([](auto& m) {
       // inv is field 28 (tag e2 01), holding a two-byte item: str tag 28 with zigzag 1. equip is
       // field 29 (tag ea 01), holding five bytes: head tag 1a with length 3, and inside it name
       // tag 12 with the one byte "h".
       m.add_inv()->set_str(-1);
       m.mutable_equip()->mutable_head()->set_name("h");
     }),
     "e2 01 02 28 01 ea 01 05 1a 03 12 01 68"},
    {"Npc count and int", With<mmoproto::Npc>([](auto& m) {
       m.set_count(6);
       m.set_int_(4);
     }),
     "30 06 c0 01 04"},
    {"Move ncount 0 is present in its one-of", With<mmoproto::Move>([](auto& m) {
       // Because ncount is a member of a one-of, setting it to 0 still writes it as 10 00, while
       // dir 3 is 18 03.
       m.set_ncount(0);
       m.set_dir(3);
     }),
     "10 00 18 03"},
    {"Damage def_ncount and crit", With<mmoproto::Damage>([](auto& m) {
       m.set_def_ncount(5);
       m.set_crit(true);
     }),
     "20 05 30 01"},
    {"Request packed indexes and ids", With<mmoproto::Request>([](auto& m) {
       m.add_parent_indexes(1);
       m.add_parent_indexes(2);
       m.add_item_ids("x");
     }),
     "0a 02 01 02 12 01 78"},
    {"Location loot_pos packed", With<mmoproto::Location>([](auto& m) {
       m.add_loot_pos(1);
       // 300 takes two varint bytes (ac 02), so the packed length is 3.
       m.add_loot_pos(300);
     }),
     "22 03 01 ac 02"},
    {"Location users map entry",
     With<mmoproto::Location>([](auto& m) { (*m.mutable_users())[7].set_hp(9); }),
     "0a 06 08 07 12 02 08 09"},
    {"UnEquip slot", With<mmoproto::UnEquip>([](auto& m) { m.set_slot(mmoproto::Item::MAGICAL); }),
     "08 08"},
    {"Version 7", With<mmoproto::Version>([](auto& m) { m.set_number(7); }), "08 07"},
};

TEST(Wire, EncodesAndDecodesHandWrittenVectors) {
  for (const WireVector& v : kWireVectors) {
    SCOPED_TRACE(v.what);
    MessagePtr msg = v.make();
    EXPECT_EQ(ToHex(msg->SerializeAsString()), ToHex(FromHex(v.hex)));

    // The message is decoded into a new empty message of the kind named by its own type code,
    // which also checks that the code maps back to the same kind.
    MessagePtr decoded = NewMsg(static_cast<uint8_t>(TypeCode(*msg)));
    ASSERT_TRUE(decoded->ParseFromString(FromHex(v.hex)));
    EXPECT_TRUE(MessageDifferencer::Equals(*decoded, *msg)) << TextForm(decoded.get());
  }
}

TEST(Wire, LocationWithoutPlayersOrLootDecodesToEmptyContainers) {
  mmoproto::Location loc;
  ASSERT_TRUE(loc.ParseFromString(FromHex("12 01 61")));  // parent_ids ["a"] only
  EXPECT_TRUE(loc.users().empty());
  EXPECT_TRUE(loc.npcs().empty());
  EXPECT_EQ(loc.loot_pos_size(), 0);
  ASSERT_EQ(loc.parent_ids_size(), 1);
  EXPECT_EQ(loc.parent_ids(0), "a");
}

TEST(Wire, MoveWithNeitherCountHasItsOneOfEmpty) {
  mmoproto::Move move;
  ASSERT_TRUE(move.ParseFromString(FromHex("18 02")));
  EXPECT_EQ(move.count_case(), mmoproto::Move::COUNT_NOT_SET);
  EXPECT_FALSE(move.has_ucount());
  EXPECT_FALSE(move.has_ncount());
  EXPECT_EQ(move.dir(), 2);
}

// Unknown fields are skipped by their wire type: a varint, and a two-byte length-delimited value.
// Parsing then still reaches hp.
TEST(Wire, SkipsFieldsTheSchemaDoesNotDefine) {
  mmoproto::User user;
  // field 7 (unused) as a varint, field 12 (unused) as bytes, then hp 5
  ASSERT_TRUE(user.ParseFromString(FromHex("38 01 62 02 aa bb 08 05")));
  EXPECT_EQ(user.hp(), 5);
}

TEST(TypeCodes, FollowTheSchemaOrder) {
  const char* const kNames[kMessageKinds] = {
      "Version", "Helo",     "Auth",    "Logout",    "Ping",   "Msg",  "Equipment",
      "Equip",   "UnEquip",  "User",    "NpcParent", "Npc",    "Item", "Move",
      "Damage",  "Location", "Request", "Delivery",  "Target", "Loot", "Drop"};
  // The array's index is the type code, so the names have to stay in schema order, codes 0 through
  // 20.
  for (int code = 0; code < kMessageKinds; ++code) {
    SCOPED_TRACE(kNames[code]);
    MessagePtr msg = NewMsg(static_cast<uint8_t>(code));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->GetDescriptor()->name(), kNames[code]);
    EXPECT_EQ(TypeCode(*msg), code);
    // NewMsg always returns an empty message, which serializes to zero bytes.
    EXPECT_EQ(msg->ByteSizeLong(), 0u);  // empty
  }
  EXPECT_EQ(TypeCodeOf<mmoproto::Version>(), 0);
  EXPECT_EQ(TypeCodeOf<mmoproto::Ping>(), 4);
  EXPECT_EQ(TypeCodeOf<mmoproto::User>(), 9);
  EXPECT_EQ(TypeCodeOf<mmoproto::Location>(), 15);
  EXPECT_EQ(TypeCodeOf<mmoproto::Drop>(), 20);
}

TEST(TypeCodes, CodesAbove20HaveNoMessage) {
  // 21 is the first code after the last kind. 128 and 255 cover type bytes with the high bit set.
  for (int code : {21, 22, 128, 255}) {
    EXPECT_EQ(NewMsg(static_cast<uint8_t>(code)), nullptr) << code;
  }
}

TEST(Message, AsChecksTheKind) {
  MessagePtr user = NewMsg(9);
  EXPECT_NE(As<mmoproto::User>(user.get()), nullptr);
  EXPECT_EQ(As<mmoproto::Npc>(user.get()), nullptr);
  // A null input yields null rather than a failed cast.
  EXPECT_EQ(As<mmoproto::User>(static_cast<Message*>(nullptr)), nullptr);
}

TEST(Message, TextFormIsOneLine) {
  mmoproto::User user;
  user.set_hp(5);
  user.add_inv()->set_name("axe");
  std::string text = TextForm(&user);
  EXPECT_NE(text.find("User"), std::string::npos) << text;
  EXPECT_NE(text.find("hp: 5"), std::string::npos) << text;
  EXPECT_NE(text.find("axe"), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  // A null message is printed as "<nil>".
  EXPECT_EQ(TextForm(nullptr), "<nil>");
}

}  // namespace
}  // namespace mmo
