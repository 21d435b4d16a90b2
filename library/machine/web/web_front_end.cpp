/*
 * Connects the machine's front-end to a browser page through Emscripten: small JavaScript helpers
 * size the canvas, choose the scale, put pixels and sleep, and the class drives them. Present
 * takes a snapshot into the blinking screen, and Draw renders it scaled into an RGBA buffer the
 * canvas's size, then puts either all of it or only the rectangles that changed. Callbacks that
 * Listen registers turn key, mouse and wheel events into HostInputs queued in pending_. Each
 * arrival wakes the Asyncify sleep in WaitForInput, and TakeInput then hands the queue over.
 */
#include "web_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "blinking_wait.h"
#include "keyboard_bios.h"
#include "machine_clock.h"
#include "web_keys.h"

// The page's side: its canvas, the picture's room and scale, and the wait that gives the
// browser its turn.
EM_JS(int, web_canvas_exists, (const char* selector), {
  return document.querySelector(UTF8ToString(selector)) ? 1 : 0;
});

// The page's Module.pictureScale when it sets one; else the largest whole factor that
// fits the room the page gives the picture (Module.pictureRoom(), device pixels).
EM_JS(int, web_picture_scale, (int width, int height), {
  if (Module.pictureScale > 0) return Module.pictureScale;
  var room = Module.pictureRoom ? Module.pictureRoom()
                                : [window.innerWidth * (window.devicePixelRatio || 1),
                                   window.innerHeight * (window.devicePixelRatio || 1)];
  return Math.max(1, Math.floor(Math.min(room[0] / width, room[1] / height)));
});

// The canvas takes the picture's pixels one to one with the screen's device pixels.
EM_JS(void, web_size_canvas, (const char* selector, int width, int height), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var ratio = window.devicePixelRatio || 1;
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = (width / ratio) + "px";
  canvas.style.height = (height / ratio) + "px";
});

// Views the RGBA buffer in the module's heap as an ImageData of the whole canvas and puts only the
// rectangle at (x, y) of the given size; the page's Module.onPicture, when set, hears of each put.
EM_JS(void, web_put_pixels,
      (const char* selector, const std::uint8_t* rgba, int width, int height, int x, int y,
       int part_width, int part_height), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0, x, y,
                                       part_width, part_height);
  if (Module.onPicture) Module.onPicture();
});

// An empty cursor style gives the pointer back to the page's stylesheet; "none" hides it over the
// canvas.
EM_JS(void, web_show_pointer, (const char* selector, int shown), {
  document.querySelector(UTF8ToString(selector)).style.cursor = shown ? "" : "none";
});

// Sleeps until `ms` pass or web_wake is called, giving the browser its turn meanwhile.
EM_ASYNC_JS(void, web_sleep, (int ms), {
  await new Promise(function(resolve) {
    // The timeout and web_wake both end in wake, which clears the other path and unsets
    // Module.webWake, so a wake after the sleep is over does nothing.
    var timer = setTimeout(wake, ms);
    function wake() {
      clearTimeout(timer);
      Module.webWake = null;
      resolve();
    }
    Module.webWake = wake;
  });
});

// With no sleep running this does nothing; the input stays in pending_ for the next wait to find.
EM_JS(void, web_wake, (), {
  if (Module.webWake) Module.webWake();
});

namespace velkore::machine {
namespace {

struct Size {
  int width, height;
};

// The picture before scaling (mode 13h's 320 x 200 takes even factors of its own).
Size NativeSize(const Picture& picture) {
  // Each side is at least 1, so web_picture_scale never divides by zero and the buffer is never
  // empty.
  return {std::max(picture.width, 1), std::max(picture.height, 1)};
}

bool CapsLockOnInBios() {
  return (keyboard::ShiftFlagsWord() & keyboard::kCapsLockOn) != 0;
}

// The driver numbers the buttons left 1, right 2, middle 4; the browser left 0, middle
// 1, right 2.
std::uint16_t ButtonBit(unsigned short button) {
  // For example, the browser's middle button (1) becomes the driver's bit 4; any further button
  // sets no bit.
  switch (button) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 2;
    default: return 0;
  }
}

// The browser reports the wheel in pixels, lines or pages; a notch is about 100 pixels
// or 3 lines.
double Notches(const EmscriptenWheelEvent& event) {
  // For example, 250 pixels give 2.5 notches and 6 lines give 2; a page counts as one notch.
  switch (event.deltaMode) {
    case DOM_DELTA_PIXEL: return event.deltaY / 100;
    case DOM_DELTA_LINE: return event.deltaY / 3;
    default: return event.deltaY;
  }
}

// Set on ShiftRight's keydown and cleared on its keyup; Translate uses it to report the right-hand
// Shift.
bool g_right_shift_down = false;

}  // namespace

// The canvas is checked before anything is built, and the callbacks are registered at once, so
// input can arrive before the first Present.
std::unique_ptr<WebFrontEnd> WebFrontEnd::Open(std::string selector, std::string& why_not) {
  if (!web_canvas_exists(selector.c_str())) {
    why_not = "the page has no canvas \"" + selector + "\" to show the screen in";
    return nullptr;
  }
  std::unique_ptr<WebFrontEnd> front_end(new WebFrontEnd(std::move(selector)));
  front_end->Listen(true);
  return front_end;
}

WebFrontEnd::WebFrontEnd(std::string selector) : selector_(std::move(selector)) {}

// Unregisters the callbacks, which hold this object's address, before the object goes away.
WebFrontEnd::~WebFrontEnd() {
  Shutdown();
}

void WebFrontEnd::Shutdown() {
  Listen(false);
}

void WebFrontEnd::Listen(bool on) {
  // Guards against registering the callbacks twice and against unregistering them twice, since
  // both Shutdown and the destructor call this.
  if (listening_ == on) return;
  listening_ = on;
  const char* canvas = selector_.c_str();
  // Turning off passes null callbacks and null user data, which removes the handlers.
  void* self = on ? this : nullptr;
  emscripten_set_keydown_callback(canvas, self, true, on ? OnKey : nullptr);
  emscripten_set_keyup_callback(canvas, self, true, on ? OnKey : nullptr);
  emscripten_set_mousemove_callback(canvas, self, true, on ? OnMouse : nullptr);
  emscripten_set_mousedown_callback(canvas, self, true, on ? OnMouse : nullptr);
  emscripten_set_mouseup_callback(canvas, self, true, on ? OnMouse : nullptr);
  emscripten_set_wheel_callback(canvas, self, true, on ? OnWheel : nullptr);
  // Resizing is watched on the window, because the room for the picture follows the window, not
  // the canvas.
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true,
                                 on ? OnResize : nullptr);
  if (on) web_show_pointer(canvas, 0);
}

void WebFrontEnd::Present(const ScreenSnapshot& screen) {
  // When the snapshot is unchanged, only a turn of the blink phase can need drawing.
  if (screen_.Shows(screen)) {
    ShowBlinkPhase();
    return;
  }
  screen_.Take(screen);
  Draw(screen_.CurrentPicture());
}

void WebFrontEnd::ShowBlinkPhase() {
  if (screen_.TurnPhase()) Draw(screen_.CurrentPicture());
}

int WebFrontEnd::ScaleFor(const Picture& picture) const {
  const Size native = NativeSize(picture);
  return std::max(1, web_picture_scale(native.width, native.height));
}

void WebFrontEnd::Draw(std::shared_ptr<const Picture> picture) {
  const Size native = NativeSize(*picture);
  const int scale = ScaleFor(*picture);
  // For example, 320 × 200 at scale 3 gives a 960 × 600 canvas and a buffer of 2,304,000 bytes.
  const int width = native.width * scale, height = native.height * scale;
  // Red in the lowest byte, then green, blue and opaque alpha, lays each pixel out as R, G, B, A
  // in WebAssembly's little-endian memory, the order ImageData reads.
  const PixelTarget target{.pixels = nullptr,
                           .pitch = width * 4,
                           .width = width,
                           .height = height,
                           .red_shift = 0,
                           .green_shift = 8,
                           .blue_shift = 16,
                           .opaque = 0xFF000000u};
  const PixelRect area{0, 0, width, height};
  const auto put = [&](const PixelRect& r) {
    web_put_pixels(selector_.c_str(), canvas_pixels_.data(), width, height, r.x, r.y, r.width,
                   r.height);
  };
  // Nothing drawn yet, a new scale or a new size: the buffer is cleared, the canvas is resized and
  // the whole picture is drawn and put.
  if (!drawn_ || scale != drawn_scale_ || picture->width != drawn_->width ||
      picture->height != drawn_->height) {
    canvas_pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    PixelTarget whole = target;
    whole.pixels = canvas_pixels_.data();
    web_size_canvas(selector_.c_str(), width, height);
    put(DrawScaled(*picture, {0, 0, picture->width, picture->height}, area, whole));
  } else {
    PixelTarget changed = target;
    changed.pixels = canvas_pixels_.data();
    // Only the parts that differ from the picture last drawn are scaled and put; a part that
    // scales to zero width is skipped.
    for (const PixelRect& part : ChangedAreas(*drawn_, *picture)) {
      const PixelRect drawn = DrawScaled(*picture, part, area, changed);
      if (drawn.width > 0) put(drawn);
    }
  }
  // Kept so that the next Draw can compare against it.
  drawn_ = std::move(picture);
  drawn_scale_ = scale;
}

void WebFrontEnd::RedrawAll() {
  if (!drawn_) return;
  // ScaleFor is never below 1, so a scale of 0 forces the full-redraw branch, which also resizes
  // the canvas to the new room.
  drawn_scale_ = 0;
  Draw(drawn_);
}

void WebFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  // Returning whether input is pending lets WaitShowingBlinks end the wait as soon as an event has
  // arrived.
  const auto sleep = [this](int ms) {
    web_sleep(ms);
    return !pending_.empty();
  };
  WaitShowingBlinks(screen_, pending_, deadline, sleep, [this] { ShowBlinkPhase(); });
}

bool WebFrontEnd::TakeInput(std::vector<HostInput>& inputs) {
  // Hands over every queued input in arrival order; it always reports true.
  inputs.insert(inputs.end(), pending_.begin(), pending_.end());
  pending_.clear();
  return true;
}

void WebFrontEnd::Arrived(const HostInput& input) {
  pending_.push_back(input);
  web_wake();
}

HostInput WebFrontEnd::MouseAt(double css_x, double css_y) const {
  // Used until a snapshot is shown.
  static const ScreenSnapshot kNothingShown;
  const ScreenSnapshot& screen = screen_.Shown() != nullptr ? *screen_.Shown() : kNothingShown;
  double css_width = 1, css_height = 1;
  // Event positions are in CSS pixels, so they are scaled against the element's CSS size, not its
  // device-pixel size.
  emscripten_get_element_css_size(selector_.c_str(), &css_width, &css_height);
  const auto scale = [](double at, double length, int pointer_length) {
    // For example, x = 480 on a canvas 960 CSS pixels wide with a pointer width of 640 gives
    // floor(480 × 640 / 960) = 320; results are kept within 0 … width − 1, and a length below 1
    // counts as 1.
    const auto scaled = static_cast<std::int64_t>(std::floor(at * pointer_length / std::max(length, 1.0)));
    return static_cast<int>(std::clamp<std::int64_t>(scaled, 0, pointer_length - 1));
  };
  return HostInput::Mouse(scale(css_x, css_width, screen.pointer_width),
                          scale(css_y, css_height, screen.pointer_height), buttons_);
}

EM_BOOL WebFrontEnd::OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
  auto& f = *static_cast<WebFrontEnd*>(self);
  const std::string_view code = event->code;
  if (code == "ShiftRight") g_right_shift_down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  // Every key release is swallowed; only Alt+Print Screen's release becomes an input.
  if (type == EMSCRIPTEN_EVENT_KEYUP) {
    // The system-request key reports its release too.
    if (code == "PrintScreen" && event->altKey) {
      f.Arrived(HostInput::Key(keyboard::Keystroke{0, 0, keyboard::KeyKind::kSysReqRelease}));
    }
    return true;
  }
  // Caps Lock is taken from the BIOS shift flags, so the translation agrees with the machine's own
  // toggle.
  const web_keys::KeyResult result = web_keys::Translate({.code = code,
                                                          .key = event->key,
                                                          .shift = event->shiftKey != 0,
                                                          .ctrl = event->ctrlKey != 0,
                                                          .alt = event->altKey != 0,
                                                          .right_shift = g_right_shift_down,
                                                          .caps_lock = CapsLockOnInBios()});
  // The Caps Lock toggle brings no keystroke, so its default is not prevented.
  if (result.caps_lock) f.Arrived(HostInput{HostInput::Kind::kCapsLock});
  if (result.keystroke) f.Arrived(HostInput::Key(*result.keystroke));
  // The browser's own shortcuts (Ctrl+R, Ctrl+W, F5, the developer's keys) stay its own;
  // every other key the PC took is the PC's alone.
  return result.keystroke.has_value() && !event->metaKey;
}

EM_BOOL WebFrontEnd::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  auto& f = *static_cast<WebFrontEnd*>(self);
  const std::uint16_t bit = ButtonBit(event->button);
  // The buttons change before the position is reported, so every mouse input carries the buttons
  // held after that event.
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) f.buttons_ = static_cast<std::uint16_t>(f.buttons_ | bit);
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) f.buttons_ = static_cast<std::uint16_t>(f.buttons_ & ~bit);
  f.Arrived(f.MouseAt(static_cast<double>(event->targetX), static_cast<double>(event->targetY)));
  // Presses and releases are kept from the browser; moves are not.
  return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL WebFrontEnd::OnWheel(int, const EmscriptenWheelEvent* event, void* self) {
  auto& f = *static_cast<WebFrontEnd*>(self);
  // Positive towards the user, as the driver counts.
  f.wheel_ += Notches(*event);
  // Only whole notches are sent, truncated towards zero; for example, three moves of 0.4 send 1
  // and keep 0.2, and −1.5 sends −1 and keeps −0.5.
  const double whole = std::trunc(f.wheel_);
  if (whole != 0) {
    f.wheel_ -= whole;
    HostInput wheel{HostInput::Kind::kWheel};
    wheel.wheel = static_cast<int>(whole);
    f.Arrived(wheel);
  }
  return true;
}

EM_BOOL WebFrontEnd::OnResize(int, const EmscriptenUiEvent*, void* self) {
  // Redraws in full so the picture takes the largest scale the new room allows; returning false
  // leaves the event to the page too.
  static_cast<WebFrontEnd*>(self)->RedrawAll();
  return false;
}

}  // namespace velkore::machine
