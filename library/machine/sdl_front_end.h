// The front-end of a window on the host's graphical display (SDL2): it shows the picture
// a VGA monitor would, pixel for pixel, and takes the keyboard and mouse.
//
// The picture has its native size (text: columns x cell width by rows x character
// height, 720 x 400 in the 9-dot modes; mode 13h: 320 x 200 doubled to 640 x 400),
// times the largest whole factor that fits the window, centred on black; with
// VPC_ASPECT=4:3 it is stretched to a 4:3 shape, as a monitor showed every mode. Blinking
// characters and the cursor blink on the machine's 70 Hz frames. A picture is drawn only
// when it changed or a blink phase turned.
//
// Keys arrive as the PC's keystrokes on the US layout (scan code, character, shift
// state); Ctrl+Pause and Ctrl+Scroll Lock are Ctrl-Break, Caps Lock turns the BIOS's
// toggle. The mouse is reported in the driver's virtual screen; the host's pointer is
// hidden over the picture, where the driver draws its own. Closing the window is a
// hang-up.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "front_end.h"

namespace velkore::machine {

enum class AspectCorrection { kNone, kFourThree };

class SdlFrontEnd : public FrontEnd {
 public:
  // The front-end on the display SDL reaches, or null when it reaches none (no DISPLAY
  // or WAYLAND_DISPLAY, or the display refuses).
  static std::unique_ptr<SdlFrontEnd> Open(std::string title, AspectCorrection aspect);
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
  BlinkPhase PhaseNow() const;
  // Draws the picture shown again when its blink phase has turned.
  void ShowBlinkPhase();
  void Upload(const Picture& picture);
  // The uploaded picture into the window.
  void Show();
  // Where the picture goes in the window: scaled and centred.
  SDL_Rect PictureArea() const;
  void TakeEvents(std::vector<HostInput>& inputs);
  void Translate(const SDL_Event& event, std::vector<HostInput>& inputs);
  void Close(std::vector<HostInput>& inputs);
  HostInput MouseAt(int x, int y) const;
  // Hides the host's pointer while it is over the picture.
  void ShowHostPointerAt(int x, int y);

  std::string title_;
  AspectCorrection aspect_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  std::optional<ScreenSnapshot> shown_;  // the picture in the window
  BlinkPhase shown_phase_;
  std::vector<HostInput> pending_;  // arrived while waiting, not yet taken
  std::uint16_t buttons_ = 0;  // the mouse buttons held, as the driver numbers them
  bool closed_ = false;        // the close went to the machine once
};

}  // namespace velkore::machine
