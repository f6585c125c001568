/*
 * Draws a row of tabs and one-line input fields into a shared Screen's back buffer through the
 * term.h writers, using cell index row * width + column. TabView spreads the tab titles over one
 * row, highlights the selected one when focused, and passes drawing and other keys to the selected
 * tab. Input shows its text plain or masked, pads the field with blanks, and turns keys into
 * result codes.
 */
#include "ui/widget.h"

#include <algorithm>

#include "ui/term.h"

namespace mmo::ui {

namespace {
// The tab row is always laid out in this many columns.
constexpr int kTabRowWidth = 31;
}  // namespace

TabView::TabView(Screen& screen, std::vector<Tab> tabs, int x, int y, int width, int height)
    : Tabs(std::move(tabs)), X(x), Y(y), Width(width), Height(height), screen_(screen) {}

bool TabView::HasSelection() const { return I >= 0 && static_cast<size_t>(I) < Tabs.size(); }

void TabView::Clear() {
  const long width = screen_.Width();
  for (int row = Y; row < Y + Height; ++row) {
    // Each row of the rectangle is blanked in default colours, using the screen's current width.
    WriteBlanks(screen_, row * width + X, Width, color::kDefault, color::kDefault);
  }
}

void TabView::Draw(int width, bool focused) {
  if (Tabs.empty()) return;
  // Integer division: 3 tabs get 10 columns each, covering 30 of the 31. With more than 31 tabs
  // the width is 0 and no title is drawn.
  const int tab_width = kTabRowWidth / static_cast<int>(Tabs.size());
  const long row_start = static_cast<long>(Y) * width + X;
  for (size_t i = 0; i < Tabs.size(); ++i) {
    // A tab is shown reversed only while the view has focus, so an unfocused view looks the same
    // whichever tab is selected.
    const bool highlighted = focused && static_cast<int>(i) == I;
    const uint16_t colour = highlighted ? color::kReverse : color::kDefault;
    WriteCentered(screen_, row_start + static_cast<long>(i) * tab_width, Tabs[i].Title, tab_width,
                  colour, colour);
  }
  if (HasSelection()) Tabs[static_cast<size_t>(I)].Draw(width, focused);
}

int TabView::Handle(const Event& ev) {
  const int count = static_cast<int>(Tabs.size());
  if (count > 0 && (ev.key == key::kArrowRight || ev.key == key::kArrowLeft)) {
    if (I < 0 || I >= count) I = 0;
    if (ev.key == key::kArrowRight) {
      I = I + 1 == count ? 0 : I + 1;
    } else {
      I = I == 0 ? count - 1 : I - 1;
    }
    // Blanking the rectangle keeps the old tab's content from showing through the new one.
    Clear();
    return kStay;
  }
  // Without a valid selection, every other key is swallowed as kStay.
  return HasSelection() ? Tabs[static_cast<size_t>(I)].Handle(ev) : kStay;
}

std::u32string TabView::Runes() const {
  return HasSelection() ? Tabs[static_cast<size_t>(I)].Title : std::u32string();
}

Input::Input(Screen& screen, std::u32string text, int x, int y, int width, bool editable, bool pw)
    : Text(std::move(text)),
      X(x),
      Y(y),
      Width(width),
      Editable(editable),
      Pw(pw),
      screen_(screen) {}

void Input::Draw(int width, bool focused) {
  const long index = static_cast<long>(Y) * width + X;
  const long field = std::max(Width, 0);
  const long shown = std::min(static_cast<long>(Text.size()), field);
  const uint16_t colour = focused ? color::kReverse : color::kDefault;
  // The cursor goes just after the whole text, even when the text is longer than the field.
  if (focused) screen_.SetCursor(X + static_cast<int>(Text.size()), Y);
  const std::u32string_view visible =
      std::u32string_view(Text).substr(0, static_cast<size_t>(shown));
  if (Pw) {
    WritePassw(screen_, index, visible, colour, colour);
  } else {
    WriteString(screen_, index, visible, colour, colour);
  }
  // Pads the rest of the field. With Width 8 and 3 characters, 5 blanks follow.
  WriteBlanks(screen_, index + shown, field - shown, colour, colour);
}

bool Input::HasRoom() const { return static_cast<long>(Text.size()) < Width; }

int Input::Handle(const Event& ev) {
  // A printable key carries its code point in ch. When the field is full it falls through to the
  // switch, where key 0 gives kStay.
  if (Editable && ev.ch != 0 && HasRoom()) {
    Text.push_back(ev.ch);
    return kStay;
  }
  switch (ev.key) {
    case key::kEnter:
      return kSubmit;
    case key::kEsc:
      return kCancel;
    case key::kArrowDown:
      return kNext;
    case key::kArrowUp:
      return kPrevious;
    case key::kBackspace:
    case key::kBackspace2:
      if (Editable && !Text.empty()) Text.pop_back();
      return kStay;
    // Space arrives as a special key with ch 0, so it is appended here, again only while there is
    // room.
    case key::kSpace:
      if (Editable && HasRoom()) Text.push_back(U' ');
      return kStay;
    default:
      return kStay;
  }
}

}  // namespace mmo::ui
