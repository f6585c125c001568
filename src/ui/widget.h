// The contract of every screen element, and the tab pair.
//
// A screen keeps its elements in a fixed order with exactly one focused,
// and on every pass hands a key event to the focused element's Handle(),
// acts on the result code, then calls Draw() on every element. Draw()
// only writes cells into the back buffer (never clears, never flushes);
// an element drawn focused places the terminal cursor on a cell of its own.

#ifndef MMO_UI_WIDGET_H_
#define MMO_UI_WIDGET_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/screen.h"

namespace mmo::ui {

class Widget {
 public:
  // Result codes of Handle().
  static constexpr int kStay = 0;
  static constexpr int kNext = 1;
  static constexpr int kPrevious = -1;
  static constexpr int kSubmit = 2;
  static constexpr int kCancel = -2;

  virtual ~Widget() = default;
  // Resets the element (what that means is each element's own).
  virtual void Clear() = 0;
  // Draws the element for a terminal `width` cells wide.
  virtual void Draw(int width, bool focused) = 0;
  // Reacts to a key event. REQUIRES: ev.type == Event::kKey.
  virtual int Handle(const Event& ev) = 0;
  // The element's text.
  virtual std::u32string Runes() const = 0;
};

// A tab: a title and the content widget. Clear, Draw, Handle and Runes
// forward to the content unchanged. REQUIRES: content != nullptr.
struct Tab final : public Widget {
  Tab(std::u32string title, std::unique_ptr<Widget> content)
      : Title(std::move(title)), Content(std::move(content)) {}

  void Clear() override { Content->Clear(); }
  void Draw(int width, bool focused) override { Content->Draw(width, focused); }
  int Handle(const Event& ev) override { return Content->Handle(ev); }
  std::u32string Runes() const override { return Content->Runes(); }

  std::u32string Title;
  std::unique_ptr<Widget> Content;
};

// Tabs side by side in one row of 31 columns, with the selected tab's
// content below. Arrow left and right switch tabs (wrapping) and clear the
// view's rectangle; other keys go to the selected tab.
class TabView final : public Widget {
 public:
  // REQUIRES: !tabs.empty(); `screen` outlives the view.
  TabView(Screen& screen, std::vector<Tab> tabs, int x, int y, int width, int height);

  void Clear() override;
  void Draw(int width, bool focused) override;
  int Handle(const Event& ev) override;
  std::u32string Runes() const override;  // the selected tab's title

  std::vector<Tab> Tabs;
  int X, Y, Width, Height;
  int I = 0;  // selected tab

 private:
  // I names a tab (a view whose I was set out of range draws no content,
  // passes no keys on and has no title).
  bool HasSelection() const;

  Screen& screen_;
};

// A one-line field: editable (a text field, optionally masked) or fixed
// (a button). Typing appends at the end; Backspace removes the last
// character; there is no cursor inside the text.
class Input final : public Widget {
 public:
  // REQUIRES: `screen` outlives the field.
  Input(Screen& screen, std::u32string text, int x, int y, int width, bool editable, bool pw);

  void Clear() override { Text.clear(); }
  void Draw(int width, bool focused) override;
  int Handle(const Event& ev) override;
  std::u32string Runes() const override { return Text; }

  std::u32string Text;
  int X, Y, Width;
  bool Editable, Pw;

 private:
  bool HasRoom() const;  // Text is shorter than Width

  Screen& screen_;
};

}  // namespace mmo::ui

#endif  // MMO_UI_WIDGET_H_
