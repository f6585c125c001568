/*
 * Tests that InitInv gathers the ids of the player's inventory records and then the equipped ones,
 * and sends them to the server in Request messages of at most fifteen ids. Each id is sent at most
 * once, and ids already awaited are not sent again. Every record that is sent is stored in
 * ctx_.itemCache under its id. A null record or one with an empty id is logged and skipped.
 * InitInvCacheTest adds a temporary cache::Store as ctx_.localDb, and a definition found there
 * fills the record in place instead of being requested.
 */
#include "client/status/inventory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "status_fixture.h"

namespace mmo {
namespace {

class InitInvTest : public StatusTest {
 protected:
  // The ids of the next Request the client sent (empty when none was sent).
  std::vector<std::string> NextRequestIds() {
    // Next returns null both when nothing is pending and when the message is not a Request, so
    // either case yields an empty vector.
    auto request = server_.Next<mmoproto::Request>();
    if (request == nullptr) return {};
    // The requests these tests expect are all top-level ones, so none may carry parent indexes.
    EXPECT_EQ(request->parent_indexes_size(), 0);
    return {request->item_ids().begin(), request->item_ids().end()};
  }

  // Constructing server_ hands the other end of a socket pair to ctx_.server. The base fixture,
  // including ctx_, is fully built before this member.
  ServerEnd server_{ctx_};
};

// Builds count ids numbered from first, e.g. Ids(15, 5) gives item-15 through item-19.
std::vector<std::string> Ids(int first, int count) {
  std::vector<std::string> ids;
  for (int i = first; i < first + count; ++i) ids.push_back("item-" + std::to_string(i));
  return ids;
}

// Twenty ids split at the batch limit of fifteen: ids 0 to 14 go in the first request and ids 15
// to 19 in the second.
TEST_F(InitInvTest, TwentyMissingIdsGoOutAsFifteenAndFive) {
  for (const std::string& id : Ids(0, 20)) player().inv.push_back(NewItem(id, ""));
  InitInv(ctx_);
  EXPECT_EQ(NextRequestIds(), Ids(0, 15));
  EXPECT_EQ(NextRequestIds(), Ids(15, 5));
  EXPECT_FALSE(server_.Pending());
  ASSERT_EQ(ctx_.itemCache.size(), 20u);
  // The cache holds the very same shared records as the inventory, not equal copies.
  for (const ItemPtr& item : player().inv) EXPECT_EQ(ctx_.itemCache.at(item->id()), item);
}

// At exactly the limit no second, empty request may follow.
TEST_F(InitInvTest, FifteenIdsMakeExactlyOneRequest) {
  for (const std::string& id : Ids(0, 15)) player().inv.push_back(NewItem(id, ""));
  InitInv(ctx_);
  EXPECT_EQ(NextRequestIds(), Ids(0, 15));
  EXPECT_FALSE(server_.Pending());
}

TEST_F(InitInvTest, DuplicatesAreAskedForOnce) {
  ItemPtr first = NewItem("x", "");
  player().inv = {first, NewItem("y", ""), NewItem("x", "")};
  InitInv(ctx_);
  EXPECT_EQ(NextRequestIds(), (std::vector<std::string>{"x", "y"}));
  // Only the first record with a repeated id is cached; the later "x" record is neither sent nor
  // stored.
  EXPECT_EQ(ctx_.itemCache.at("x"), first);

  // Asking again while the definitions are awaited sends nothing.
  InitInv(ctx_);
  // The ids already in itemCache count as awaited.
  EXPECT_FALSE(server_.Pending());
}

// Equipment ids come after the inventory ids and follow slot order, not the order the slots were
// filled: sword, then helm, then ring.
TEST_F(InitInvTest, EquipmentFollowsTheInventoryInSlotOrder) {
  player().inv = {NewItem("bag", "")};
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::MAGICAL) = NewItem("ring", "");
  player().equip->At(mmoproto::Item::HEAD) = NewItem("helm", "");
  player().equip->At(mmoproto::Item::PRIMARY) = NewItem("sword", "");
  InitInv(ctx_);
  EXPECT_EQ(NextRequestIds(), (std::vector<std::string>{"bag", "sword", "helm", "ring"}));
}

// A null pointer and a record with an empty id each produce exactly one log line, and neither is
// sent or cached.
TEST_F(InitInvTest, NilRecordsAreLoggedAndSkipped) {
  player().inv = {nullptr, NewItem("", "nameless"), NewItem("a", "")};
  InitInv(ctx_);
  EXPECT_EQ(NextRequestIds(), std::vector<std::string>{"a"});
  EXPECT_EQ(ctx_.itemCache.size(), 1u);
  const std::string log = LogText();
  EXPECT_NE(log.find("Nil item <nil> found, slice: ["), std::string::npos) << log;
  EXPECT_NE(log.find("Nil item Item{name: \"nameless\""), std::string::npos) << log;
  int lines = 0;
  // Counts occurrences by restarting each search one character past the previous match.
  for (size_t at = log.find("Nil item"); at != std::string::npos; at = log.find("Nil item", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2) << "one line per bad record: " << log;
}

// A player without equipment and one with an empty Equipment both give an empty slice, and filled
// slots come back in slot order (TWOHAND before FEET).
TEST_F(InitInvTest, EquipSliceSkipsEmptySlots) {
  EXPECT_TRUE(EquipSlice(player()).empty());
  player().equip = std::make_shared<Equipment>();
  EXPECT_TRUE(EquipSlice(player()).empty());
  ItemPtr boots = NewItem("b", "");
  ItemPtr axe = NewItem("a", "");
  player().equip->At(mmoproto::Item::FEET) = boots;
  player().equip->At(mmoproto::Item::TWOHAND) = axe;
  EXPECT_EQ(EquipSlice(player()), (std::vector<ItemPtr>{axe, boots}));
}

// The awaited record stays alive and reachable through itemCache when an
// update replaces the inventory and the equipment before the definition
// arrives (the sanitizer build checks for a use after free).
TEST_F(InitInvTest, AwaitedRecordOutlivesAReplacedInventory) {
  player().inv = {NewItem("x", "")};
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::HEAD) = NewItem("h", "");
  InitInv(ctx_);
  EXPECT_EQ(NextRequestIds(), (std::vector<std::string>{"x", "h"}));

  player().inv = {NewItem("z", "")};
  player().equip = nullptr;

  // A delivery completes the records waiting under their ids.
  for (const char* id : {"x", "h"}) {
    ItemPtr waiting = ctx_.itemCache.at(id);
    // A count of 2 shows that the replaced inventory and equipment no longer share the record.
    EXPECT_EQ(waiting.use_count(), 2);  // itemCache and this copy
    waiting->set_name(std::string("definition of ") + id);
    waiting->set_quantity(3);
    EXPECT_EQ(waiting->name(), std::string("definition of ") + id);
    // Erasing the entry ends the wait the way a delivery would.
    ctx_.itemCache.erase(id);
  }
  EXPECT_EQ(player().inv[0]->id(), "z");
}

class InitInvCacheTest : public InitInvTest {
 protected:
  InitInvCacheTest() {
    std::string dir = ::testing::TempDir() + "status_db_XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in the buffer in place, so dir must be copied only
    // afterwards.
    EXPECT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    Status s = cache::Store::Open(dir_, loggers_.error, &store_);
    EXPECT_TRUE(s.ok()) << s.ToString();
    ctx_.localDb = store_.get();
  }
  ~InitInvCacheTest() override {
    // The pointer is cleared before the store it points to is destroyed.
    ctx_.localDb = nullptr;
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  std::unique_ptr<cache::Store> store_;
};

// A stored definition fills the name and pow of every record with that id, whether carried or
// worn. Each record keeps its own quantity (2, not the stored 5). The filled id is never put in
// itemCache, and only "missing" is requested.
TEST_F(InitInvCacheTest, CachedDefinitionsAreNotRequested) {
  mmoproto::Item definition;
  definition.set_id("cached");
  definition.set_name("Cached sword");
  definition.set_pow(9);
  definition.set_quantity(5);
  ASSERT_TRUE(store_->SaveItem(&definition));

  ItemPtr first = NewItem("cached", "");
  first->set_quantity(2);
  ItemPtr worn = NewItem("cached", "");
  player().inv = {first, NewItem("missing", "")};
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::PRIMARY) = worn;
  InitInv(ctx_);

  EXPECT_EQ(NextRequestIds(), std::vector<std::string>{"missing"});
  EXPECT_FALSE(server_.Pending());
  EXPECT_EQ(first->name(), "Cached sword");
  EXPECT_EQ(first->pow(), 9);
  EXPECT_EQ(first->quantity(), 2);
  EXPECT_EQ(worn->name(), "Cached sword");
  EXPECT_FALSE(ctx_.itemCache.contains("cached"));
}

}  // namespace
}  // namespace mmo
