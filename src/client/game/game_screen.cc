/*
 * Runs the in-game screen. FirstWait blocks until the opening Location arrives, then each LoopPass
 * call takes one put-back message, key or inbox message, hands messages to their handlers through
 * Dispatch, and redraws. Frames written during a pass, the keep-alive Ping among them, leave with
 * the single Flush at its end. The loop ends on quitting, on a Logout from the server, on cancel
 * before any connection, or on a failed flush.
 */
#include "client/game/game_screen.h"

#include "client/game/handlers.h"
#include "client/game/location.h"
#include "client/screen_pass.h"
#include "protocol/merge.h"
#include "ui/term.h"
#include "util/utf8.h"

namespace mmo {

namespace {

// Sends the chat line's text, when there is one and a connection.
void SendChat(GameState& state) {
  Context& ctx = state.ctx;
  const std::u32string text = state.chat.Runes();
  // Nothing is sent or cleared when the line is empty or the reader has stopped, so the text stays
  // for another try.
  if (text.empty() || !ctx.server.connected()) return;
  ctx.messageLog.addChatMsg(DecodeUtf8(ctx.player->fields.username()), text);
  mmoproto::Msg msg;
  msg.set_msg(EncodeUtf8(text));
  ctx.Send(msg);
  state.chat.Clear();
  // A chat message counts as traffic, so it postpones the next keep-alive Ping.
  ctx.lastPing = ctx.Now();
}

// Handles one key. False when the game ends.
bool HandleKey(GameState& state, const ui::Event& ev) {
  Context& ctx = state.ctx;
  const int r = state.widgets[static_cast<size_t>(state.focus)]->Handle(ev);
  if (r == ui::Widget::kSubmit) {
    SendChat(state);
  } else if (r == ui::Widget::kCancel) {
    // Cancel quits at once only when no dial has ever succeeded; otherwise it asks the server to
    // log out, and the game ends when the server's Logout arrives.
    if (!ctx.server.HasWriter()) {
      ctx.quitting = true;
      return false;
    }
    ctx.Send(mmoproto::Logout());
  } else if (state.focus == 2 && r == ui::Widget::kNext) {
    state.focus = 0;
  } else if (state.focus == 0 && r == ui::Widget::kPrevious) {
    state.focus = 2;
  } else {
    // Focus wraps between 0 and 2; any other result is added to focus as it stands.
    state.focus += r;
  }
  return true;
}

// The next message: those put back by the location loading come first.
PassItem TakeItem(GameState& state) {
  if (!state.deferred.empty()) {
    PassItem item;
    item.message = std::move(state.deferred.front());
    state.deferred.pop_front();
    return item;
  }
  return TakeOne(state.ctx, /*read_inbox=*/true);
}

void Redraw(GameState& state, int width, int height) {
  Context& ctx = state.ctx;
  // The chat line follows the terminal's size.
  state.chat.Y = height - 1;
  state.chat.Width = width - 1;
  ctx.screen.SetCursor(-1, -1);
  for (size_t i = 0; i < state.widgets.size(); ++i) {
    state.widgets[i]->Draw(width, static_cast<int>(i) == state.focus);
  }
  ctx.messageLog.drawMsgs();
  ctx.screen.Present();
}

}  // namespace

bool Dispatch(GameState& state, Message& msg) {
  if (auto* m = As<mmoproto::Location>(&msg)) {
    HandleLocation(state, *m);
  } else if (auto* u = As<mmoproto::User>(&msg)) {
    HandleUser(state, *u);
  } else if (auto* n = As<mmoproto::Npc>(&msg)) {
    HandleNpc(state, *n);
  } else if (auto* mv = As<mmoproto::Move>(&msg)) {
    HandleMove(state, *mv);
  } else if (auto* l = As<mmoproto::Loot>(&msg)) {
    HandleLoot(state, *l);
  } else if (auto* g = As<mmoproto::Msg>(&msg)) {
    HandleMsg(state, *g);
  } else if (auto* o = As<mmoproto::Logout>(&msg)) {
    return HandleLogout(state, *o);
  } else if (auto* d = As<mmoproto::Damage>(&msg)) {
    HandleDamage(state, *d);
  } else if (auto* i = As<mmoproto::Item>(&msg)) {
    HandleItem(state, *i);
  } else if (auto* v = As<mmoproto::Delivery>(&msg)) {
    HandleDelivery(state, *v);
  }
  // Only a Logout can end the game; every other message, including one of an unlisted type,
  // returns false.
  return false;
}

bool FirstWait(GameState& state) {
  Context& ctx = state.ctx;
  for (;;) {
    MessagePtr msg = ctx.server.NextMessage();
    if (msg == nullptr) return false;  // quitting, or the connection ended
    if (auto* user = As<mmoproto::User>(msg.get())) {
      // User updates that arrive before the first Location are merged into the player, and the
      // wait goes on.
      UserPtr update = TakeUser(std::move(*user));
      UpdateUser(*ctx.player, *update);
      continue;
    }
    auto* location = As<mmoproto::Location>(msg.get());
    if (location == nullptr) {
      // Any other message in place of the first Location is fatal.
      ctx.log.error.Fatal("Expected Location msg, got: " + TextForm(msg.get()));
    }
    LoadedLocation loaded = loadLocation(state, *location);
    state.npcs->map = std::move(loaded.npcs);
    state.users = std::move(loaded.users);
    state.templates = std::move(loaded.templates);
    if (state.templates.empty()) ctx.log.error.Fatal("Recieved parent slice of length 0.");
    return true;
  }
}

bool LoopPass(GameState& state) {
  Context& ctx = state.ctx;
  if (ctx.quitting) return false;
  const int width = ctx.screen.Width();
  const int height = ctx.screen.Height();
  // The prompt goes at the start of the last row, computed as a long: an 80-by-24 screen puts it
  // at cell 23 * 80 = 1840.
  ui::WriteString(ctx.screen, static_cast<long>(height - 1) * width, U">", ui::color::kDefault,
                  ui::color::kDefault);

  PassItem item = TakeItem(state);
  if (item.event) {
    // Only key events are handled; other events lead only to a redraw.
    if (item.event->type == ui::Event::kKey && !HandleKey(state, *item.event)) return false;
  } else if (item.message != nullptr) {
    if (Dispatch(state, *item.message)) {
      ctx.quitting = true;
      return false;
    }
  }

  // The Ping is only written here; the Flush after the redraw sends it.
  if (ctx.Now() - ctx.lastPing >= kKeepAlive) {
    ctx.server.WriteUnflushed(mmoproto::Ping());
    ctx.lastPing = ctx.Now();
  }
  Redraw(state, width, height);
  Status s = ctx.server.Flush();
  // A failed flush is logged and ends the loop.
  if (!s.ok()) {
    ctx.log.error.Print(s.ToString());
    return false;
  }
  return true;
}

void chatScreen(Context& ctx) {
  ctx.screen.Clear();
  // The keep-alive clock starts when the screen opens.
  ctx.lastPing = ctx.Now();
  GameState state(ctx);
  if (!FirstWait(state)) return;
  Redraw(state, ctx.screen.Width(), ctx.screen.Height());  // show the map at once
  while (LoopPass(state)) {
  }
}

}  // namespace mmo
