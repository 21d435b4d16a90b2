// The front-end of the web page: the picture in the page's canvas, the keyboard, mouse
// and wheel from the browser's events (Emscripten's HTML5 API).
//
// The picture is the window's (sdl_front_end.h), rendered by the same renderer: its
// native size times a whole factor, the largest that fits the page's room for it (at
// least 1), or the factor the page sets (Module.pictureScale, "?scale=N" in its address);
// the canvas's own pixels are the picture's, shown at the screen's device pixels so no
// browser smoothing blurs them. Only the bands of rows that changed are put into the
// canvas. Blinking characters and the cursor blink on the machine's 70 Hz frames.
//
// WaitForInput gives the browser its turn (Asyncify): the program sleeps in a JavaScript
// timer until its deadline, the next blink turn or the first event, whichever comes
// first, so an idle page runs nothing between them.
//
// Keys arrive as the PC's keystrokes from the key's place and the text the user's layout
// typed (web_keys.h); the browser's own meaning of the keys the PC takes (Tab, F1,
// Backspace) is prevented while the canvas has the keyboard. The mouse is reported in
// the driver's virtual screen, the host's pointer hidden over the canvas.
#pragma once

#include <emscripten/html5.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blinking_screen.h"
#include "front_end.h"
#include "picture_scaling.h"

namespace velkore::machine {

class WebFrontEnd : public FrontEnd {
 public:
  // The front-end on the page's canvas (`selector`); null with the reason in `why_not`
  // when the page has none.
  static std::unique_ptr<WebFrontEnd> Open(std::string selector, std::string& why_not);
  ~WebFrontEnd() override;

  void Present(const ScreenSnapshot& screen) override;
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override;
  void Shutdown() override;
  bool TakeInput(std::vector<HostInput>& inputs) override;

 private:
  explicit WebFrontEnd(std::string selector);
  void Listen(bool on);
  // Draws the picture shown again when its blink phase has turned.
  void ShowBlinkPhase();
  // The picture into the canvas: where it differs from the one drawn there, or all of it
  // after a change of size or scale.
  void Draw(std::shared_ptr<const Picture> picture);
  void RedrawAll();
  int ScaleFor(const Picture& picture) const;
  // An event arrived: kept for TakeInput, and the program's wait ends.
  void Arrived(const HostInput& input);
  HostInput MouseAt(double css_x, double css_y) const;

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* event, void* self);
  static EM_BOOL OnResize(int type, const EmscriptenUiEvent* event, void* self);

  std::string selector_;
  bool listening_ = false;
  BlinkingScreen screen_;  // the snapshot in the canvas
  std::shared_ptr<const Picture> drawn_;  // the picture in the canvas, unscaled
  int drawn_scale_ = 0;
  std::vector<std::uint8_t> canvas_pixels_;  // RGBA, the canvas's size
  std::vector<HostInput> pending_;
  std::uint16_t buttons_ = 0;
  double wheel_ = 0;  // the wheel's movement not yet a whole notch
};

}  // namespace velkore::machine
