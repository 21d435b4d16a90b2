// The viewer over a text: the page, the scrolling (lines slide in by pixel rows through
// the CRT controller's preset row scan, one step per displayed frame), the keys pager
// users know, the search and its matches in a colour of their own, the notes and the
// search's prompt on the bottom row, the keys' help, following the end, the input loop
// and the ending. The text goes on being read between two looks for input, and a look
// that finds none does not idle while there is reading or searching to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search.h"
#include "settings.h"
#include "text.h"

namespace velkore {
struct TEvent;
}

namespace velkore::glidevue {

class Viewer {
 public:
  Viewer(Text& text, Settings settings);
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  ~Viewer() { text_.Anchor(nullptr); }

  // Clears the screen, draws the first page and drops waiting input.
  void Show();
  // Takes input until something ends the viewer: a key or command it has no use for
  // (Esc, q, Enter, Alt+Q, closing the window), a press of a button; or the text names a
  // device (Text::Refused).
  void Run();
  // Clears the row below the screen and the last row and gives the cursor back.
  void End();
  const Settings& settings() const { return settings_; }

  void ScrollForward(int n);
  void ScrollBackward(int n);

 private:
  using Line = Text::Line;
  // Where the screen goes as the text grows: nowhere, to the end until everything is
  // read (End on a pipe), or to the end as the file grows (F).
  enum class Stick { kNowhere, kUntilRead, kFollowing };

  int Rows() const;
  void WriteLineInto(Line line, int row);
  void DrawPage();
  // Whether the next line must go at once: input waits (it is put back), the move is
  // long, or the screen is not written directly.
  bool LineGoesAtOnce(int n);
  void SmoothLineDown(int k);
  void SmoothLineUp(int k);
  // The preset row scan from 0 to the character height in steps of 2^k, one a frame;
  // `scan` gives the register's value for the rows slid so far.
  template <typename Scan>
  void Slide(int k, Scan scan);
  // Brings `target` to the first row: scrolled to within a screen, else the page drawn
  // a little short of it and the rest slid in, coming from below when `from_below`.
  void MoveTopTo(Line target, bool from_below);
  // How many lines below the first row `target` stands, when on the page or within a
  // page below it.
  std::optional<int> LinesDownTo(Line target) const;
  // The screen to the end after lines came, sliding in the few.
  void KeepToEnd();
  Line LastPageTop();
  void GoToStart();
  void GoToEnd();
  void Follow();

  // The bottom row: a note (for a moment, or while something goes on), or the search's
  // prompt.
  void Note(std::string_view text, bool for_a_moment = true);
  void ClearNote();
  void DrawBottomRow(std::string_view text);
  // The bottom row shows the page again.
  void RedrawBottomRow();
  void OpenPrompt(bool forward);
  void HandlePrompt(TEvent& e);
  void ClosePrompt();

  void StartSearch(bool forward);
  void StepSearch();
  void ShowHelp();
  void CloseHelp();
  // A key while the viewer searches or keeps to the end stops that and does nothing else.
  void StopGoingOn();

  // Handles an event by the input table; consumed events become empty.
  void Handle(TEvent& e);
  void HandleKey(TEvent& e);
  void HandleCommand(TEvent& e);
  void HandleMouseMove(TEvent& e);
  // The next event; while there is work to do a look that finds none does not idle.
  void TakeEvent(TEvent& e);
  // Reads on (or searches on) and shows what changed.
  void DoBackgroundWork();
  void ShowWhatWasRead();

  Text& text_;
  Settings settings_;
  Line top_, bottom_;
  int rows_drawn_ = 0;
  std::uint32_t cuts_seen_;
  bool reading_ = true;  // the last look at the text found something to read
  Stick stick_ = Stick::kNowhere;
  bool help_shown_ = false;
  std::optional<std::string> note_;
  std::optional<std::int64_t> note_ends_;  // in running ticks; none while it lasts
  std::optional<bool> prompt_forward_;     // the prompt is open, for this direction
  std::string typed_;
  std::optional<Matcher> matcher_;  // the last search's, whose matches are coloured
  bool search_forward_ = true;
  std::optional<Search> search_;
  Line match_;  // the line the last search found
};

}  // namespace velkore::glidevue
