/*
 * Maps item rarity to a foreground colour; rarity 1 and unknown values fall to white.
 */
#include "client/status/colors.h"

#include "ui/screen.h"

namespace mmo {

uint16_t ItemColor(const mmoproto::Item& item) {
  switch (item.rarity()) {
    case 0:
      return ui::color::kBlack | ui::color::kBold;
    case 2:
      return ui::color::kGreen;
    case 3:
      return ui::color::kBlue;
    case 4:
      return ui::color::kRed;
    default:
      return ui::color::kWhite;
  }
}

}  // namespace mmo
