// TApplication: the root control of a windowed program. It owns the program's four
// settings files (configuration, language, theme, key map), its custom text font and
// the display state found at start; Run loads and applies the settings to the whole
// tree, shows the application (fading the palette in), runs the main event loop until
// the user quits, and gives the display back as it found it.
//
// The first application constructed is "the application" (Application below); the
// controls reach it as ApplicationFocus (focus.h) for the focused control and the
// command names. It makes the
// program's own directory current, so the settings files are found there by their
// plain names, and goes back to the starting directory when it is destroyed.
//
// The settings it reads: the configuration file DIR\NAME.CFG, its section LANG. + LANG
// trimmed and upper-cased (so a Linux "de_DE.UTF-8" reads [LANG.DE_DE.UTF-8]; LANG.NULL
// without one), then "*" over it, which names the language, theme and key map files and
// the font in the program directory. ApplyConfig takes CLEAR, CPU_IDLE, USE_FADER, USE_DAC
// and USE_SOUND; ApplyTheme TONE.START, TONE.END and PALETTE.00 to 0F (the DAC entry each
// text colour's palette register selects, 6 bits; not read at all without USE_DAC);
// ApplyKeyMap ASSIMILATE and COMMANDS, after storing the built-in entries when no key map
// was read.
#pragma once

#include <cstdint>

#include "config_file.h"
#include "control.h"
#include "focus.h"
#include "font.h"
#include "information.h"

namespace velkore {

class TApplication;
class THelp;

// How file lists show dates and times, and the text for a missing value, until a
// language file says otherwise.
inline constexpr const char* kDefaultFileDateFormat = "0[X3.2],1[L2],2[Z2];%1/%2/%0";
inline constexpr const char* kDefaultFileTimeFormat = "0[Z2],1[L2],2[Z2],3[Z2],4{a,p};%1:%2%4";
inline constexpr const char* kDefaultFileNone = "<none>";

// The registered application, or null.
extern TApplication* Application;

inline constexpr std::uint16_t kPaletteBytes = 768;

class TApplication : public TControl, public TApplicationFocus {
 public:
  TApplication(TControl* owner, const ShortText& name);
  ~TApplication() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void ApplyConfig(TConfigFile& file) override;
  void ApplyLanguage(TConfigFile& file) override;
  void ApplyTheme(TConfigFile& file) override;
  void ApplyKeyMap(TConfigFile& file) override;

  // Slots after those of TControl.
  virtual void Run();
  virtual void Quit();
  virtual bool GetClearFirst() const;
  virtual void SetClearFirst(bool value);
  virtual ShortText ConfigFileName();
  virtual void ApplySettings(TControl& root);
  virtual void Started();
  virtual void Prepared();
  virtual void Finished();
  virtual void FreeChild(TControl*& child);
  virtual void CloseDialogs();
  ShortText CommandName(std::uint16_t code) override;
  ShortText KeyStrokeName(std::uint16_t key, std::uint16_t shift) override;
  std::uint16_t CommandCode(const ShortText& name) override;
  virtual void LoadSettings();
  virtual void Idle();
  // The application's part for the controls (focus.h); SetFocused and GetFocused are
  // its own, KeyFocus, QuitRequested and the close buttons' texts its fields.
  ShortText ProgramTitle() override;
  bool CanShowHelp() const override;
  void ShowHelp(TControl* control) override;
  void RunModal(TControl& target, const std::function<bool()>& ended) override;

  // The loop Run and every modal window run: takes events (calling Idle while none
  // waits) and dispatches them to `target` until Quit is asked for, `target` is no
  // longer shown, or `ended` says so. A Quit command taken by any such loop is not
  // dispatched: it asks for the end of every loop, the enclosing ones too.
  template <class Ended>
  void EventLoop(TControl& target, Ended&& ended);

  // The help window, "HELP", made by the constructor.
  THelp* HelpWindow = nullptr;
  TInformation Information{"PROGRAM"};
  ShortText StartDirectory;
  ShortText LanguageId{"en_US"};
  TConfigFile ConfigFile{"CONFIG"};
  TConfigFile LanguageFile{"Language"};
  TConfigFile ThemeFile{"THEME"};
  TConfigFile KeyMapFile{"KEYS"};
  TFont Font{"FONT"};
  std::uint8_t* SavedPalette = nullptr;
  std::uint8_t* AppPalette = nullptr;
  bool ClearScreen = false;
  bool UseFader = true;
  bool UseDac = true;
  bool UseSound = true;
  bool PlayStartTone = true;
  bool PlayEndTone = true;
  // " 3/07/94" and " 3:07p" until the language file is read.
  ShortText FileDateFormat{kDefaultFileDateFormat};
  ShortText FileTimeFormat{kDefaultFileTimeFormat};
  ShortText FileNone{kDefaultFileNone};
  ShortText StartTone{"200:2,300:2,400:2,500:3,0:3,400:2,500:6"};
  ShortText EndTone{"500:1,100:1,300:1"};

 private:
  // One event from the queue, calling Idle while none waits.
  void NextEvent(TEvent& e);
  // The text cursor on the control the keyboard chose, hidden otherwise.
  void MarkKeyboardFocus();
  // Whether the event ends the loops; a Quit command also asks for the end.
  bool TakeQuit(const TEvent& e);
  void ReadThemedPalette(TConfigFile& file);
  void PlayEndTune();
  bool registered_ = false;
  bool focus_cursor_ = false;
};

template <class Ended>
void TApplication::EventLoop(TControl& target, Ended&& ended) {
  for (;;) {
    TEvent e;
    MarkKeyboardFocus();
    NextEvent(e);
    const bool quit = TakeQuit(e);
    if (!quit) target.DispatchEvent(e);
    if (quit || QuitRequested || !target.IsShown() || ended()) return;
  }
}

}  // namespace velkore
