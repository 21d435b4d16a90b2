// The one-line editor on the event queue: a field of a given width at the cursor, the
// text scrolling inside it between arrow markers (11h left, 10h right), typing in insert
// or overwrite mode (InsertMode; control characters, 00h-1Fh and 7Fh, are refused, also
// where a key map made letters of them: a break's 0000h, Ctrl+letters and a pasted line
// feed never reach the text), the editing commands of the key map, and the mouse placing
// the cursor. A character typed in insert mode at the maximum can only push trailing
// spaces out, which are cut, so the text never exceeds the maximum. The standard input
// device reads its lines through it, and the edit control of the windowing framework
// uses it. One editor runs at a time.
#pragma once

#include "events.h"
#include "short_text.h"

namespace velkore {

// The Info of the commands EditLinePosting hands on when they carry none (null at
// start-up); the caller sets it beforehand.
extern const void* CommandTarget;

// Called after each step of an edit that goes on, with the text as it stands, so that
// what depends on the text can follow the typing (null: nothing); the edit control sets
// it for the edit's time.
extern void (*EditStepHook)(const ShortText& text);

// Edits `text` in place. `start` begins a new edit (the cursor at the text's end) at the
// cursor; false continues the last one. True when the edit ended with Enter, Return, Tab
// or Untab (the last two only with TabEndsEdit); `ev` is the event that ended it. When
// no input can come any more (scripted or redirected input has ended) the edit ends as
// with Enter, `ev` empty. A system event ends the edit, but for the tune player's, whose
// step it takes (ToneStep) as the program would.
bool EditLine(ShortText& text, bool start, int max_length, int width, TEvent& ev);

// Waits until no button is down, clears the events and edits from the start; a command
// other than Enter and Return that ends the edit is put back in the posted queue for
// the program (with CommandTarget as its Info when it carries none).
bool EditLinePosting(ShortText& text, int max_length, int width);

// The standard input device's line read: an edit field from the cursor to the window's
// edge; the text with CR LF goes into `buffer` (at most size - 2 characters before
// them). Gives the number of bytes placed; 0 for a size below 2, and when no key waits
// and none can come any more (scripted or redirected input has ended).
int ReadInputLine(char* buffer, int size);

}  // namespace velkore
