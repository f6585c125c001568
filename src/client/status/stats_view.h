// statsView: the stats tab of the status bar. Shows each of ctx.player's
// six skills as its level, the experience gathered toward the next level
// and the experience that level needs, one line each from row Y. It has no
// state and ignores every key.

#ifndef MMO_CLIENT_STATUS_STATS_VIEW_H_
#define MMO_CLIENT_STATUS_STATS_VIEW_H_

#include <string>

#include "client/context.h"
#include "ui/widget.h"

namespace mmo {

class statsView final : public ui::Widget {
 public:
  // REQUIRES: ctx outlives the view; ctx.player is never null.
  statsView(Context& ctx, int x, int y);

  void Clear() override {}
  void Draw(int width, bool focused) override;
  int Handle(const ui::Event&) override { return kStay; }
  std::u32string Runes() const override { return {}; }

  int X, Y;

 private:
  Context& ctx_;
};

}  // namespace mmo

#endif  // MMO_CLIENT_STATUS_STATS_VIEW_H_
