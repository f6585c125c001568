// Display colours of NPCs and items (foreground values of ui::color; the
// background is black wherever they are used).

#ifndef MMO_CLIENT_STATUS_COLORS_H_
#define MMO_CLIENT_STATUS_COLORS_H_

#include <cstdint>

#include "mmoproto.pb.h"
#include "ui/screen.h"

namespace mmo {

// An NPC by its rarity: 1 bold green, 2 bold blue, 3 bold red, else white.
// Inline: the map calls it for every NPC it draws.
inline uint16_t Color(const mmoproto::Npc& npc) {
  switch (npc.rarity()) {
    case 1:
      return ui::color::kGreen | ui::color::kBold;
    case 2:
      return ui::color::kBlue | ui::color::kBold;
    case 3:
      return ui::color::kRed | ui::color::kBold;
    default:
      return ui::color::kWhite;
  }
}

// An item by its rarity: 0 bold black, 1 white, 2 green, 3 blue, 4 red,
// else white.
uint16_t ItemColor(const mmoproto::Item& item);

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_COLORS_H_
