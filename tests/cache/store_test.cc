/*
 * Exercises the LevelDB-backed cache Store through a fixture that opens it in a fresh temporary
 * directory and logs errors to a file there. To see exactly what the store wrote, tests close it
 * and read LevelDB directly, then reopen it. Items and NPC templates are keyed by their ids. A
 * load of an absent id fails silently, while an undecodable record is logged, and in both cases
 * the output argument is left untouched.
 */
#include "cache/store.h"

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>
#include <leveldb/db.h>

#include <fstream>
#include <sstream>

#include "cache/temp_dir.h"

namespace mmo::cache {
namespace {

class StoreTest : public testing::Test {
 protected:
  // OpenLog reads temp_, so temp_ must stay declared before errors_ for the directory to exist
  // when the log is opened.
  StoreTest() : errors_(OpenLog(), "[error] ", 0) {}

  void SetUp() override { OpenStore(); }

  // Used by SetUp and again after every raw access or explicit reset, always filling store_.
  void OpenStore() { ASSERT_TRUE(Store::Open(DbDir(), errors_, &store_).ok()); }

  std::string DbDir() const { return temp_.path() + "/db"; }

  // The raw value under `key`, read with the store closed and reopened.
  std::string RawGet(const std::string& key) {
    std::string value;
    WithRawDb([&](leveldb::DB* db) {
      EXPECT_TRUE(db->Get(leveldb::ReadOptions(), key, &value).ok()) << key;
    });
    return value;
  }

  void RawPut(const std::string& key, const std::string& value) {
    WithRawDb([&](leveldb::DB* db) {
      EXPECT_TRUE(db->Put(leveldb::WriteOptions(), key, value).ok()) << key;
    });
  }

  std::string Logged() const {
    std::ifstream in(LogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static mmoproto::Item Sword(int32_t quantity) {
    mmoproto::Item item;
    // An id with an embedded zero byte checks that keys are handled as byte strings, not C
    // strings.
    item.set_id(std::string("sw\0rd", 5));
    item.set_name("Short sword");
    item.set_rarity(2);
    item.set_pow(12);
    item.set_str(-1);
    item.set_slot(mmoproto::Item::PRIMARY);
    item.set_type(mmoproto::Item::SHORTSWORD);
    // A value beyond 32 bits and the negative str check that 64-bit and signed fields round-trip.
    item.set_money(123456789012LL);
    item.set_quantity(quantity);
    return item;
  }

  static mmoproto::NpcParent Rat(int32_t lvl) {
    mmoproto::NpcParent parent;
    parent.set_id("tmpl-rat");
    parent.set_name("Rat");
    parent.set_rune('r');
    parent.set_lvl(lvl);
    parent.set_str(3);
    return parent;
  }

  TempDir temp_;
  Logger errors_;
  std::unique_ptr<Store> store_;

 private:
  std::string LogPath() const { return temp_.path() + "/client.log"; }

  std::shared_ptr<LogFile> OpenLog() const {
    std::string error;
    std::shared_ptr<LogFile> file = LogFile::Open(LogPath(), &error);
    EXPECT_NE(file, nullptr) << error;
    return file;
  }

  template <typename Fn>
  void WithRawDb(Fn fn) {
    // The store must be closed first, because only one handle can hold the directory at a time, as
    // SecondOpenOfTheSameDirectorySaysItIsInUse shows.
    store_.reset();
    leveldb::DB* db = nullptr;
    ASSERT_TRUE(leveldb::DB::Open(leveldb::Options(), DbDir(), &db).ok());
    fn(db);
    delete db;
    // Reopening leaves the fixture as SetUp left it, so a test can keep using store_ after RawGet
    // or RawPut.
    OpenStore();
  }
};

TEST_F(StoreTest, NpcParentRoundTripSurvivesReopening) {
  ASSERT_TRUE(store_->SaveNpcParent(Rat(4)));
  store_.reset();
  OpenStore();

  mmoproto::NpcParent loaded;
  ASSERT_TRUE(store_->LoadNpcParent("tmpl-rat", &loaded));
  EXPECT_EQ(loaded.SerializeAsString(), Rat(4).SerializeAsString());
  // The raw value is the plain serialized NpcParent, with nothing wrapped around it.
  EXPECT_EQ(RawGet("tmpl-rat"), Rat(4).SerializeAsString());
  EXPECT_EQ(Logged(), "");
}

TEST_F(StoreTest, NpcParentSavedTwiceKeepsTheSecond) {
  ASSERT_TRUE(store_->SaveNpcParent(Rat(4)));
  mmoproto::NpcParent second = Rat(0);
  second.set_name("Big rat");
  ASSERT_TRUE(store_->SaveNpcParent(second));

  mmoproto::NpcParent loaded = Rat(99);
  ASSERT_TRUE(store_->LoadNpcParent("tmpl-rat", &loaded));
  EXPECT_EQ(loaded.name(), "Big rat");
  // loaded started as Rat(99), so reading lvl 0 proves the load replaced every field rather than
  // merging.
  EXPECT_EQ(loaded.lvl(), 0) << "the whole record is replaced";
}

TEST_F(StoreTest, AbsentIdsAreNotCachedAndNotLogged) {
  mmoproto::NpcParent parent = Rat(4);
  EXPECT_FALSE(store_->LoadNpcParent("never-stored", &parent));
  // On a miss the output argument keeps its earlier contents.
  EXPECT_EQ(parent.SerializeAsString(), Rat(4).SerializeAsString());

  mmoproto::Item item = Sword(3);
  item.set_id("never-stored");
  mmoproto::Item before = item;
  EXPECT_FALSE(store_->LoadItem(&item));
  EXPECT_EQ(item.SerializeAsString(), before.SerializeAsString());
  EXPECT_EQ(Logged(), "");
}

TEST_F(StoreTest, SaveItemStoresNoQuantity) {
  mmoproto::Item item = Sword(7);
  ASSERT_TRUE(store_->SaveItem(&item));
  EXPECT_EQ(item.quantity(), 7) << "restored after storing";

  std::string raw = RawGet(item.id());
  // Parsing as an unknown field set lists the raw field numbers without needing the Item schema.
  google::protobuf::UnknownFieldSet fields;
  ASSERT_TRUE(fields.ParseFromString(raw));
  ASSERT_GT(fields.field_count(), 0);
  for (int i = 0; i < fields.field_count(); ++i) {
    EXPECT_NE(fields.field(i).number(), 13) << "quantity must not be stored";
  }
  // The stored bytes equal Sword(0)'s, so the record is the item with its quantity zeroed.
  EXPECT_EQ(raw, Sword(0).SerializeAsString());
}

TEST_F(StoreTest, LoadItemCompletesTheItemAndKeepsItsQuantity) {
  mmoproto::Item definition = Sword(5);
  ASSERT_TRUE(store_->SaveItem(&definition));

  mmoproto::Item item;
  item.set_id(definition.id());
  item.set_quantity(2);
  item.set_level(77);  // Not in the definition: replaced by 0.
  ASSERT_TRUE(store_->LoadItem(&item));
  // Everything but quantity comes from the definition, so the result equals Sword(2).
  EXPECT_EQ(item.SerializeAsString(), Sword(2).SerializeAsString());
  EXPECT_EQ(Logged(), "");
}

TEST_F(StoreTest, UndecodableValuesAreLoggedAndNotCached) {
  // Bytes that parse as neither message type.
  RawPut("bad", "\xff\xff\xff");

  mmoproto::Item item;
  item.set_id("bad");
  item.set_quantity(9);
  EXPECT_FALSE(store_->LoadItem(&item));
  EXPECT_EQ(item.quantity(), 9);
  // The id "bad" appears in the log in hex.
  EXPECT_NE(Logged().find("cannot decode the cached Item 626164"), std::string::npos) << Logged();

  mmoproto::NpcParent parent;
  EXPECT_FALSE(store_->LoadNpcParent("bad", &parent));
  EXPECT_NE(Logged().find("cannot decode the cached NpcParent 626164"), std::string::npos)
      << Logged();
}

TEST_F(StoreTest, SecondOpenOfTheSameDirectorySaysItIsInUse) {
  std::unique_ptr<Store> second;
  // store_ from SetUp still holds the directory, so this second open is refused.
  Status s = Store::Open(DbDir(), errors_, &second);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.ToString(),
            "the cache directory " + DbDir() + " is in use by another running client");
  // On failure the output pointer stays null.
  EXPECT_EQ(second, nullptr);
}

TEST_F(StoreTest, OtherOpenFailuresKeepLevelDbsReason) {
  // A regular file where a directory is expected makes LevelDB fail for a reason other than the
  // lock.
  std::ofstream(temp_.path() + "/not-a-dir") << "x";
  std::unique_ptr<Store> store;
  Status s = Store::Open(temp_.path() + "/not-a-dir", errors_, &store);
  EXPECT_FALSE(s.ok());
  // rfind at position 0 tests only for a prefix, since LevelDB's own reason follows it.
  EXPECT_EQ(s.ToString().rfind("cannot open the cache directory " + temp_.path(), 0), 0u)
      << s.ToString();
}

}  // namespace
}  // namespace mmo::cache
