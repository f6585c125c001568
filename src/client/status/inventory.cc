/*
 * Completes the player's item records. InitInv walks the inventory and then the worn items, lets
 * the local database fill each record it can, and queues the ids of the rest in Request messages.
 * ListText and TextForm serve only the error log.
 */
#include "client/status/inventory.h"

#include <string>

#include "protocol/message.h"

namespace mmo {
namespace {

// The records as "[a b c]", each in its one-line text form.
std::string ListText(const std::vector<ItemPtr>& items) {
  std::string text = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ' ';
    text += TextForm(items[i].get());
  }
  text += ']';
  return text;
}

mmoproto::Request NewItemRequest() {
  mmoproto::Request request;
  // kRequestIds is also the largest batch that is ever sent.
  request.mutable_item_ids()->Reserve(kRequestIds);
  return request;
}

}  // namespace

std::vector<ItemPtr> EquipSlice(const User& user) {
  std::vector<ItemPtr> worn;
  worn.reserve(Equipment::kSlots);
  if (user.equip == nullptr) return worn;
  for (const ItemPtr& item : user.equip->slots) {
    if (item != nullptr) worn.push_back(item);
  }
  return worn;
}

void InitInv(Context& ctx) {
  const User& player = *ctx.player;
  std::vector<ItemPtr> items = player.inv;
  const std::vector<ItemPtr> worn = EquipSlice(player);
  items.insert(items.end(), worn.begin(), worn.end());

  mmoproto::Request request = NewItemRequest();
  for (const ItemPtr& item : items) {
    if (item == nullptr || item->id().empty()) {
      // The whole list is logged with the bad record, so the log shows where it sat.
      MMO_LOGF(ctx.log.error, "Nil item %s found, slice: %s\n", TextForm(item.get()).c_str(),
               ListText(items).c_str());
      continue;
    }
    if (ctx.localDb != nullptr && ctx.localDb->LoadItem(item.get())) continue;
    if (ctx.itemCache.contains(item->id())) continue;

    // Registering before sending also keeps a duplicate id later in the same call from being
    // queued twice.
    ctx.itemCache.emplace(item->id(), item);
    request.add_item_ids(item->id());
    // A full batch goes out at once and a fresh one starts; 32 missing ids give requests of 15, 15
    // and 2.
    if (request.item_ids_size() == kRequestIds) {
      ctx.Send(request);
      request = NewItemRequest();
    }
  }
  if (request.item_ids_size() > 0) ctx.Send(request);
}

}  // namespace mmo
