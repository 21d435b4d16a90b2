#include "viewer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "commands.h"
#include "crt_controller.h"
#include "events.h"
#include "machine_services.h"
#include "text_screen.h"
#include "timer.h"

namespace velkore::glidevue {
namespace {

// Keys the map leaves alone: their scan codes.
constexpr std::uint16_t kKeyHome = 0x4700;
constexpr std::uint16_t kKeyEnd = 0x4F00;
// A mouse move of more rows than this pages.
constexpr int kMouseRowsBeforePaging = 10;
// The moves of this many lines or more go at once.
constexpr int kLinesAtOnce = 3;
// A jump farther than a screen draws the page this many lines short and slides them in.
constexpr int kLinesSlidIn = 2;
constexpr std::uint8_t kNoteColour = 0x70;   // black on light grey
constexpr std::uint8_t kMatchColour = 0x30;  // black on cyan
// A note for a moment stays two seconds.
constexpr std::int64_t kNoteTicks = 36;
// Passes of searching (and reading) a search makes before it takes a key again.
constexpr int kSearchPassesAtOnce = 64;

constexpr std::array<const char*, 19> kHelp = {
    " GLIDEVUE keys",
    "",
    "   Down, Up            one line forward, back",
    "   PgDn, Space, f      a screen forward (less one line)",
    "   PgUp, b             a screen back",
    "   Home, g             the start of the text",
    "   End, G              the end of the text",
    "   /text, ?text        search forward, back; small letters match either case",
    "   n, N                search again, the same way or the other",
    "   F                   follow the end as the file grows, until a key",
    "   S                   smooth scrolling on or off",
    "   U                   smooth scrolling towards the start on or off",
    "   h, F1               these keys",
    "   mouse up, down      scroll by the rows moved",
    "   Esc, q, Enter       end the viewer, as any other key or a mouse button does",
    "",
    " Matches of the last search are shown in a colour of their own. Notes such as",
    " \"Smooth scrolling off\" stand on the bottom row for a moment.",
    " Any key goes back to the text.",
};

int RowOf(std::uint16_t packed) {
  return packed >> 8;
}

void SetScreenRows(int rows) {
  ScreenMax = static_cast<std::uint16_t>((rows - 1) << 8 | (ScreenMax & 0xFF));
  WindMax = ScreenMax;
}

void Consume(TEvent& e) {
  ClearEvent(e);
}

// The screen one row taller, so that the row below it can be written, and back.
void ExtendScreen() {
  SetScreenRows(RowOf(ScreenMax) + 2);
}
void PutScreenBack() {
  SetScreenRows(RowOf(ScreenMax));
}

int Columns() {
  return (ScreenMax & 0xFF) + 1;
}

std::string OnOff(bool on) {
  return on ? " on" : " off";
}

}  // namespace

Viewer::Viewer(Text& text, Settings settings)
    : text_(text), settings_(settings), cuts_seen_(text.Cuts()) {
  text_.Anchor(&top_);
}

int Viewer::Rows() const {
  return RowOf(ScreenMax) + 1;
}

void Viewer::WriteLineInto(Line line, int row) {
  const std::string_view text = text_.TextOf(line);
  GotoXY(1, row);
  WriteText(ShortText(text));
  ClrEol();
  if (!matcher_) return;
  const std::uint8_t colour = TextAttr;
  TextAttr = kMatchColour;
  for (std::size_t at = matcher_->Find(text); at != std::string_view::npos;
       at = matcher_->Find(text, at + matcher_->Length())) {
    GotoXY(static_cast<int>(at) + 1, row);
    WriteText(ShortText(text.substr(at, matcher_->Length())));
  }
  TextAttr = colour;
}

void Viewer::DrawPage() {
  if (!top_) top_ = text_.First();
  bottom_ = top_;
  rows_drawn_ = 0;
  Line line = top_;
  for (int row = 1; row <= Rows(); ++row) {
    if (line) {
      WriteLineInto(line, row);
      bottom_ = line;
      ++rows_drawn_;
      line = text_.Next(line);
    } else {
      GotoXY(1, row);
      ClrEol();
    }
  }
  if (prompt_forward_) {
    DrawBottomRow((*prompt_forward_ ? "/" : "?") + typed_);
  } else if (note_) {
    DrawBottomRow(*note_);
  }
}

void Viewer::Show() {
  ClrScr();
  top_ = text_.First();
  DrawPage();
  ClearEvents();
}

bool Viewer::LineGoesAtOnce(int n) {
  // Without a slide to cut short, input is not looked at in the middle of a move.
  if (n >= kLinesAtOnce || !DirectVideo || !settings_.smooth) return true;
  TEvent e;
  GetEvent(e);
  const bool waiting = e.What != EventNone;
  if (waiting) PutEvent(e);
  return waiting;
}

void Viewer::ScrollForward(int n) {
  if (n <= 0 || !text_.Next(bottom_)) return;
  // A note would move up with the rows: it stands aside for the move.
  if (note_) RedrawBottomRow();
  while (n > 0 && text_.Next(bottom_)) {
    top_ = text_.Next(top_);
    bottom_ = text_.Next(bottom_);
    --n;
    if (bottom_ == text_.Last()) n = 1;
    if (LineGoesAtOnce(n)) {
      GotoXY(1, 1);
      DeleteLine();
      WriteLineInto(bottom_, Rows());
    } else {
      SmoothLineDown(n);
    }
  }
  if (note_) DrawBottomRow(*note_);
}

void Viewer::ScrollBackward(int n) {
  if (n <= 0 || !text_.Previous(top_)) return;
  if (note_) RedrawBottomRow();
  while (n > 0) {
    const Line previous = text_.Previous(top_);
    if (!previous) break;
    top_ = previous;
    // A page the text does not fill keeps its last line, one row lower.
    if (rows_drawn_ == Rows()) {
      bottom_ = text_.Previous(bottom_);
    } else {
      ++rows_drawn_;
    }
    --n;
    if (top_ == text_.First()) n = 2;
    if (LineGoesAtOnce(n)) {
      GotoXY(1, 1);
      InsertLine();
      WriteLineInto(top_, 1);
    } else {
      SmoothLineUp(n);
    }
  }
  if (note_) DrawBottomRow(*note_);
}

template <typename Scan>
void Viewer::Slide(int k, Scan scan) {
  const int step = 1 << k;
  for (int p = 0; p < CharHeight;) {
    p = std::min<int>(p + step, CharHeight);
    WaitRetrace();
    SetPresetRowScan(static_cast<std::uint8_t>(scan(p)));
  }
}

void Viewer::SmoothLineDown(int k) {
  const int rows = Rows();
  ExtendScreen();
  WriteLineInto(bottom_, rows + 1);
  WaitRetrace();
  Slide(k, [](int p) { return p; });
  GotoXY(1, 1);
  SetPresetRowScan(0);
  DeleteLine();
  PutScreenBack();
}

void Viewer::SmoothLineUp(int k) {
  const bool slide = settings_.smooth_up;
  if (slide) {
    ExtendScreen();
    GotoXY(1, 1);
    WaitRetrace();
    SetPresetRowScan(static_cast<std::uint8_t>(CharHeight - 1));
  }
  GotoXY(1, 1);
  InsertLine();
  WriteLineInto(top_, 1);
  if (slide) {
    Slide(k, [](int p) { return CharHeight - p; });
    PutScreenBack();
  }
  GotoXY(1, 1);
}

std::optional<int> Viewer::LinesDownTo(Line target) const {
  int distance = 0;
  for (Line line = top_; line && distance < Rows(); line = text_.Next(line), ++distance) {
    if (line == target) return distance;
  }
  return std::nullopt;
}

void Viewer::MoveTopTo(Line target, bool from_below) {
  if (!target) return;
  if (const std::optional<int> down = LinesDownTo(target)) return ScrollForward(*down);
  int up = 0;
  for (Line line = top_; line && up < Rows(); line = text_.Previous(line), ++up) {
    if (line == target) return ScrollBackward(up);
  }
  Line start = target;
  int short_by = 0;
  for (; short_by < kLinesSlidIn; ++short_by) {
    const Line next = from_below ? text_.Previous(start) : text_.Next(start);
    if (!next) break;
    start = next;
  }
  top_ = start;
  DrawPage();
  // Near the end the last page is shown whole instead.
  if (rows_drawn_ < Rows() && top_ != text_.First()) {
    top_ = LastPageTop();
    DrawPage();
  } else if (from_below) {
    ScrollForward(short_by);
  } else {
    ScrollBackward(short_by);
  }
}

void Viewer::KeepToEnd() {
  const Line target = LastPageTop();
  if (const std::optional<int> down = LinesDownTo(target)) return ScrollForward(*down);
  // Far behind (a pipe that delivers fast): the last page at once, without a slide.
  top_ = target;
  DrawPage();
}

Text::Line Viewer::LastPageTop() {
  Line line = text_.Last();
  for (int i = 1; i < Rows() && line; ++i) {
    const Line previous = text_.Previous(line);
    if (!previous) break;
    line = previous;
  }
  return line;
}

void Viewer::GoToStart() {
  MoveTopTo(text_.First(), false);
}

void Viewer::GoToEnd() {
  // A pipe's end is not known before it is read: the screen keeps to the end meanwhile.
  if (!text_.ReachEnd(Rows() + kLinesSlidIn)) {
    stick_ = Stick::kUntilRead;
    Note("Reading to the end of the text (a key stops)", false);
  }
  MoveTopTo(LastPageTop(), true);
}

void Viewer::Follow() {
  text_.ReachEnd(Rows() + kLinesSlidIn);
  text_.Follow(true);
  stick_ = Stick::kFollowing;
  reading_ = true;
  MoveTopTo(LastPageTop(), true);
  Note("Following the end of the text (a key stops)");
}

void Viewer::DrawBottomRow(std::string_view text) {
  const std::uint8_t colour = TextAttr;
  TextAttr = kNoteColour;
  GotoXY(1, Rows());
  WriteText(ShortText(text.substr(0, static_cast<std::size_t>(Columns()))));
  ClrEol();
  TextAttr = colour;
}

void Viewer::RedrawBottomRow() {
  Line line = top_;
  for (int row = 1; row < Rows() && line; ++row) line = text_.Next(line);
  if (line) {
    WriteLineInto(line, Rows());
  } else {
    GotoXY(1, Rows());
    ClrEol();
  }
}

void Viewer::Note(std::string_view text, bool for_a_moment) {
  note_ = std::string(text);
  note_ends_.reset();
  if (for_a_moment) note_ends_ = machine::timer::RunningTicks() + kNoteTicks;
  if (!help_shown_ && !prompt_forward_) DrawBottomRow(*note_);
}

void Viewer::ClearNote() {
  if (!note_) return;
  note_.reset();
  note_ends_.reset();
  if (!help_shown_ && !prompt_forward_) RedrawBottomRow();
}

void Viewer::OpenPrompt(bool forward) {
  ClearNote();
  prompt_forward_ = forward;
  typed_.clear();
  DrawBottomRow(forward ? "/" : "?");
  RestoreCursorShape();
  GotoXY(2, Rows());
  SyncCursor();
}

void Viewer::ClosePrompt() {
  prompt_forward_.reset();
  HideCursor();
  RedrawBottomRow();
}

void Viewer::HandlePrompt(TEvent& e) {
  const bool forward = *prompt_forward_;
  if (e.What == EventCommand) {
    switch (e.Message.Command) {
      case kCommandEnter:
        ClosePrompt();
        // An empty text searches again for the last one, the way just asked.
        if (!typed_.empty()) matcher_.emplace(typed_);
        search_forward_ = forward;
        if (matcher_) {
          DrawPage();
          StartSearch(forward);
        }
        break;
      case kCommandEscape:
        ClosePrompt();
        break;
      case command::kBackspace:
        if (typed_.empty()) {
          ClosePrompt();
          break;
        }
        typed_.pop_back();
        break;
      default:
        break;
    }
  } else if ((e.What & EventKey) && e.Keyboard.Key >= 0x20 && e.Keyboard.Key <= 0xFF &&
             static_cast<int>(typed_.size()) < Columns() - 2) {
    typed_ += static_cast<char>(e.Keyboard.Key);
  }
  Consume(e);  // the mouse, too, waits for the prompt
  if (prompt_forward_) {
    DrawBottomRow((forward ? "/" : "?") + typed_);
    GotoXY(static_cast<int>(typed_.size()) + 2, Rows());
    SyncCursor();
  }
}

void Viewer::StartSearch(bool forward) {
  ClearNote();
  // From the line the last search found while it is on the page, so that the next search
  // goes past it; else from the first row.
  Line from = top_;
  for (Line line = top_; line && match_; line = text_.Next(line)) {
    if (line == match_) from = match_;
    if (line == bottom_) break;
  }
  if (!from) {
    Note("Not found: " + matcher_->typed());
    return;
  }
  search_.emplace(text_, *matcher_, forward, from);
  // A search through a few megabytes ends before the next key is taken; a longer one
  // goes on between keys.
  for (int pass = 0; pass < kSearchPassesAtOnce && search_; ++pass) DoBackgroundWork();
  if (search_) Note("Searching (a key stops)", false);
}

void Viewer::StepSearch() {
  switch (search_->Step()) {
    case Search::Result::kGoingOn:
      return;
    case Search::Result::kFound: {
      const bool forward = search_->forward();
      const bool went_round = search_->went_round();
      match_ = search_->found();
      search_.reset();
      ClearNote();
      MoveTopTo(match_, forward != went_round);
      if (went_round) {
        Note(forward ? "The search went on from the start" : "The search went on from the end");
      }
      return;
    }
    case Search::Result::kNotFound:
      search_.reset();
      Note("Not found: " + matcher_->typed());
      return;
  }
}

void Viewer::ShowHelp() {
  ClearNote();
  help_shown_ = true;
  ClrScr();
  for (std::size_t i = 0; i < kHelp.size() && static_cast<int>(i) < Rows(); ++i) {
    GotoXY(1, static_cast<int>(i) + 1);
    WriteText(ShortText(kHelp[i]));
  }
}

void Viewer::CloseHelp() {
  help_shown_ = false;
  DrawPage();
}

void Viewer::StopGoingOn() {
  if (stick_ == Stick::kFollowing) text_.Follow(false);
  stick_ = Stick::kNowhere;
  search_.reset();
  ClearNote();
}

void Viewer::HandleMouseMove(TEvent& e) {
  const int d = e.Mouse.Row - ScreenCenterY;
  Consume(e);
  SetMousePos(ScreenCenterX, ScreenCenterY);
  const int magnitude = d < 0 ? -d : d;
  const int lines = magnitude > kMouseRowsBeforePaging ? Rows() - 1 : magnitude;
  if (d >= 0) {
    ScrollForward(lines);
  } else {
    ScrollBackward(lines);
  }
}

void Viewer::HandleKey(TEvent& e) {
  switch (e.Keyboard.Key) {
    case 'S':
    case 's':
      settings_.smooth = !settings_.smooth;
      Note("Smooth scrolling" + OnOff(settings_.smooth));
      break;
    case 'U':
    case 'u':
      if (!settings_.smooth) return;  // any other key: it ends the viewer
      settings_.smooth_up = !settings_.smooth_up;
      Note("Smooth scrolling towards the start" + OnOff(settings_.smooth_up));
      break;
    case ' ':
    case 'f':
      ScrollForward(Rows() - 1);
      break;
    case 'b':
      ScrollBackward(Rows() - 1);
      break;
    case 'g':
    case kKeyHome:
      GoToStart();
      break;
    case 'G':
    case kKeyEnd:
      GoToEnd();
      break;
    case '/':
    case '?':
      OpenPrompt(e.Keyboard.Key == '/');
      break;
    case 'n':
    case 'N':
      if (!matcher_) {
        Note("No search yet: / or ? starts one");
      } else {
        StartSearch(search_forward_ == (e.Keyboard.Key == 'n'));
      }
      break;
    case 'h':
      ShowHelp();
      break;
    case 'F':
      Follow();
      break;
    default:
      return;
  }
  Consume(e);
}

void Viewer::HandleCommand(TEvent& e) {
  switch (e.Message.Command) {
    case kCommandUp:
      ClearEvents();
      Consume(e);
      ScrollBackward(1);
      break;
    case kCommandDown:
      ClearEvents();
      Consume(e);
      ScrollForward(1);
      break;
    case kCommandPageUp:
      Consume(e);
      ScrollBackward(Rows() - 1);
      break;
    case kCommandPageDown:
      Consume(e);
      ScrollForward(Rows() - 1);
      break;
    case kCommandHelp:
      Consume(e);
      ShowHelp();
      break;
    default:
      break;
  }
}

void Viewer::Handle(TEvent& e) {
  // Closing the window ends the viewer whatever goes on.
  if (e.What == EventCommand && e.Message.Command == CommandQuit) return;
  const bool key = (e.What & (EventKey | EventCommand)) != 0;
  if (help_shown_) {
    if (key || (e.What & EventMouseDown)) {
      Consume(e);
      CloseHelp();
    }
    return;
  }
  if (prompt_forward_) {
    HandlePrompt(e);
    return;
  }
  if (key && (search_ || stick_ != Stick::kNowhere)) {
    Consume(e);
    StopGoingOn();
    return;
  }
  // The screen leaves the end: it no longer keeps to it.
  if (e.What & EventMouseMove) {
    if (stick_ != Stick::kNowhere) StopGoingOn();
    HandleMouseMove(e);
    return;
  }
  if (key && note_) ClearNote();
  if (e.What & EventKey) {
    HandleKey(e);
  } else if (e.What == EventCommand) {
    HandleCommand(e);
  }
}

void Viewer::TakeEvent(TEvent& e) {
  const IdleProcedure idle = IdleHook;
  if (reading_ || search_) IdleHook = nullptr;
  GetEvent(e);
  IdleHook = idle;
}

void Viewer::ShowWhatWasRead() {
  const bool cut = text_.Cuts() != cuts_seen_;
  cuts_seen_ = text_.Cuts();
  if (cut) {
    // Lines held may be gone: the search begins again from the screen.
    match_ = {};
    if (search_) {
      Matcher matcher = search_->matcher();
      const bool forward = search_->forward();
      search_.reset();
      if (top_) search_.emplace(text_, std::move(matcher), forward, top_);
    }
  }
  if (help_shown_) return;
  if (cut || rows_drawn_ < Rows()) DrawPage();
  if (stick_ == Stick::kUntilRead && text_.Complete()) {
    stick_ = Stick::kNowhere;
    ClearNote();
  }
  // A followed file's new lines matter more than the note over the last of them.
  if (stick_ == Stick::kFollowing) ClearNote();
  if (stick_ != Stick::kNowhere) KeepToEnd();
}

void Viewer::DoBackgroundWork() {
  if (note_ends_ && machine::timer::RunningTicks() >= *note_ends_) ClearNote();
  if (search_) StepSearch();
  reading_ = text_.Step();
  if (reading_ || text_.Cuts() != cuts_seen_) ShowWhatWasRead();
}

void Viewer::Run() {
  // Closing the window comes as the Quit command, which ends the viewer as Esc does, so
  // the settings changed are kept.
  machine::close_request::Listen();
  for (;;) {
    if (!prompt_forward_) GotoXY(1, Rows());
    TEvent e;
    TakeEvent(e);
    if (e.What != EventNone) {
      Handle(e);
      if (e.What == EventCommand || e.What == EventKey || (e.What & EventMouseDown)) return;
    }
    if (text_.Refused()) return;
    // Also after each key: keys that come without a pause (a script, a paste) do not
    // hold the reading up.
    DoBackgroundWork();
  }
}

void Viewer::End() {
  const int rows = Rows();
  if (DirectVideo && settings_.smooth) {
    ExtendScreen();
    GotoXY(1, rows + 1);
    ClrEol();
    PutScreenBack();
  }
  UpdateCursor = true;
  GotoXY(1, rows);
  ClrEol();
  RestoreCursorShape();
}

}  // namespace velkore::glidevue
