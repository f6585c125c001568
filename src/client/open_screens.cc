/*
 * Runs the pre-game screens as loops that take one item per pass and hand a key to the focused
 * Input. The widget's result is acted on as submit, cancel or a focus step. Login and Register
 * share RunAccountScreen and differ only in fields, labels, log texts and submit function. In an
 * account screen a User message from the inbox means success. Any other message is logged as
 * failure, and the screen stays open.
 */
#include "client/open_screens.h"

#include <memory>
#include <vector>

#include "client/login.h"
#include "client/screen_pass.h"
#include "ui/term.h"
#include "ui/widget.h"
#include "util/utf8.h"

namespace mmo {

namespace {

using ui::Input;

// A fixed text at column x, row y, placed with the screen width at drawing time.
struct Label {
  int x, y;
  const char32_t* text;
};

// Moves `focus` by a Handle result of 1 or -1 when it stays in [0, count).
void MoveFocus(int result, int count, int* focus) {
  // Example: with focus 1 of 2 and result 1, next is 2, which is out of range, so focus stays 1.
  // Results other than 1 and -1 never move it.
  int next = *focus + result;
  if ((result == 1 || result == -1) && next >= 0 && next < count) *focus = next;
}

void DrawFields(Context& ctx, std::vector<std::unique_ptr<Input>>& fields, int focus) {
  const int width = ctx.screen.Width();
  ctx.screen.SetCursor(-1, -1);
  for (size_t i = 0; i < fields.size(); ++i) {
    fields[i]->Draw(width, static_cast<int>(i) == focus);
  }
  ctx.messageLog.drawMsgs();
  ctx.screen.Present();
}

// What distinguishes the login screen from the register screen.
struct AccountScreen {
  std::vector<std::unique_ptr<Input>> fields;  // text fields, then OK and Cancel
  std::vector<Label> labels;
  // Log texts for a User reply and for any other message.
  const char* success;
  const char* failure;
  // Starts the exchange with the fields' texts.
  void (*submit)(Context&, const std::vector<std::unique_ptr<Input>>&, account::Challenge&);
};

void DrawLabels(Context& ctx, const std::vector<Label>& labels) {
  for (const Label& label : labels) {
    ui::WriteString(ctx.screen, static_cast<long>(label.y) * ctx.screen.Width() + label.x,
                    label.text, ui::color::kDefault, ui::color::kDefault);
  }
}

bool RunAccountScreen(Context& ctx, AccountScreen& screen, account::Challenge& challenge) {
  const int count = static_cast<int>(screen.fields.size());
  // The last field is Cancel. Submit while it has focus leaves with false, and no exchange is
  // started.
  const int cancel = count - 1;
  int focus = 0;
  // Show the screen at once, before the first wait for input.
  DrawLabels(ctx, screen.labels);
  DrawFields(ctx, screen.fields, focus);
  while (!ctx.quitting) {
    // The inbox is read too, so a server reply is handled between keystrokes.
    PassItem item = TakeOne(ctx, /*read_inbox=*/true);
    if (item.event && item.event->type == ui::Event::kKey) {
      int result = screen.fields[static_cast<size_t>(focus)]->Handle(*item.event);
      if (result == ui::Widget::kSubmit) {
        if (focus == cancel) return false;
        // Submit on any other field, text fields included, sends the request. The answer arrives
        // later as an inbox message on a following pass.
        screen.submit(ctx, screen.fields, challenge);
      } else if (result == ui::Widget::kCancel) {
        // kCancel from any field ends the whole program, not only this screen; the loop then exits
        // through quitting.
        ctx.quitting = true;
      } else {
        MoveFocus(result, count, &focus);
      }
    } else if (item.message != nullptr) {
      if (auto* user = As<mmoproto::User>(item.message.get())) {
        ctx.messageLog.addMsg(screen.success);
        ctx.messageLog.drawMsgs();
        ctx.screen.Present();
        // The record's username is replaced by the text typed in the first field.
        ctx.player = TakeUser(std::move(*user));
        ctx.player->fields.set_username(EncodeUtf8(screen.fields[0]->Runes()));
        return true;
      }
      ctx.messageLog.addMsg(screen.failure);
    }
    // The labels are repainted on every pass, so a resize never loses them.
    DrawLabels(ctx, screen.labels);
    DrawFields(ctx, screen.fields, focus);
  }
  return false;
}

std::unique_ptr<Input> Field(Context& ctx, int x, int y, int width, bool pw) {
  return std::make_unique<Input>(ctx.screen, U"", x, y, width, /*editable=*/true, pw);
}

std::unique_ptr<Input> Button(Context& ctx, const char32_t* text, int x, int y, int width) {
  return std::make_unique<Input>(ctx.screen, text, x, y, width, /*editable=*/false, false);
}

}  // namespace

bool loginScreen(Context& ctx, account::Challenge& challenge) {
  ctx.screen.Clear();
  // The middle column at entry. A later resize does not move the fields.
  const int h = ctx.screen.Width() / 2;
  AccountScreen screen;
  screen.fields.push_back(Field(ctx, h - 13, 3, 20, false));
  screen.fields.push_back(Field(ctx, h - 13, 5, 32, true));
  // The button widths 2 and 6 equal the lengths of "OK" and "Cancel".
  screen.fields.push_back(Button(ctx, U"OK", h - 5, 7, 2));
  screen.fields.push_back(Button(ctx, U"Cancel", h + 1, 7, 6));
  screen.labels = {{h - 19, 3, U"User:"}, {h - 19, 5, U"Pass:"}};
  screen.success = "Auth succeeded.";
  screen.failure = "Auth failed.";
  screen.submit = [](Context& c, const std::vector<std::unique_ptr<Input>>& f,
                     account::Challenge& ch) { doLogin(c, f[0]->Text, f[1]->Text, ch); };
  return RunAccountScreen(ctx, screen, challenge);
}

bool registerScreen(Context& ctx, account::Challenge& challenge) {
  ctx.screen.Clear();
  const int h = ctx.screen.Width() / 2;
  AccountScreen screen;
  screen.fields.push_back(Field(ctx, h - 8, 3, 20, false));
  screen.fields.push_back(Field(ctx, h - 8, 5, 32, true));
  screen.fields.push_back(Field(ctx, h - 8, 7, 32, true));
  screen.fields.push_back(Button(ctx, U"OK", h - 5, 9, 2));
  screen.fields.push_back(Button(ctx, U"Cancel", h + 1, 9, 6));
  screen.labels = {{h - 23, 3, U"User:"}, {h - 23, 5, U"Pass:"}, {h - 23, 7, U"Register Pass:"}};
  screen.success = "Register succeeded.";
  screen.failure = "Register failed.";
  screen.submit = [](Context& c, const std::vector<std::unique_ptr<Input>>& f,
                     account::Challenge& ch) {
    doRegister(c, f[0]->Text, f[1]->Text, f[2]->Text, ch);
  };
  return RunAccountScreen(ctx, screen, challenge);
}

bool openScreen(Context& ctx, account::Challenge& challenge) {
  ctx.screen.Clear();
  const int h = ctx.screen.Width() / 2;
  std::vector<std::unique_ptr<Input>> fields;
  fields.push_back(Button(ctx, U"Login", h - 8, 3, 5));
  fields.push_back(Button(ctx, U"Register", h - 8, 5, 8));
  int focus = 0;
  DrawFields(ctx, fields, focus);  // show the screen at once
  while (!ctx.quitting) {
    PassItem item = TakeOne(ctx, /*read_inbox=*/false);
    if (item.event && item.event->type == ui::Event::kKey) {
      int result = fields[static_cast<size_t>(focus)]->Handle(*item.event);
      if (result == ui::Widget::kSubmit) {
        // Focus 0 is Login and focus 1 is Register.
        bool accepted =
            focus == 0 ? loginScreen(ctx, challenge) : registerScreen(ctx, challenge);
        if (accepted) return true;
        // The account screen returned false, by Cancel or quitting. The opening screen is wiped
        // and redrawn at the end of this pass.
        ctx.screen.Clear();
      } else if (result == ui::Widget::kCancel) {
        ctx.quitting = true;
      } else {
        MoveFocus(result, static_cast<int>(fields.size()), &focus);
      }
    }
    DrawFields(ctx, fields, focus);
  }
  return false;
}

}  // namespace mmo
