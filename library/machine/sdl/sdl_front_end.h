// The front-end of a window on the host's graphical display (SDL2): it shows the picture
// a VGA monitor would, pixel for pixel, and takes the keyboard and mouse.
//
// The picture has its native size (text: columns x cell width by rows x character
// height, 720 x 400 in the 9-dot modes; mode 13h: 320 x 200 doubled to 640 x 400),
// times the largest whole factor that fits the window, centred on black; the window is
// not made smaller than that size (a desktop that does it all the same gets the picture
// shrunk whole); with VPC_ASPECT=4:3 it is stretched to a 4:3 shape, as a monitor
// showed every mode. Blinking characters and the cursor blink on the machine's 70 Hz
// frames. A picture is drawn only when it changed or a blink phase turned, in software
// straight into the window's memory (a GL renderer cost more per frame than the
// picture), each blink phase of a snapshot rendered once, and only the bands of rows
// that differ from the picture drawn before are scaled and sent to the display; a
// resize, an exposure or a new picture size redraws everything. Only 32-bit true-colour
// window surfaces are served. A wait sleeps in SDL's own until input or the next blink
// turn, never spinning.
//
// Keys arrive as the PC's keystrokes (scan code, character, shift state). While SDL's
// text input is on, the characters of plain typing are the text the user's keyboard
// layout makes (dead keys, AltGr, an input method's strings), in code page 437; without
// it, they are the US layout's. Ctrl+Pause and Ctrl+Scroll Lock are Ctrl-Break, Caps Lock
// turns the BIOS's toggle (brought in line with the host's when the window gains the
// keyboard), Alt+Print Screen is the system-request key, and the keypad's digits need
// Num Lock. With text input, a key that types a character waits for its text: the first
// character gets the key's scan code and shift flags, further ones scan code 0; a dead
// key released before any text is dropped; right Alt or Ctrl+Alt with a character key is
// AltGr when other text follows, else the Alt combination (sdl_keys.h translates). The
// mouse is reported in the driver's virtual screen; the host's pointer is hidden over
// the picture, where the driver draws its own. Closing the window (or SDL's quit) is a
// close request (close_request.h), each time the user closes it; SDL's own signal
// handlers stay off.
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "blinking_screen.h"
#include "front_end.h"
#include "picture_scaling.h"
#include "window_module.h"

namespace velkore::machine {

class SdlFrontEnd : public FrontEnd {
 public:
  // The front-end on the display SDL reaches, or null with the reason in `why_not` when
  // it reaches none (no DISPLAY or WAYLAND_DISPLAY, or the display cannot be reached or
  // refuses).
  static std::unique_ptr<SdlFrontEnd> Open(std::string title, AspectCorrection aspect,
                                           std::string& why_not);
  ~SdlFrontEnd() override;

  void Present(const ScreenSnapshot& screen) override;
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override;
  void Shutdown() override;
  bool TakeInput(std::vector<HostInput>& inputs) override;

  // The window, for reading back what it shows.
  SDL_Window* Window() const { return window_; }

 private:
  SdlFrontEnd(std::string title, AspectCorrection aspect);
  // Sizes the window for the first picture and shows it.
  void FitWindow(const ScreenSnapshot& screen);
  // The window may not be made smaller than the picture at its own size (as far as the
  // desktop holds that), so the picture's edges, where programs put their titles and
  // Exit buttons, are not cut off or shrunk.
  void KeepPictureWhole(const ScreenSnapshot& screen);
  // Draws the picture shown again when its blink phase has turned.
  void ShowBlinkPhase();
  // The picture into the window's pixels: where it differs from the one drawn there,
  // or all of it (black around) after a resize, an exposure or a change of size.
  void Draw(std::shared_ptr<const Picture> picture);
  void RedrawAll();
  // Where the picture goes in a window of this size: scaled and centred.
  PixelRect PictureArea(int width, int height) const;
  PixelRect PictureAreaInWindow() const;
  void TakeEvents(std::vector<HostInput>& inputs);
  void Translate(const SDL_Event& event, std::vector<HostInput>& inputs);
  void KeyDown(const SDL_Keysym& keysym, std::vector<HostInput>& inputs);
  void KeyDownForText(const SDL_Keysym& keysym, std::vector<HostInput>& inputs);
  void KeyUp(const SDL_Keysym& keysym, std::vector<HostInput>& inputs);
  void Emit(const SDL_Keysym& keysym, std::vector<HostInput>& inputs);
  void TextTyped(std::string_view text, std::vector<HostInput>& inputs);
  // A key that might be AltGr's turns out to be its Alt combination after all.
  void EmitAltGrCandidate(std::vector<HostInput>& inputs);
  void Close(std::vector<HostInput>& inputs);
  HostInput MouseAt(int x, int y) const;
  // Hides the host's pointer while it is over the picture.
  void ShowHostPointerAt(int x, int y);

  std::string title_;
  AspectCorrection aspect_;
  SDL_Window* window_ = nullptr;
  BlinkingScreen screen_;  // the snapshot in the window
  std::shared_ptr<const Picture> drawn_;  // the picture in the window's pixels, unscaled
  PixelRect drawn_area_;                  // and where it lies in them
  bool redraw_all_ = true;
  std::vector<HostInput> pending_;  // arrived while waiting, not yet taken
  std::uint16_t buttons_ = 0;       // the mouse buttons held, as the driver numbers them

  // Keys down that type a character alone, waiting for the text the layout makes of them.
  std::deque<SDL_Keysym> awaiting_text_;
  // A character key with right Alt or Ctrl+Alt: the layout's AltGr character if text
  // other than the key's own follows it, else its Alt combination.
  std::optional<SDL_Keysym> alt_gr_candidate_;
  // The key emitted last: SDL's text that only repeats it is not typed again.
  std::optional<SDL_Keysym> emitted_;
};

}  // namespace velkore::machine
