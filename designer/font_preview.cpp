#include "font_preview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "application.h"
#include "machine_services.h"
#include "palette.h"
#include "pc_memory.h"
#include "platform_state.h"
#include "sound.h"
#include "text_screen.h"
#include "windows_memory.h"

namespace velkore {
namespace {

constexpr std::uint16_t kGlyphs = fonts::kGlyphCount;
// System events (the queue's own and the break keys) end the preview but still reach
// the application afterwards.
constexpr std::uint16_t kSystemEventBits = 0x0600;
// The graphics mode of the preview: 320 x 200, a byte a pixel.
constexpr std::uint16_t kGraphicsMode = 0x13;
constexpr int kGraphicsWidth = 320, kGraphicsHeight = 200;

// Said under the preview's prompt where the picture cannot be trusted: a terminal shows
// its own characters, whatever font the machine holds.
constexpr const char* kTerminalGlyphsNote =
    "(This terminal draws its own characters, not this font.)";

// The cells of the preview's closing prompt, with the note on the terminal's own
// characters unless the console shows the font.
void ShowContinuePrompt(const PreviewLook& look, bool console_shows_font) {
  NewLine();
  NewLine();
  TextAttr = static_cast<std::uint8_t>(look.prompt_color);
  WriteText(Truncate(Center(look.prompt, ScreenColumns() + 1), ScreenColumns()));
  // A prompt as wide as the screen has moved the cursor to the next line already.
  if (WhereX() != 1) NewLine();
  if (machine::FrontEndDrawsOwnGlyphs() && !console_shows_font) {
    WriteLine(Center(kTerminalGlyphsNote, ScreenColumns()));
  }
  TextAttr = static_cast<std::uint8_t>(look.text_color);
}

// Waits for the event that ends the preview (or turns its page) and gives its kind; a
// system event is left for the application.
std::uint16_t WaitForUser() {
  for (;;) {
    TEvent e;
    ClearEvent(e);
    while (e.What == EventNone) GetEvent(e);
    // The tune still playing from the start is no one's answer: its steps go on.
    if (e.What == EventSystem && e.System.Code == kToneEvent) {
      ToneStep();
      continue;
    }
    if (e.What & kSystemEventBits) PutEvent(e);
    return e.What;
  }
}

// The characters each glyph of a font taken whole shows, for the console's map (which
// holds the Basic Multilingual Plane); the code page's when the font names none.
std::vector<machine::ConsoleMapEntry> ConsoleMapOf(const TFont& font) {
  std::vector<machine::ConsoleMapEntry> map;
  for (int glyph = 0; glyph < font.GetGlyphCount(); ++glyph) {
    for (const char32_t code : font.GetGlyphCodes(glyph).singles) {
      if (code <= 0xFFFF)
        map.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(glyph)});
    }
  }
  return map.empty() ? machine::Cp437ConsoleMap() : map;
}

// The table in the text mode with the font as its own (on a Linux virtual console, the
// console's own), after `delay_ms`, then the prompt; true when the mouse ended it.
bool ShowInTextMode(TFont& font, const PreviewLook& look, bool fade, int delay_ms) {
  TApplication& app = *Application;
  ShowFontTable(font, look.text_color, fade);
  // A Linux virtual console draws the glyphs itself: it takes the font until the end.
  const std::string console_font =
      TextModeShows(font) ? machine::LoadConsoleFontForNow(font.GetBitmap(), font.GetHeight())
                          : machine::LoadWholeConsoleFontForNow(
                                font.GetWidth(), font.GetHeight(), font.GetGlyphCount(),
                                font.GetBitmap(), ConsoleMapOf(font));
  if (fade) FadeIn(0, 256, app.AppPalette);
  Delay(static_cast<std::uint16_t>(delay_ms));
  ShowContinuePrompt(look, !console_font.empty());
  const bool mouse_ended = (WaitForUser() & EventMouse) != 0;
  machine::PutBackConsoleFont(console_font);
  return mouse_ended;
}

// Every glyph, page after page in the graphics mode: a key turns to the next page (the
// last one's ends the preview), anything else ends it at once; true when the mouse did.
bool ShowInGraphicsMode(const TFont& font, const PreviewLook& look) {
  SetVideoMode(kGraphicsMode);
  const GlyphPage page = GraphicsPageFor(font.GetWidth(), font.GetHeight());
  const int per_page = page.across * page.down;
  for (int first = 0;; first += per_page) {
    DrawGlyphPage(font, first, static_cast<std::uint8_t>(look.text_color & 0x0F));
    const std::uint16_t what = WaitForUser();
    if (!(what & EventKey) || first + per_page >= font.GetGlyphCount())
      return (what & EventMouse) != 0;
  }
}

}  // namespace

bool TextModeShows(const TFont& font) {
  return font.GetWidth() == fonts::kGlyphWidth && font.GetGlyphCount() <= kGlyphs;
}

GlyphPage GraphicsPageFor(int width, int height) {
  // One pixel between glyphs, none after the last.
  return {std::max(1, (kGraphicsWidth + 1) / (width + 1)),
          std::max(1, (kGraphicsHeight + 1) / (height + 1))};
}

void DrawGlyphPage(const TFont& font, int first, std::uint8_t colour) {
  std::uint8_t* screen = machine::RealPointer(machine::kGraphicsSegment, 0);
  std::fill_n(screen, kGraphicsWidth * kGraphicsHeight, 0);
  const int width = font.GetWidth(), height = font.GetHeight();
  const GlyphPage page = GraphicsPageFor(width, height);
  const int row_bytes = (width + 7) / 8;
  const std::size_t glyph_bytes = std::size_t(row_bytes) * height;
  for (int cell = 0; cell < page.across * page.down && first + cell < font.GetGlyphCount();
       ++cell) {
    const std::size_t at = (first + cell) * glyph_bytes;
    if (at + glyph_bytes > font.BitmapLength()) break;
    const std::uint8_t* glyph = font.GetBitmap() + at;
    const int left = cell % page.across * (width + 1), top = cell / page.across * (height + 1);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (glyph[y * row_bytes + x / 8] & (0x80 >> (x % 8)))
          screen[(top + y) * kGraphicsWidth + left + x] = colour;
      }
    }
  }
}

void ShowFontTable(TFont& font, std::uint16_t color, bool blackout) {
  font.SetActive(true);
  // Setting the mode with the font shows the cursor again; the table is shown without it.
  HideCursor();
  if (blackout) {
    const std::uint8_t black[kPaletteBytes] = {};
    SetDacBlock(0, 256, black);
  }
  Window(1, 1, ScreenColumns(), ScreenRows());
  TextAttr = static_cast<std::uint8_t>(color);
  ClrScr();
  for (int c = 0; c < kGlyphs; ++c) {
    GotoXY(8 + 2 * (c % 32), 2 + c / 32);
    WriteChar(static_cast<char>(c));
  }
}

void RunFontPreview(TFont& font, const PreviewLook& look) {
  if (Application == nullptr) return;
  TApplication& app = *Application;
  const std::uint8_t black[kPaletteBytes] = {};
  TConfigFile& config = app.ConfigFile;
  config.OpenSection("DISPLAY");
  bool fade = StrToBool(config.GetValue("USE_FADER", BoolStr(app.UseFader)));
  if (fade) fade = StrToBool(config.GetValue("USE_DAC", BoolStr(app.UseDac)));
  // The fades lead to the application's palette, which is kept only with the DAC.
  fade = fade && app.AppPalette != nullptr;
  const int delay_ms = std::clamp<int>(StrToInt(config.GetValue("DELAY", "1000")), 0, 0xFFFF);

  // Each mode change resets the mouse driver, which puts the pointer in the screen's
  // middle; where the user has not moved it, it goes back to where it was.
  int pointer_column = 0, pointer_row = 0, buttons = 0;
  MouseState(pointer_column, pointer_row, buttons);
  PlatformState state;
  SavePlatformState(state);
  std::uint8_t* screen = AllocateOrHalt(ScreenBytes());
  SetDrawTarget(screen);
  CopyFromScreen();
  SetDrawTarget(nullptr);

  Window(1, 1, ScreenColumns(), ScreenRows());
  if (fade) FadeOut(0, 256, app.AppPalette);
  TextAttr = 0x07;
  ClrScr();
  app.Font.SetActive(false);
  HideCursor();
  // The console draws any font the text mode cannot; elsewhere the graphics mode does.
  const bool mouse_ended = TextModeShows(font) || machine::OnLinuxConsole()
                               ? ShowInTextMode(font, look, fade, delay_ms)
                               : ShowInGraphicsMode(font, look);

  if (fade) FadeOut(0, 256, app.AppPalette);
  TextAttr = 0x07;
  ClrScr();
  font.SetActive(false);
  RestorePlatformState(state);
  app.Font.SetActive(true);
  if (fade) SetDacBlock(0, 256, black);
  // As inside the update bracket: drawing never moves the cursor or scrolls.
  UpdateCursor = false;
  ScrollEnabled = false;
  HideCursor();
  SetDrawTarget(screen);
  CopyToScreen();
  SetDrawTarget(nullptr);
  FreeBlock(screen);
  if (MousePresent && !mouse_ended) SetMousePos(pointer_column, pointer_row);
  if (fade) {
    FadeIn(0, 256, app.AppPalette);
  } else if (app.AppPalette != nullptr) {
    // The mode changes loaded the mode's own colours; the application's come back.
    SetDacBlock(0, 256, app.AppPalette);
  }
}

}  // namespace velkore
