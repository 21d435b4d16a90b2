/*
 * Runs a full-screen text program as the root control. The first TApplication built becomes the
 * global Application and moves into the program's directory. Run loads the config, language, theme
 * and key-map files and the font name, and applies them down the control tree. It then saves the
 * platform state and palette, clears or keeps the screen, fades the application in, runs the event
 * loop, and undoes those steps in reverse order. Started, Prepared and Finished are empty hooks
 * around these steps, and Done frees what the settings and palettes hold.
 */
#include "application.h"

#include <algorithm>
#include <cstring>

#include "close_request.h"
#include "command_names.h"
#include "dos_services.h"
#include "help_window.h"
#include "key_map.h"
#include "machine_detect.h"
#include "palette.h"
#include "platform_state.h"
#include "sound.h"
#include "text_screen.h"
#include "windows_memory.h"

namespace velkore {

// Set only by the first TApplication constructed, and cleared only by that one's Done.
TApplication* Application = nullptr;

namespace {

// CPU_IDLE words: ANY and ALL leave the choice to the platform, BIOS and APM ask for
// the power-management BIOS, HALT for the processor's halt; anything else never idles.
std::uint8_t IdleModeOfWord(const ShortText& word) {
  // Trimmed and upper-cased first, so " halt " and "Halt" both give kIdleHalt.
  const ShortText w = UpperCase(Trim(word));
  if (w == ShortText("ANY") || w == ShortText("ALL")) return kIdleUndecided;
  if (w == ShortText("BIOS") || w == ShortText("APM")) return kIdlePowerManagement;
  if (w == ShortText("HALT")) return kIdleHalt;
  return kIdleNone;
}

// The close characters of the theme: hexadecimal codes ("$B4$20$C3"), with or without
// "#" before each; an empty value keeps the characters held.
void ReadCloseCharacters(TConfigFile& file, const ShortText& key, ShortText& characters) {
  // The default is the held characters turned into codes, so a missing key decodes back to the
  // same characters.
  const ShortText codes = RemoveChar(file.GetValue(key, StrToHexCodes(characters, false)), '#');
  const ShortText value = HexCodesToStr(codes);
  if (!value.Empty()) characters = value;
}

// The four LANGUAGE, THEME, KEYBOARD and FONT names of the open section, each keeping
// what it holds when the key is missing.
struct SettingsNames {
  ShortText language{"DEFAULT.LNG"};
  ShortText theme{"DEFAULT.THM"};
  ShortText keyboard{"DEFAULT.KMP"};
  ShortText font{"DEFAULT.FNT"};

  // LoadSettings calls this once per section, so a name from a later section replaces one from an
  // earlier section.
  void Read(TConfigFile& file) {
    language = file.GetValue("LANGUAGE", language);
    theme = file.GetValue("THEME", theme);
    keyboard = file.GetValue("KEYBOARD", keyboard);
    font = file.GetValue("FONT", font);
  }
};

void LoadFile(TConfigFile& file, const ShortText& name) {
  file.SetFileName(name);
  file.Load();
  // Leaves the "*" section open for the GetValue calls that follow.
  file.OpenSection("*");
}

std::uint8_t* AllocatePalette(std::uint8_t*& palette) {
  // Allocates on first use only; later calls return the same block until Done frees it.
  if (palette == nullptr) palette = AllocateOrHalt(kPaletteBytes);
  return palette;
}

void FillDac(const std::uint8_t* palette) {
  SetDacBlock(0, 256, palette);
}

}  // namespace

TApplication::TApplication(TControl* owner, const ShortText& name) : TControl(owner, name) {
  // These parts are members of the application object, so automatic disposal is turned off for
  // each of them.
  for (TObject* part : std::initializer_list<TObject*>{&Information, &ConfigFile, &LanguageFile,
                                                       &ThemeFile, &KeyMapFile, &Font})
    part->SetAutoDispose(false);
  // Only the first application registers; registered_ limits the directory change and the global
  // reset in Done, and the console echo in Run, to that one. After ChDir, relative names such as
  // DEFAULT.THM resolve in the program's directory.
  if (Application == nullptr) {
    Application = this;
    ApplicationFocus = this;
    registered_ = true;
    StartDirectory = GetDir();
    ChDir(StripTrailingSlash(ProgramDir()));
  }
  ClearFirst = false;
  Anchors = kDockFill;
  // The design bounds cover the whole screen, from 1,1 to the last column and row.
  SetDesignBounds(TRect{1, 1, static_cast<std::int16_t>(ScreenColumns()),
                        static_cast<std::int16_t>(ScreenRows())});
  HelpWindow = new THelp(this, "HELP");
}

TApplication::~TApplication() {
  TearDown();
}

ShortText TApplication::ClassName(const ShortText& query) const {
  return ClassNameOf<TControl>(*this, "TApplication", query);
}

void TApplication::Done() {
  FreeBlock(SavedPalette);
  FreeBlock(AppPalette);
  ThemeFile.Done();
  LanguageFile.Done();
  ConfigFile.Done();
  KeyMapFile.Done();
  Font.Done();
  if (registered_) ChDir(StripTrailingSlash(StartDirectory));
  Information.Done();
  TControl::Done();
  HelpWindow = nullptr;
  if (registered_) {
    Application = nullptr;
    ApplicationFocus = nullptr;
  }
  ReleaseUpdateBuffer();
}

void TApplication::ApplyConfig(TConfigFile& file) {
  TControl::ApplyConfig(file);
  // CLEAR sets ClearScreen, which Run reads, and ClearFirst with it.
  ReadBool(file, "CLEAR", ClearScreen);
  ClearFirst = ClearScreen;
  // A missing CPU_IDLE reads as NONE, which gives kIdleNone.
  IdleMode = IdleModeOfWord(file.GetValue("CPU_IDLE", "NONE"));
  ReadBool(file, "USE_FADER", UseFader);
  ReadBool(file, "USE_DAC", UseDac);
  ReadBool(file, "USE_SOUND", UseSound);
  if (!UseSound) DisableSound();
}

void TApplication::ApplyLanguage(TConfigFile& file) {
  TControl::ApplyLanguage(file);
  // The display names of keys; nothing shows them yet (KeyStrokeName is empty).
  file.OpenSection("KEYNAMES");
}

void TApplication::ApplyTheme(TConfigFile& file) {
  TControl::ApplyTheme(file);
  StartTone = file.GetValue("TONE.START", StartTone);
  EndTone = file.GetValue("TONE.END", EndTone);
  // Without the DAC the palette is neither read nor written, themed or not.
  if (UseDac) ReadThemedPalette(file);
}

// Reads the current DAC and the palette registers, then lets PALETTE.<hex index> keys replace the
// RGB of each of the 16 text colours. AppPalette is written only when some component changed;
// otherwise it stays null, and Run fills it from SavedPalette.
void TApplication::ReadThemedPalette(TConfigFile& file) {
  std::uint8_t dac[kPaletteBytes];
  std::uint8_t registers[17];
  GetDacBlock(0, 256, dac);
  GetPaletteRegisters(registers);
  bool changed = false;
  for (int i = 0; i < 16; ++i) {
    // The DAC entry the text colour shows through its palette register.
    std::uint8_t* rgb = dac + 3 * registers[i];
    // The current components are the defaults, so a missing or short key leaves that colour as it
    // is.
    std::int16_t values[3] = {rgb[0], rgb[1], rgb[2]};
    ShortText key("PALETTE.");
    AppendCapped(key, HexStr(static_cast<std::uint32_t>(i)));
    file.GetIntegers(key, values, 3);
    for (int c = 0; c < 3; ++c) {
      // Keeps the low 6 bits of each DAC component, so 65 becomes 1 and 64 becomes 0.
      const auto value = static_cast<std::uint8_t>(values[c] & 0x3F);
      changed = changed || value != rgb[c];
      rgb[c] = value;
    }
  }
  if (changed) std::memcpy(AllocatePalette(AppPalette), dac, kPaletteBytes);
}

void TApplication::ApplyKeyMap(TConfigFile& file) {
  TControl::ApplyKeyMap(file);
  file.OpenSection("ASSIMILATE");
  // When GetLoaded reports false, the default table is stored into the file first and then read
  // like a loaded one.
  if (!file.GetLoaded()) StoreDefaultAssimilate(file);
  const std::vector<TKeyTableEntry> assimilate = ReadKeyTable(file, false);
  file.OpenSection("COMMANDS");
  if (!file.GetLoaded()) StoreDefaultCommands(file);
  const std::vector<TKeyTableEntry> commands = ReadKeyTable(file, true);
  SetKeyTables(assimilate.data(), static_cast<int>(assimilate.size()), commands.data(),
               static_cast<int>(commands.size()));
}

void TApplication::NextEvent(TEvent& e) {
  ClearEvent(e);
  // Held for the whole wait. Idle runs only after GetEvent returns nothing, and the loop returns
  // the first real event.
  const WaitingForEventsOnly idle_until_event;
  while (e.What == EventNone) {
    GetEvent(e);
    if (e.What == EventNone) Idle();
  }
}

void TApplication::MarkKeyboardFocus() {
  const bool mark = KeyFocus && Focused != nullptr && Focused->IsShown();
  if (!mark) {
    if (focus_cursor_) HideCursor();
    focus_cursor_ = false;
    return;
  }
  int x = 0, y = 0;
  Focused->GetFocusCell(x, y);
  WindowState state;
  SaveWindowState(state);
  // The focus cell is taken as screen-absolute, so the window is widened to the full screen and
  // the position clamped: x 0 becomes 1, and x 200 on 80 columns becomes 80. SyncCursor is needed
  // because Run turns UpdateCursor off.
  Window(1, 1, ScreenColumns(), ScreenRows());
  GotoXY(std::clamp(x, 1, ScreenColumns()), std::clamp(y, 1, ScreenRows()));
  SyncCursor();
  RestoreWindowState(state);
  // Shown again also after an edit, whose editor hides it when it ends.
  if (GetCursorShape() != StartupCursorShape) RestoreCursorShape();
  focus_cursor_ = true;
}

bool TApplication::TakeQuit(const TEvent& e) {
  if (e.What != EventCommand || e.Message.Command != kCommandQuit) return false;
  QuitRequested = true;
  return true;
}

void TApplication::PlayEndTune() {
  // Pending events are dropped, then events are pumped only to step the tune. The loop ends when
  // the tune ends or sound is disabled.
  ClearEvents();
  PlayTones(EndTone);
  while (SoundEnabled() && TonePlaying()) {
    TEvent e;
    GetEvent(e);
    if (e.What == EventSystem && e.System.Code == kToneEvent) ToneStep();
  }
  DisableSound();
}

void TApplication::Run() {
  // Closing the window is the Quit command from here on, in every loop the application
  // and its windows run, as the Exit button or Alt+Q would give it.
  machine::close_request::Listen();
  // Restored after the event loop, before the saved screen and palette are put back.
  PlatformState entry_state;
  SavePlatformState(entry_state);
  LoadSettings();
  ApplySettings(*this);
  Started();
  if (UseDac) {
    // SavedPalette holds the DAC as the program found it. Without a themed palette, AppPalette
    // starts as a copy of it.
    GetDacBlock(0, 256, AllocatePalette(SavedPalette));
    if (AppPalette == nullptr)
      std::memcpy(AllocatePalette(AppPalette), SavedPalette, kPaletteBytes);
  }
  // Drawing never moves the hardware cursor or scrolls, as inside the update bracket.
  UpdateCursor = false;
  ScrollEnabled = false;
  HideCursor();
  Prepared();
  if (!Shown && UseDac && UseFader) FadeOut(0, 256, SavedPalette);
  std::uint8_t* screen_copy = nullptr;
  // When a font is named and the screen is kept, the screen is copied into a buffer through the
  // drawing target before the font goes active. It is copied back after RestorePlatformState.
  if (!Font.GetFileName().Empty()) {
    if (!ClearScreen) {
      screen_copy = AllocateOrHalt(ScreenBytes());
      SetDrawTarget(screen_copy);
      CopyFromScreen();
      SetDrawTarget(nullptr);
    }
    if (!Font.GetFileName().Empty()) {
      Font.SetActive(true);
      HideCursor();
    }
  }
  if (ClearScreen) {
    TextAttr = 0x07;
    Window(1, 1, ScreenColumns(), ScreenRows());
    ClrScr();
  }
  // The DAC goes black before Show, so drawing stays unseen until FadeIn. Without the fader,
  // AppPalette is loaded right after Show.
  if (!Shown) {
    if (UseDac && UseFader) {
      const std::uint8_t black[kPaletteBytes] = {};
      FillDac(black);
    }
    Visible = true;
    Realign();
    Show();
    if (UseDac) {
      if (UseFader) FadeIn(0, 256, AppPalette);
      FillDac(AppPalette);
    }
  }
  if (PlayStartTone && !StartTone.Empty()) PlayTones(StartTone);
  // The predicate never asks the loop to end, so ending rests on EventLoop's other conditions.
  EventLoop(*this, [] { return false; });
  if (PlayEndTone && !EndTone.Empty()) PlayEndTune();
  Focused = nullptr;
  if (UseDac && UseFader) FadeOut(0, 256, AppPalette);
  Hide();
  Font.SetActive(false);
  RestorePlatformState(entry_state);
  if (screen_copy != nullptr) {
    SetDrawTarget(screen_copy);
    CopyToScreen();
    SetDrawTarget(nullptr);
    FreeBlock(screen_copy);
  }
  if (UseDac && SavedPalette != nullptr) {
    // A fade back in runs only over the restored old screen; after a cleared screen the saved
    // palette is set at once.
    if (UseFader && !ClearScreen) FadeIn(0, 256, SavedPalette);
    FillDac(SavedPalette);
  }
  // The program's farewell after its application has ended is plain console text.
  if (registered_) EchoOnTerminalFromNowOn();
  Finished();
}

void TApplication::Quit() {
  // The flag is set at once, and the posted command reaches loops waiting on events.
  QuitRequested = true;
  PutCommand(kCommandQuit, this);
}

bool TApplication::GetClearFirst() const {
  return ClearFirst;
}

void TApplication::SetClearFirst(bool value) {
  // The change is made while the application is hidden, so the Show that follows draws with the
  // new value.
  const bool was_shown = Shown;
  if (was_shown) Hide();
  ClearFirst = value;
  if (was_shown) Show();
}

// The program name with its last extension swapped for .CFG, in the program's directory: a name of
// EDIT.EXE gives dot 5 and EDIT.CFG. A name with no dot, or one whose only dot comes first, keeps
// the whole name. An empty name gives an empty file name.
ShortText TApplication::ConfigFileName() {
  const ShortText name = ProgramFileName();
  if (name.Empty()) return name;
  const int dot = LastPos(".", name);
  ShortText file = ProgramDir();
  AppendCapped(file, dot > 0 ? name.Sub(1, dot - 1) : name);
  file.Append(".CFG");
  return file;
}

void TApplication::ApplySettings(TControl& root) {
  // Config comes first because ApplyTheme reads UseDac, which ApplyConfig sets.
  root.ApplyConfig(ConfigFile);
  root.ApplyLanguage(LanguageFile);
  root.ApplyTheme(ThemeFile);
  root.ApplyKeyMap(KeyMapFile);
}

void TApplication::Started() {}
void TApplication::Prepared() {}
void TApplication::Finished() {}

void TApplication::FreeChild(TControl*& child) {
  // The child is unlinked from its list parent before it is deleted, and the caller's pointer is
  // nulled.
  if (child == nullptr) return;
  if (auto* list = dynamic_cast<TListItem*>(child->GetParent())) list->Remove(child);
  delete child;
  child = nullptr;
}

void TApplication::CloseDialogs() {
  for (TListItem* item = First; item != nullptr;) {
    // The next item is read before the current one may be deleted.
    TListItem* next = item->Next;
    if (item->IsA("TDialog")) {
      Remove(item);
      delete item;
    }
    item = next;
  }
}

ShortText TApplication::CommandName(std::uint16_t code) {
  return velkore::CommandName(code);
}

ShortText TApplication::KeyStrokeName(std::uint16_t, std::uint16_t) {
  return ShortText();
}

std::uint16_t TApplication::CommandCode(const ShortText& name) {
  return velkore::CommandCode(name);
}

void TApplication::LoadSettings() {
  ConfigFile.SetFileName(ConfigFileName());
  ConfigFile.Load();
  // The LANG section's names, then the "*" section's over them.
  SettingsNames names;
  // A LANG of de_DE opens LANG.DE_DE; an unset or blank LANG opens LANG.NULL.
  const ShortText lang = UpperCase(Trim(GetEnv("LANG")));
  ShortText section("LANG.");
  AppendCapped(section, lang.Empty() ? ShortText("NULL") : lang);
  ConfigFile.OpenSection(section);
  names.Read(ConfigFile);
  ConfigFile.OpenSection("*");
  names.Read(ConfigFile);

  LoadFile(LanguageFile, names.language);
  LanguageId = LanguageFile.GetValue("ID", "en_US");
  FileDateFormat = LanguageFile.GetValue("FILE.DATE", kDefaultFileDateFormat);
  FileTimeFormat = LanguageFile.GetValue("FILE.TIME", kDefaultFileTimeFormat);
  FileNone = LanguageFile.GetValue("FILE.NONE", kDefaultFileNone);

  LoadFile(ThemeFile, names.theme);
  ReadCloseCharacters(ThemeFile, "CLOSE.SINGLE", CloseSingle);
  ReadCloseCharacters(ThemeFile, "CLOSE.DOUBLE", CloseDouble);
  ReadCloseCharacters(ThemeFile, "CLOSE.BUTTON", CloseButton);

  KeyMapFile.SetFileName(names.keyboard);
  KeyMapFile.Load();
  KeyMapFile.SetAutoAdd(true);

  // Only the name is set here; Run activates the font when the name is not empty.
  Font.SetFileName(names.font);
}

// Called by NextEvent each time GetEvent returns no event.
void TApplication::Idle() {}

ShortText TApplication::ProgramTitle() {
  return Information.GetTitle();
}
bool TApplication::CanShowHelp() const {
  return HelpWindow != nullptr;
}
void TApplication::ShowHelp(TControl* control) {
  HelpWindow->ShowHelp(control);
}
void TApplication::RunModal(TControl& target, const std::function<bool()>& ended) {
  EventLoop(target, ended);
}

}  // namespace velkore
