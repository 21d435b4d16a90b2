#include "viewer.h"

#include <algorithm>

#include "close_request.h"
#include "crt_controller.h"
#include "events.h"
#include "text_screen.h"

namespace velkore::glidevue {
namespace {

// Commands of the built-in key map the viewer answers.
constexpr std::uint16_t kCommandUp = 0x0112;
constexpr std::uint16_t kCommandDown = 0x0113;
constexpr std::uint16_t kCommandPageUp = 0x0118;
constexpr std::uint16_t kCommandPageDown = 0x0119;
// A mouse move of more rows than this pages.
constexpr int kMouseRowsBeforePaging = 10;
// The moves of this many lines or more go at once.
constexpr int kLinesAtOnce = 3;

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

}  // namespace

Viewer::Viewer(const LineList& lines, Settings settings) : lines_(lines), settings_(settings) {}

int Viewer::Rows() const {
  return RowOf(ScreenMax) + 1;
}

void Viewer::WriteLineInto(LineList::Line line, int row) {
  GotoXY(1, row);
  WriteText(ShortText(lines_.Text(line)));
  ClrEol();
}

void Viewer::DrawPage() {
  bottom_ = top_;
  LineList::Line line = top_;
  for (int row = 1; row <= Rows() && line; ++row, line = lines_.Next(line)) {
    WriteLineInto(line, row);
    bottom_ = line;
  }
}

void Viewer::Show() {
  ClrScr();
  top_ = lines_.First();
  DrawPage();
  ClearEvents();
}

bool Viewer::LineGoesAtOnce(int n) {
  TEvent e;
  GetEvent(e);
  const bool waiting = e.What != EventNone;
  if (waiting) PutEvent(e);
  return waiting || n >= kLinesAtOnce || !DirectVideo;
}

void Viewer::ScrollForward(int n) {
  while (n > 0 && lines_.Next(bottom_)) {
    top_ = lines_.Next(top_);
    bottom_ = lines_.Next(bottom_);
    --n;
    if (bottom_ == lines_.Last()) n = 1;
    if (LineGoesAtOnce(n)) {
      GotoXY(1, 1);
      DeleteLine();
      WriteLineInto(bottom_, Rows());
    } else {
      SmoothLineDown(n);
    }
  }
}

void Viewer::ScrollBackward(int n) {
  while (n > 0 && lines_.Previous(top_)) {
    top_ = lines_.Previous(top_);
    bottom_ = lines_.Previous(bottom_);
    --n;
    if (top_ == lines_.First()) n = 2;
    if (LineGoesAtOnce(n)) {
      GotoXY(1, 1);
      InsertLine();
      WriteLineInto(top_, 1);
    } else {
      SmoothLineUp(n);
    }
  }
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
  if (!settings_.smooth) {
    GotoXY(1, 1);
    DeleteLine();
    WriteLineInto(bottom_, Rows());
    GotoXY(1, 1);
    return;
  }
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
  const bool slide = settings_.smooth && settings_.smooth_up;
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

void Viewer::Handle(TEvent& e) {
  if (e.What & EventKey) {
    const std::uint16_t key = e.Keyboard.Key;
    if (key == 'S' || key == 's') {
      Consume(e);
      settings_.smooth = !settings_.smooth;
    } else if ((key == 'U' || key == 'u') && settings_.smooth) {
      Consume(e);
      settings_.smooth_up = !settings_.smooth_up;
    }
  } else if (e.What & EventMouseMove) {
    HandleMouseMove(e);
  } else if (e.What == EventCommand) {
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
      default:
        break;
    }
  }
}

void Viewer::Run() {
  // Closing the window comes as the Quit command, which ends the viewer as Esc does, so
  // the settings changed are kept.
  machine::close_request::Listen();
  for (;;) {
    GotoXY(1, Rows());
    TEvent e;
    do {
      GetEvent(e);
    } while (e.What == EventNone);
    Handle(e);
    if (e.What == EventCommand || e.What == EventKey || (e.What & EventMouseDown)) return;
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
