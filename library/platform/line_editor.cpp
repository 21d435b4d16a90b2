/*
 * Edits one line of text in a field on the text screen, driven by GetEvent. EditLine draws the
 * field between two scroll markers, then takes events one at a time as commands, typed characters
 * or mouse presses until one of them ends the edit. All state lives in the single shared g_editor,
 * so a later call with start false carries on with the same origin, saved text and scroll
 * position. EditLinePosting starts from an empty queue and sends on the command that ended the
 * edit. ReadInputLine repeats EditLine until the line is accepted and returns it with CR LF.
 */
#include "line_editor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console_stream.h"
#include "host_input.h"
#include "platform_state.h"
#include "sound.h"
#include "text_screen.h"

namespace velkore {

const void* CommandTarget = nullptr;

namespace {

constexpr char kLeftMarker = 0x11;
constexpr char kRightMarker = 0x10;
constexpr std::uint16_t kShiftOrCapsLock = 0x0001 | 0x0002 | 0x0040;

// Commands the editor obeys.
constexpr std::uint16_t kTab = 0x0100, kUntab = 0x0101, kBackspace = 0x0102, kDelete = 0x0103;
constexpr std::uint16_t kEnter = 0x0105, kReturn = 0x0106, kEscape = 0x0107, kInsert = 0x0108;
constexpr std::uint16_t kLeft = 0x0110, kRight = 0x0111, kPrevious = 0x0114, kNext = 0x0115;
constexpr std::uint16_t kLineStart = 0x0116, kLineEnd = 0x0117, kTextStart = 0x011C;
constexpr std::uint16_t kTextEnd = 0x011D;

// offset counts the characters scrolled off the left. cursor is the 1-based text column inside the
// field, so Index is the 1-based text position under the cursor. For example, width 10 gives 8
// text cells, and offset 3 with cursor 2 is index 5.
struct Editor {
  ShortText* text = nullptr;
  int max_length = 0, width = 3;
  int origin_x = 1, origin_y = 1;  // window-relative, where the left marker goes
  int offset = 0, cursor = 1;
  ShortText saved;
  bool done = false, result = false;

  int Visible() const { return width - 2; }
  int Index() const { return offset + cursor; }
  int Length() const { return text->Length(); }
  char At(int index) const { return text->At(index); }
};

Editor g_editor;

// Moves the cursor inside the field first and scrolls only at column 1. It returns false only at
// index 1.
bool MoveLeft(Editor& e) {
  if (e.cursor > 1) {
    --e.cursor;
  } else if (e.offset > 0) {
    --e.offset;
  } else {
    return false;
  }
  return true;
}

// The cursor may stand one place past the last character, at Length + 1, so that text can be
// appended there. Once it reaches the last visible column it scrolls instead of moving.
bool MoveRight(Editor& e) {
  if (e.Index() > e.Length()) return false;
  if (e.cursor < e.Visible()) {
    ++e.cursor;
  } else {
    ++e.offset;
  }
  return true;
}

void Home(Editor& e) {
  e.offset = 0;
  e.cursor = 1;
}

// Steps back until the cursor stands no further than one place past the text, then right as far as
// MoveRight allows. For example, length 12 and width 10 end with offset 5, cursor 8 and index 13.
void End(Editor& e) {
  while (e.Index() > e.Length() + 1 && MoveLeft(e)) {
  }
  while (MoveRight(e)) {
  }
}

// Gets back onto the text, skips the spaces and then the word before the cursor, and steps right
// onto the word's first letter unless it has reached index 1.
void WordLeft(Editor& e) {
  if (e.Length() == 0) return Home(e);
  MoveLeft(e);
  while (e.Index() > e.Length() && MoveLeft(e)) {
  }
  while (e.At(e.Index()) == ' ' && MoveLeft(e)) {
  }
  while (e.At(e.Index()) != ' ' && MoveLeft(e)) {
  }
  if (e.Index() > 1) MoveRight(e);
}

void WordRight(Editor& e) {
  if (e.Length() == 0) return Home(e);
  if (e.Index() >= e.max_length) return;
  if (e.At(e.Index()) == ' ') {
    MoveRight(e);
  } else {
    while (e.At(e.Index()) != ' ' && MoveRight(e)) {
    }
  }
  if (e.At(e.Index()) == ' ') MoveRight(e);
}

// The field is one marker cell, Visible() text cells padded with spaces, and another marker cell.
// The left marker shows while text is scrolled off, and the right marker while text runs past the
// view. Column 0 is the marker, so the cursor sits at origin_x + cursor.
void Draw(const Editor& e) {
  GotoXY(e.origin_x, e.origin_y);
  std::string field(1, e.offset > 0 ? kLeftMarker : ' ');
  field += std::string(e.text->Sub(e.offset + 1, e.Visible()).View());
  field.resize(static_cast<std::size_t>(e.Visible()) + 1, ' ');
  field += e.Length() > e.offset + e.Visible() ? kRightMarker : ' ';
  WriteText(field);
  GotoXY(e.origin_x + e.cursor, e.origin_y);
}

std::string Bytes(const ShortText& text) {
  return std::string(text.View());
}

int TrimmedLength(const ShortText& text) {
  return TrimRight(text).Length();
}

// Insert mode refuses once the trimmed text fills max_length. Overwrite still lets the last
// character be replaced. A cursor past the end pads with spaces first: with max 5, "ab" and index
// 4, typing c gives "ab c".
void Type(Editor& e, char c) {
  std::string text = Bytes(*e.text);
  const auto index = static_cast<std::size_t>(e.Index());
  if (InsertMode == 1) {
    if (TrimmedLength(*e.text) >= e.max_length || e.Index() > e.max_length) return;
    if (text.size() < index - 1) text.resize(index - 1, ' ');
    text.insert(index - 1, 1, c);
    // Only trailing spaces can pass the limit; they go.
    if (text.size() > static_cast<std::size_t>(e.max_length)) text.resize(e.max_length);
  } else {
    if (TrimmedLength(*e.text) > e.max_length || e.Index() > e.max_length) return;
    if (text.size() < index) text.resize(index, ' ');
    text[index - 1] = c;
  }
  *e.text = ShortText(text);
  MoveRight(e);
}

bool IsControlCharacter(std::uint16_t key) {
  return key < 0x20 || key == 0x7F;
}

// A key of 256 or more ends the edit. Letters follow the shift and Caps Lock bits of the BIOS
// shift flags: lower case with none set, upper case with any set.
void TypingStep(Editor& e, std::uint16_t key, std::uint16_t raw_key, std::uint16_t shift) {
  // 0000h is the keystroke the BIOS leaves for Ctrl-Break: a break, not a character.
  if (key == 0) return;
  if (key >= 256) {
    e.done = true;
    return;
  }
  // A control character (Ctrl+letter, a line feed in pasted text) would sit in the text
  // as an invisible meaning: it is refused, also when the key map made a letter of it
  // (Ctrl+A arrives as "a" in a windowed program).
  if (IsControlCharacter(key) || (raw_key != 0 && IsControlCharacter(raw_key))) return;
  char c = static_cast<char>(key);
  const bool shifted = (shift & kShiftOrCapsLock) != 0;
  if (c >= 'A' && c <= 'Z' && !shifted) c = static_cast<char>(c + 32);
  if (c >= 'a' && c <= 'z' && shifted) c = static_cast<char>(c - 32);
  Type(e, c);
}

void DeleteAt(Editor& e, int index) {
  std::string text = Bytes(*e.text);
  if (index < 1 || index > static_cast<int>(text.size())) return;
  text.erase(static_cast<std::size_t>(index - 1), 1);
  *e.text = ShortText(text);
}

void EndWith(Editor& e, bool result) {
  Home(e);
  e.done = true;
  e.result = result;
}

// Any command not handled here ends the edit with result false and stays in ev for the caller.
void CommandStep(Editor& e, std::uint16_t command) {
  switch (command) {
    case kTab:
    case kUntab:
      if (TabEndsEdit) {
        EndWith(e, true);
      } else {
        Type(e, ' ');
      }
      return;
    case kEnter:
    case kReturn:
      EndWith(e, true);
      return;
    case kBackspace:
      if (e.Index() >= 2) {
        DeleteAt(e, e.Index() - 1);
        MoveLeft(e);
      }
      return;
    case kDelete:
      if (e.Index() <= e.max_length) DeleteAt(e, e.Index());
      return;
    case kEscape:
      *e.text = e.saved;
      EndWith(e, false);
      return;
    case kInsert:
      InsertMode = InsertMode == 1 ? 0 : 1;
      return;
    case kLeft:
      MoveLeft(e);
      return;
    case kRight:
      MoveRight(e);
      return;
    case kPrevious:
      WordLeft(e);
      return;
    case kNext:
      WordRight(e);
      return;
    case kLineStart:
    case kTextStart:
      Home(e);
      return;
    case kLineEnd:
    case kTextEnd:
      End(e);
      return;
    default:
      e.done = true;
      return;
  }
}

// Steps the cursor towards field column `column` (1 to Visible()) as far as it goes.
void StepTo(Editor& e, int column) {
  while (e.cursor > column && MoveLeft(e)) {
  }
  while (e.cursor < column && MoveRight(e)) {
  }
}

// WindMin and WindMax hold the window's 0-based corner cells, column in the low byte. A press
// outside the field's row and cells ends the edit. A marker cell scrolls one place, or moves the
// cursor once nothing is scrolled that way. A double click goes through StepTo, so on the left
// marker it goes to the text's start and on the right marker to its end.
void MouseStep(Editor& e, const TMouseEventData& mouse, bool press) {
  if (!press) return;
  const int left = WindMin & 0xFF, top = WindMin >> 8;
  const int right = WindMax & 0xFF, bottom = WindMax >> 8;
  const int x = mouse.Column - 1, y = mouse.Row - 1;  // 0-based screen cell
  const int column = x - (left + e.origin_x - 1);     // 0 the left marker
  if (x < left || x > right || y < top || y > bottom || y != top + e.origin_y - 1 || column < 0 ||
      column > e.width - 1) {
    e.done = true;
    return;
  }
  if ((column >= 1 && column <= e.Visible()) || mouse.Double) {
    StepTo(e, column);
  } else if (column == 0) {
    if (e.offset > 0) {
      --e.offset;
    } else {
      MoveLeft(e);
    }
  } else if (e.Length() > e.offset + e.Visible()) {
    ++e.offset;
  } else {
    MoveRight(e);
  }
}

// Returns EventNone only once input has ended. The window state is saved across the wait and
// restored before the editor draws again.
void NextEvent(TEvent& ev) {
  SetEditCursor();
  WindowState state;
  SaveWindowState(state);
  do {
    GetEvent(ev);
  } while (ev.What == EventNone && !machine::InputEnded());
  RestoreWindowState(state);
  HideCursor();
}

}  // namespace

void (*EditStepHook)(const ShortText& text) = nullptr;

// With start true, the field begins at the screen cursor, the text is kept for Escape and the
// cursor goes to its end. The result is true for Enter, Return, Tab when TabEndsEdit is set, or
// the end of input. ev keeps the event that ended the edit. Width is at least 3, so at least one
// text cell remains.
bool EditLine(ShortText& text, bool start, int max_length, int width, TEvent& ev) {
  Editor& e = g_editor;
  e.text = &text;
  e.max_length = std::clamp(max_length, 0, ShortText::kMaxLength);
  e.width = std::max(width, 3);
  if (start) {
    e.origin_x = WhereX();
    e.origin_y = WhereY();
    Home(e);
    e.saved = text;
    End(e);
  }
  const std::uint16_t shape_at_entry = GetCursorShape();
  e.done = e.result = false;
  while (!e.done) {
    Draw(e);
    NextEvent(ev);
    if (ev.What == EventNone) {
      EndWith(e, true);  // no input can come any more
    } else if (ev.What == EventCommand) {
      CommandStep(e, ev.Message.Command);
    } else if (ev.What == EventSystem && ev.System.Code == kToneEvent) {
      // A tune plays on while the user types: taking its step here instead of ending
      // the edit keeps the text and never leaves a note sounding.
      ToneStep();
    } else if (ev.What == EventSystem) {
      e.done = true;
    } else if (ev.What & EventMouse) {
      MouseStep(e, ev.Mouse, (ev.What & EventMouseDown) != 0);
    } else if (ev.What == EventKey) {
      TypingStep(e, ev.Keyboard.Key, ev.Keyboard.RawKey, ev.Keyboard.Shift);
    }
    if (!e.done && EditStepHook != nullptr) EditStepHook(text);
  }
  // Only EndWith goes back to the start of the text first, so an edit ended by another event is
  // drawn as it last stood.
  Draw(e);
  SetCursorShape(shape_at_entry);
  GotoXY(e.origin_x, e.origin_y);
  return e.result;
}

// Waits for the buttons to be released and drops waiting input before editing. A command that
// ended the edit, other than Enter or Return, is posted again: with its own info when it has any,
// otherwise addressed to CommandTarget.
bool EditLinePosting(ShortText& text, int max_length, int width) {
  WaitMouseReleased();
  ClearEvents();
  TEvent ev;
  const bool result = EditLine(text, true, max_length, width, ev);
  if (ev.What == EventCommand && ev.Message.Command != kEnter && ev.Message.Command != kReturn) {
    if (ev.Message.Info() != 0) {
      PutEvent(ev);
    } else {
      PutCommand(ev.Message.Command, CommandTarget);
    }
  }
  return result;
}

// Returns the number of bytes written. size must hold at least CR and LF, and no NUL follows them.
// For example, size 10 allows 8 characters, so at most 10 bytes. Escape puts the saved text back
// and returns false, so the loop edits again with start false until the line is accepted.
int ReadInputLine(char* buffer, int size) {
  // Nothing typed and nothing more to come: the end of the input, as DOS reports it.
  // (KeyPressed first: it brings waiting input in, and so learns of the input's end.)
  if (size < 2 || (!KeyPressed() && machine::InputEnded())) return 0;
  const int max_length = std::min(size - 2, ShortText::kMaxLength);
  const std::uint16_t shape = GetCursorShape();
  HideCursor();
  // The field reaches the window's right edge, plus one more cell when scrolling is off.
  const int width = WindowWidth() - WhereX() + (ScrollEnabled ? 0 : 1);
  // The console stream gets the line once, as a terminal echoes what was typed, not
  // every drawing of the field.
  const bool echo = ConsoleEcho();
  SetConsoleEcho(false);
  ShortText text;
  TEvent ev;
  for (bool start = true; !EditLine(text, start, max_length, width, ev); start = false) {
  }
  SetConsoleEcho(echo);
  if (echo) machine::console::Write(text.View());
  SetCursorShape(shape);
  NewLine();
  std::string line = Bytes(text.Sub(1, max_length));
  line += "\r\n";
  std::memcpy(buffer, line.data(), line.size());
  return static_cast<int>(line.size());
}

}  // namespace velkore
