#include "sdl_front_end.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "blinking_wait.h"
#include "keyboard_bios.h"
#include "machine_clock.h"
#include "sdl_keys.h"
#include "utf8_decoder.h"

namespace velkore::machine {
namespace {

using keyboard::KeyKind;
using keyboard::Keystroke;
using sdl_keys::ButtonBit;
using sdl_keys::IsCharacterKey;
using sdl_keys::IsPlainCharacterOf;
using sdl_keys::MaybeAltGr;
using sdl_keys::Modifiers;
using sdl_keys::PcKeystroke;
using sdl_keys::TypedCode;
using sdl_keys::TypedWithKey;
using sdl_keys::TypingScan;
using sdl_keys::WithoutCtrlAndAlt;
using sdl_keys::WithRightShift;

// The window's picture before scaling: mode 13h's 320 x 200 pixels are shown doubled, as
// the VGA scans each of them as two dots on two lines.
struct Size {
  int width, height;
  friend bool operator==(const Size&, const Size&) = default;
};

Size NativeSize(const ScreenSnapshot& s, AspectCorrection aspect) {
  Size size = s.text ? Size{s.columns * s.cell_width, s.rows * s.char_height} : Size{640, 400};
  if (aspect == AspectCorrection::kFourThree) size.height = size.width * 3 / 4;
  return {std::max(size.width, 1), std::max(size.height, 1)};
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The displays the environment names, as SDL's video drivers (in SDL's own order of
// preference) and as the user would recognise them.
struct NamedDisplays {
  std::string drivers;  // "x11,wayland"
  std::string named;    // DISPLAY=":0" or WAYLAND_DISPLAY="wayland-0"
};

NamedDisplays DisplaysNamed() {
  NamedDisplays displays;
  const auto add = [&](const char* variable, const char* driver) {
    const std::string value = Setting(variable);
    if (value.empty()) return;
    const bool first = displays.drivers.empty();
    displays.drivers += std::string(first ? "" : ",") + driver;
    displays.named += std::string(first ? "" : " or ") + variable + "=\"" + value + "\"";
  };
  add("DISPLAY", "x11");
  add("WAYLAND_DISPLAY", "wayland");
  return displays;
}

// Where on the first display a window may go, or the picture's size when SDL cannot say.
SDL_Rect UsableDesktop(const Size& picture) {
  SDL_Rect desktop{0, 0, picture.width, picture.height};
  SDL_GetDisplayUsableBounds(0, &desktop);
  return desktop;
}

bool CapsLockOnInBios() {
  return (keyboard::ShiftFlagsWord() & keyboard::kCapsLockOn) != 0;
}

// The window's memory is drawn into as 32-bit pixels of 8-bit components, the form of
// every true-colour display; a display of fewer colours is not served.
bool TakesWholeBytePixels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 &&
         format.Bloss == 0;
}

PixelTarget TargetOf(const SDL_Surface& surface) {
  const SDL_PixelFormat& format = *surface.format;
  return {.pixels = static_cast<std::uint8_t*>(surface.pixels),
          .pitch = surface.pitch,
          .width = surface.w,
          .height = surface.h,
          .red_shift = format.Rshift,
          .green_shift = format.Gshift,
          .blue_shift = format.Bshift,
          .opaque = format.Amask};
}

SDL_Rect ToSdl(const PixelRect& r) {
  return {r.x, r.y, r.width, r.height};
}

}  // namespace

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::Open(std::string title, AspectCorrection aspect,
                                               std::string& why_not) {
  // SDL_VIDEODRIVER names a driver outright (the dummy one of benchmarks, say). Otherwise
  // only the drivers of the displays named are tried: left to itself, SDL settles on its
  // offscreen driver when none of them can be reached, and the program would run in a
  // window nobody sees and nobody can close.
  std::string display = Setting("SDL_VIDEODRIVER");
  if (display.empty()) {
    const NamedDisplays named = DisplaysNamed();
    if (named.drivers.empty()) {
      why_not = "no graphical display for the sdl window (DISPLAY and WAYLAND_DISPLAY name none)";
      return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, named.drivers.c_str());
    display = named.named;
  } else {
    display = "SDL_VIDEODRIVER=\"" + display + "\"";
  }
  const auto refused = [&] {
    why_not = "no window can be opened on " + display + ": " + SDL_GetError();
    return nullptr;
  };
  // The machine keeps SIGINT and SIGTERM to itself (Ctrl-C from the shell ends the
  // program through its exit chain); SDL would turn them into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is whole pixels scaled by whole factors, drawn here straight into the
  // window's shared-memory image, and mostly only a cursor's cell of it; a graphics
  // context (on a machine without a graphics card, a software one with its threads)
  // would cost more than the picture. SDL_FRAMEBUFFER_ACCELERATION in the environment
  // still puts the window's memory on a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return refused();
  std::unique_ptr<SdlFrontEnd> front_end(new SdlFrontEnd(std::move(title), aspect));
  SdlFrontEnd& f = *front_end;
  // Hidden until the first picture gives it its size.
  f.window_ = SDL_CreateWindow(f.title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               720, 400, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (f.window_ == nullptr) return refused();
  const SDL_Surface* surface = SDL_GetWindowSurface(f.window_);
  if (surface == nullptr) return refused();
  if (!TakesWholeBytePixels(*surface->format)) {
    why_not = "the display " + display + " has fewer colours than the window needs";
    return nullptr;
  }
  return front_end;
}

SdlFrontEnd::SdlFrontEnd(std::string title, AspectCorrection aspect)
    : title_(std::move(title)), aspect_(aspect) {}

SdlFrontEnd::~SdlFrontEnd() {
  Shutdown();
}

void SdlFrontEnd::Shutdown() {
  if (window_ == nullptr) return;
  SDL_DestroyWindow(std::exchange(window_, nullptr));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlFrontEnd::FitWindow(const ScreenSnapshot& screen) {
  // The largest whole factor that leaves the desktop some room, at least 1.
  const Size native = NativeSize(screen, aspect_);
  const SDL_Rect desktop = UsableDesktop(native);
  const int factor = std::max(1, std::min(desktop.w * 9 / 10 / native.width,
                                          desktop.h * 9 / 10 / native.height));
  SDL_SetWindowSize(window_, native.width * factor, native.height * factor);
  KeepPictureWhole(screen);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
}

void SdlFrontEnd::KeepPictureWhole(const ScreenSnapshot& screen) {
  const Size native = NativeSize(screen, aspect_);
  const SDL_Rect desktop = UsableDesktop(native);
  // SDL makes a smaller window this large at once.
  SDL_SetWindowMinimumSize(window_, std::min(native.width, desktop.w),
                           std::min(native.height, desktop.h));
}

void SdlFrontEnd::Present(const ScreenSnapshot& screen) {
  if (window_ == nullptr) return;
  if (screen_.Shows(screen)) {
    ShowBlinkPhase();
    return;
  }
  if (screen_.Shown() == nullptr) {
    FitWindow(screen);
  } else if (NativeSize(*screen_.Shown(), aspect_) != NativeSize(screen, aspect_)) {
    KeepPictureWhole(screen);
  }
  screen_.Take(screen);
  Draw(screen_.CurrentPicture());
}

void SdlFrontEnd::ShowBlinkPhase() {
  if (screen_.TurnPhase()) Draw(screen_.CurrentPicture());
}

void SdlFrontEnd::Draw(std::shared_ptr<const Picture> picture) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const PixelTarget target = TargetOf(*surface);
  const PixelRect area = PictureArea(surface->w, surface->h);
  if (redraw_all_ || !drawn_ || area != drawn_area_ || picture->width != drawn_->width ||
      picture->height != drawn_->height) {
    ClearTarget(target);
    DrawScaled(*picture, {0, 0, picture->width, picture->height}, area, target);
    SDL_UpdateWindowSurface(window_);
  } else {
    std::vector<SDL_Rect> sent;
    for (const PixelRect& part : ChangedAreas(*drawn_, *picture)) {
      const PixelRect drawn = DrawScaled(*picture, part, area, target);
      if (drawn.width > 0) sent.push_back(ToSdl(drawn));
    }
    if (!sent.empty())
      SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
  }
  drawn_ = std::move(picture);
  drawn_area_ = area;
  redraw_all_ = false;
}

void SdlFrontEnd::RedrawAll() {
  redraw_all_ = true;
  if (drawn_) Draw(drawn_);
}

PixelRect SdlFrontEnd::PictureArea(int width, int height) const {
  static const ScreenSnapshot kNothingShown;
  const ScreenSnapshot* shown = screen_.Shown();
  const Size native = NativeSize(shown != nullptr ? *shown : kNothingShown, aspect_);
  return CentredArea(width, height, native.width, native.height);
}

PixelRect SdlFrontEnd::PictureAreaInWindow() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return PictureArea(width, height);
}

void SdlFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  const auto sleep = [this](int ms) {
    if (!SDL_WaitEventTimeout(nullptr, ms)) return false;
    TakeEvents(pending_);
    return true;
  };
  WaitShowingBlinks(screen_, pending_, deadline, sleep, [this] { ShowBlinkPhase(); });
}

bool SdlFrontEnd::TakeInput(std::vector<HostInput>& inputs) {
  if (window_ == nullptr) return false;
  inputs.insert(inputs.end(), pending_.begin(), pending_.end());
  pending_.clear();
  TakeEvents(inputs);
  return true;
}

void SdlFrontEnd::TakeEvents(std::vector<HostInput>& inputs) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event, inputs);
  // SDL queues a key's text with the key: none came for it.
  EmitAltGrCandidate(inputs);
}

void SdlFrontEnd::Translate(const SDL_Event& event, std::vector<HostInput>& inputs) {
  if (event.type == SDL_TEXTINPUT) {
    TextTyped(event.text.text, inputs);
    return;
  }
  // A key's text comes right after it: any other event settles the keys before it.
  EmitAltGrCandidate(inputs);
  emitted_.reset();
  switch (event.type) {
    case SDL_QUIT:
      Close(inputs);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Close(inputs);
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Caps Lock may have been turned while another window had the keyboard.
          if (((SDL_GetModState() & KMOD_CAPS) != 0) != CapsLockOnInBios()) {
            inputs.push_back(HostInput{HostInput::Kind::kCapsLock});
          }
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
          RedrawAll();
          return;
        default:
          return;
      }
    case SDL_KEYDOWN:
      KeyDown(event.key.keysym, inputs);
      return;
    case SDL_KEYUP:
      KeyUp(event.key.keysym, inputs);
      return;
    case SDL_MOUSEMOTION:
      ShowHostPointerAt(event.motion.x, event.motion.y);
      inputs.push_back(MouseAt(event.motion.x, event.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const std::uint16_t bit = ButtonBit(event.button.button);
      buttons_ = static_cast<std::uint16_t>(event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit
                                                                               : buttons_ & ~bit);
      inputs.push_back(MouseAt(event.button.x, event.button.y));
      return;
    }
    case SDL_MOUSEWHEEL: {
      // SDL counts a notch away from the user as positive, the driver one towards him.
      HostInput wheel{HostInput::Kind::kWheel};
      wheel.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y;
      if (wheel.wheel != 0) inputs.push_back(wheel);
      return;
    }
    default:
      return;
  }
}

void SdlFrontEnd::KeyDown(const SDL_Keysym& keysym, std::vector<HostInput>& inputs) {
  if (keysym.sym == SDLK_CAPSLOCK) {
    inputs.push_back(HostInput{HostInput::Kind::kCapsLock});
  } else if (SDL_IsTextInputActive() && IsCharacterKey(keysym.sym)) {
    KeyDownForText(keysym, inputs);
  } else {
    Emit(keysym, inputs);
  }
}

void SdlFrontEnd::KeyDownForText(const SDL_Keysym& keysym, std::vector<HostInput>& inputs) {
  const int modifiers = Modifiers(keysym.mod);
  if ((modifiers & (keyboard::kWithCtrl | keyboard::kWithAlt)) == 0) {
    // Few: a key whose text and release never came (the keyboard went to another
    // window) is forgotten in time.
    constexpr std::size_t kMostAwaitingText = 8;
    if (awaiting_text_.size() == kMostAwaitingText) awaiting_text_.pop_front();
    awaiting_text_.push_back(keysym);
  } else if (MaybeAltGr(keysym.mod)) {
    alt_gr_candidate_ = keysym;
  } else {
    Emit(keysym, inputs);
  }
}

void SdlFrontEnd::KeyUp(const SDL_Keysym& keysym, std::vector<HostInput>& inputs) {
  // A key let go before any text came started a composition (a dead key): the text
  // comes with the key that ends it.
  const auto awaiting =
      std::find_if(awaiting_text_.begin(), awaiting_text_.end(),
                   [&keysym](const SDL_Keysym& k) { return k.scancode == keysym.scancode; });
  if (awaiting != awaiting_text_.end()) awaiting_text_.erase(awaiting);
  // The system-request key reports its release too.
  if ((keysym.sym == SDLK_PRINTSCREEN || keysym.sym == SDLK_SYSREQ) && (keysym.mod & KMOD_ALT)) {
    inputs.push_back(HostInput::Key(Keystroke{0, 0, KeyKind::kSysReqRelease}));
  }
}

void SdlFrontEnd::Emit(const SDL_Keysym& keysym, std::vector<HostInput>& inputs) {
  if (const auto key = PcKeystroke(keysym)) {
    inputs.push_back(HostInput::Key(*key));
    emitted_ = keysym;
  }
}

void SdlFrontEnd::EmitAltGrCandidate(std::vector<HostInput>& inputs) {
  if (const auto keysym = std::exchange(alt_gr_candidate_, std::nullopt)) Emit(*keysym, inputs);
}

void SdlFrontEnd::TextTyped(std::string_view text, std::vector<HostInput>& inputs) {
  if (!SDL_IsTextInputActive() || text.empty()) return;
  const Utf8Step first_step = DecodeUtf8Prefix(text);
  const char32_t first = first_step.code_point;
  const bool one_character =
      first_step.status == Utf8Status::kComplete && first_step.length == text.size();
  // An emitted key's own text: the keypad's character, or what the layout types for a
  // key held with Alt.
  if (const auto emitted = std::exchange(emitted_, std::nullopt);
      emitted && one_character &&
      ((emitted->mod & KMOD_ALT) || IsPlainCharacterOf(emitted->sym, first) ||
       (PcKeystroke(*emitted)->code & 0xFF) == TypedCode(first))) {
    return;
  }
  std::optional<SDL_Keysym> key = std::exchange(alt_gr_candidate_, std::nullopt);
  if (key && one_character && IsPlainCharacterOf(key->sym, first)) {
    Emit(*key, inputs);
    emitted_.reset();
    return;
  }
  if (!key && !awaiting_text_.empty()) {
    key = awaiting_text_.front();
    awaiting_text_.pop_front();
  }
  // The first character is the key's; an input method's further ones come as Alt and
  // the keypad enter them, without a scan code.
  std::uint8_t scan = 0;
  std::uint16_t shift = 0;
  bool caps_lock = false;
  if (key) {
    const Uint16 mod = WithoutCtrlAndAlt(key->mod);
    scan = TypingScan(*key);
    shift = WithRightShift(keyboard::ShiftFlags(Modifiers(mod)), mod);
    caps_lock = (mod & KMOD_CAPS) != 0;
  }
  while (!text.empty()) {
    const Utf8Step step = DecodeUtf8Prefix(text);
    if (step.status != Utf8Status::kComplete) return;
    text.remove_prefix(step.length);
    const char32_t c = step.code_point;
    if (const auto typed = TypedWithKey(c, scan, shift, caps_lock)) {
      inputs.push_back(HostInput::Key(*typed));
    }
    scan = 0;
    shift = 0;
    caps_lock = false;
  }
}

void SdlFrontEnd::Close(std::vector<HostInput>& inputs) {
  // A closed window sends its own close and SDL's quit one after the other: one close.
  // A later close goes too, to a program that took the first and has not ended.
  if (!inputs.empty() && inputs.back().kind == HostInput::Kind::kClose) return;
  inputs.push_back(HostInput{HostInput::Kind::kClose});
}

HostInput SdlFrontEnd::MouseAt(int x, int y) const {
  static const ScreenSnapshot kNothingShown;
  const ScreenSnapshot& screen = screen_.Shown() != nullptr ? *screen_.Shown() : kNothingShown;
  const PixelRect area = PictureAreaInWindow();
  const auto scale = [](int at, int start, int length, int pointer_length) {
    const std::int64_t scaled = static_cast<std::int64_t>(at - start) * pointer_length / length;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, 0, pointer_length - 1));
  };
  return HostInput::Mouse(scale(x, area.x, area.width, screen.pointer_width),
                          scale(y, area.y, area.height, screen.pointer_height), buttons_);
}

void SdlFrontEnd::ShowHostPointerAt(int x, int y) {
  const SDL_Rect area = ToSdl(PictureAreaInWindow());
  const SDL_Point at{x, y};
  SDL_ShowCursor(SDL_PointInRect(&at, &area) ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace velkore::machine
