#include "sdl_front_end.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "cp437.h"
#include "keyboard_bios.h"
#include "machine_clock.h"

namespace velkore::machine {
namespace {

using keyboard::KeyKind;
using keyboard::Keystroke;
using keyboard::NamedKey;

// The window's picture before scaling: mode 13h's 320 x 200 pixels are shown doubled, as
// the VGA scans each of them as two dots on two lines.
struct Size {
  int width, height;
};

Size NativeSize(const ScreenSnapshot& s, AspectCorrection aspect) {
  Size size = s.text ? Size{s.columns * s.cell_width, s.rows * s.char_height} : Size{640, 400};
  if (aspect == AspectCorrection::kFourThree) size.height = size.width * 3 / 4;
  return {std::max(size.width, 1), std::max(size.height, 1)};
}

bool DisplayNamed() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  // SDL_VIDEODRIVER names a driver outright (the dummy one of benchmarks, say).
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

int Modifiers(Uint16 mod) {
  int modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= keyboard::kWithShift;
  if (mod & KMOD_CTRL) modifiers |= keyboard::kWithCtrl;
  if (mod & KMOD_ALT) modifiers |= keyboard::kWithAlt;
  return modifiers;
}

struct NamedKeyRow {
  SDL_Keycode sdl;
  NamedKey key;
};
// The keypad's keys as its cursor keys (Num Lock off) come after the grey ones.
constexpr std::array<NamedKeyRow, 38> kNamedKeys = {{
    {SDLK_ESCAPE, NamedKey::kEscape},   {SDLK_RETURN, NamedKey::kEnter},
    {SDLK_KP_ENTER, NamedKey::kEnter},  {SDLK_BACKSPACE, NamedKey::kBackspace},
    {SDLK_TAB, NamedKey::kTab},         {SDLK_UP, NamedKey::kUp},
    {SDLK_DOWN, NamedKey::kDown},       {SDLK_LEFT, NamedKey::kLeft},
    {SDLK_RIGHT, NamedKey::kRight},     {SDLK_HOME, NamedKey::kHome},
    {SDLK_END, NamedKey::kEnd},         {SDLK_PAGEUP, NamedKey::kPageUp},
    {SDLK_PAGEDOWN, NamedKey::kPageDown}, {SDLK_INSERT, NamedKey::kInsert},
    {SDLK_DELETE, NamedKey::kDelete},   {SDLK_F1, NamedKey::kF1},
    {SDLK_F2, NamedKey::kF2},           {SDLK_F3, NamedKey::kF3},
    {SDLK_F4, NamedKey::kF4},           {SDLK_F5, NamedKey::kF5},
    {SDLK_F6, NamedKey::kF6},           {SDLK_F7, NamedKey::kF7},
    {SDLK_F8, NamedKey::kF8},           {SDLK_F9, NamedKey::kF9},
    {SDLK_F10, NamedKey::kF10},         {SDLK_F11, NamedKey::kF11},
    {SDLK_F12, NamedKey::kF12},         {SDLK_KP_8, NamedKey::kUp},
    {SDLK_KP_2, NamedKey::kDown},       {SDLK_KP_4, NamedKey::kLeft},
    {SDLK_KP_6, NamedKey::kRight},      {SDLK_KP_7, NamedKey::kHome},
    {SDLK_KP_1, NamedKey::kEnd},        {SDLK_KP_9, NamedKey::kPageUp},
    {SDLK_KP_3, NamedKey::kPageDown},   {SDLK_KP_0, NamedKey::kInsert},
    {SDLK_KP_PERIOD, NamedKey::kDelete}, {SDLK_KP_5, NamedKey::kEnter},
}};

// The keypad's keys that type a character: its operators always, its digits and point
// while Num Lock is on.
char KeypadCharacter(SDL_Keycode sym, Uint16 mod) {
  switch (sym) {
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    default: break;
  }
  if (!(mod & KMOD_NUM)) return 0;
  if (sym == SDLK_KP_0) return '0';
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<char>('1' + (sym - SDLK_KP_1));
  if (sym == SDLK_KP_PERIOD) return '.';
  return 0;
}

// The flags word tells the two Shift keys apart.
std::uint16_t WithRightShift(std::uint16_t shift, Uint16 mod) {
  if ((mod & KMOD_SHIFT) != KMOD_RSHIFT || !(shift & keyboard::kLeftShift)) return shift;
  return static_cast<std::uint16_t>((shift & ~keyboard::kLeftShift) | keyboard::kRightShift);
}

// The PC keystroke of a key going down; nothing for keys that type nothing alone (the
// shift keys, Caps Lock, which the caller handles, Pause without Ctrl).
std::optional<Keystroke> PcKeystroke(const SDL_Keysym& keysym) {
  const SDL_Keycode sym = keysym.sym;
  const int modifiers = Modifiers(keysym.mod);
  if ((sym == SDLK_PAUSE || sym == SDLK_SCROLLLOCK) && (modifiers & keyboard::kWithCtrl)) {
    return Keystroke{0, keyboard::ShiftFlags(modifiers), KeyKind::kCtrlBreak};
  }
  if (sym == SDLK_PRINTSCREEN || sym == SDLK_SYSREQ) {
    // Alt+Print Screen is the system-request key.
    if (modifiers & keyboard::kWithAlt) return Keystroke{0, 0, KeyKind::kSysReqPress};
    return Keystroke{0x3700, 0, KeyKind::kPrintScreen};
  }
  Keystroke key;
  if (const char c = KeypadCharacter(sym, keysym.mod)) {
    key = keyboard::CharacterKey(static_cast<std::uint8_t>(c), modifiers);
  } else if (sym >= 0x20 && sym < 0x7F) {
    key = keyboard::PlainCharacterKey(static_cast<std::uint8_t>(sym), modifiers);
  } else if (const int code = sym < SDLK_SCANCODE_MASK ? Cp437HighCodeOf(static_cast<char32_t>(sym)) : -1;
             code >= 0x80) {
    // A key of another layout that types a character code page 437 has.
    key = keyboard::CharacterKey(static_cast<std::uint8_t>(code), modifiers);
  } else {
    const auto row = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                  [sym](const NamedKeyRow& r) { return r.sdl == sym; });
    if (row == kNamedKeys.end()) return std::nullopt;
    key = keyboard::NamedKeystroke(row->key, modifiers);
  }
  key.shift = WithRightShift(key.shift, keysym.mod);
  return key;
}

// Keys whose keycode is a character: they type it, or what the layout makes of it (a dead
// key's keycode is often the accent alone). Named keys and the keypad's are not among them.
bool IsCharacterKey(SDL_Keycode sym) {
  return sym >= 0x20 && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0;
}

bool MaybeAltGr(Uint16 mod) {
  // X11 reports AltGr as right Alt (or the mode key); Windows as Ctrl and right Alt.
  return (mod & (KMOD_RALT | KMOD_MODE)) != 0 || ((mod & KMOD_CTRL) && (mod & KMOD_ALT));
}

Uint16 WithoutCtrlAndAlt(Uint16 mod) {
  return static_cast<Uint16>(mod & ~(KMOD_CTRL | KMOD_ALT | KMOD_MODE));
}

// What the key types without Ctrl and Alt on the US layout, alone or shifted.
bool IsPlainCharacterOf(SDL_Keycode sym, char32_t c) {
  if (c == static_cast<char32_t>(sym)) return true;
  if (sym >= 0x7F) return false;
  const auto shifted =
      keyboard::PlainCharacterKey(static_cast<std::uint8_t>(sym), keyboard::kWithShift);
  return c == (shifted.code & 0xFFu);
}

// The code page 437 code SDL's text character is typed as: printable ASCII as itself,
// others by their glyph; -1 for characters the PC cannot show (never a control code).
int TypedCode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  return c >= 0x80 ? Cp437HighCodeOf(c) : -1;
}

// The US layout's unshifted character on the key at SDL's place: the PC's scan codes
// name places.
char UsCharacterAt(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (place - SDL_SCANCODE_A));
  }
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) {
    return static_cast<char>('1' + (place - SDL_SCANCODE_1));
  }
  switch (place) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_SPACE: return ' ';
    default: return 0;
  }
}

std::uint8_t ScanOf(const Keystroke& key) {
  return static_cast<std::uint8_t>(key.code >> 8);
}

// The PC's scan code of a key that types a character: the US key of its character, as
// the keys typed without text input have it, else the key at its place (a letter of
// another alphabet).
std::uint8_t TypingScan(const SDL_Keysym& keysym) {
  SDL_Keysym alone = keysym;
  alone.mod = 0;
  if (const auto key = PcKeystroke(alone); key && ScanOf(*key) != 0) return ScanOf(*key);
  const char us = UsCharacterAt(keysym.scancode);
  return us != 0 ? ScanOf(keyboard::PlainCharacterKey(static_cast<std::uint8_t>(us), 0)) : 0;
}

// The keystroke of a text's character typed with a key of the PC's scan code, shift keys
// and Caps Lock.
std::optional<Keystroke> TypedWithKey(char32_t c, std::uint8_t scan, std::uint16_t shift,
                                      bool caps_lock) {
  int code = TypedCode(c);
  if (code < 0) return std::nullopt;
  const bool letter = (code | 0x20) >= 'a' && (code | 0x20) <= 'z';
  // The layout applied Caps Lock already, and the BIOS swaps the case of a key's letter
  // again while its toggle is on: it gets the case that swaps back to the text's.
  if (caps_lock && letter && scan != 0) code ^= 0x20;
  return Keystroke{static_cast<std::uint16_t>(scan << 8 | code), shift};
}

// SDL numbers the buttons left 1, middle 2, right 3; the driver's bits are left 1,
// right 2, middle 4.
std::uint16_t ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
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

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::Open(std::string title, AspectCorrection aspect) {
  if (!DisplayNamed()) return nullptr;
  // The machine keeps SIGINT and SIGTERM to itself (Ctrl-C from the shell ends the
  // program through its exit chain); SDL would turn them into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is whole pixels scaled by whole factors, drawn here straight into the
  // window's shared-memory image, and mostly only a cursor's cell of it; a graphics
  // context (on a machine without a graphics card, a software one with its threads)
  // would cost more than the picture. SDL_FRAMEBUFFER_ACCELERATION in the environment
  // still puts the window's memory on a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  std::unique_ptr<SdlFrontEnd> front_end(new SdlFrontEnd(std::move(title), aspect));
  SdlFrontEnd& f = *front_end;
  // Hidden until the first picture gives it its size.
  f.window_ = SDL_CreateWindow(f.title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               720, 400, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (f.window_ == nullptr) return nullptr;
  const SDL_Surface* surface = SDL_GetWindowSurface(f.window_);
  if (surface == nullptr || !TakesWholeBytePixels(*surface->format)) return nullptr;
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
  SDL_Rect desktop{0, 0, native.width, native.height};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int factor = std::max(1, std::min(desktop.w * 9 / 10 / native.width,
                                          desktop.h * 9 / 10 / native.height));
  SDL_SetWindowSize(window_, native.width * factor, native.height * factor);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
}

void SdlFrontEnd::Present(const ScreenSnapshot& screen) {
  if (window_ == nullptr) return;
  if (shown_ && *shown_ == screen) {
    ShowBlinkPhase();
    return;
  }
  if (!shown_) FitWindow(screen);
  shown_ = screen;
  phase_pictures_ = {};
  shown_phase_ = PhaseNow();
  Draw(PictureIn(shown_phase_));
}

BlinkPhase SdlFrontEnd::PhaseNow() const {
  return VisibleBlinkPhase(*shown_, BlinkPhaseAt(clock::FramesAt(clock::Now())));
}

void SdlFrontEnd::ShowBlinkPhase() {
  const BlinkPhase phase = PhaseNow();
  if (phase == shown_phase_) return;
  shown_phase_ = phase;
  Draw(PictureIn(shown_phase_));
}

std::shared_ptr<const Picture> SdlFrontEnd::PictureIn(BlinkPhase phase) {
  auto& picture = phase_pictures_[(phase.cursor_shown ? 2 : 0) + (phase.characters_shown ? 1 : 0)];
  if (!picture) picture = std::make_shared<const Picture>(RenderPicture(*shown_, phase));
  return picture;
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
  const Size native = NativeSize(shown_ ? *shown_ : kNothingShown, aspect_);
  return CentredArea(width, height, native.width, native.height);
}

PixelRect SdlFrontEnd::PictureAreaInWindow() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return PictureArea(width, height);
}

void SdlFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  using std::chrono::steady_clock;
  while (pending_.empty()) {
    const auto now = steady_clock::now();
    if (now >= deadline) return;
    auto wake = deadline;
    if (shown_ && VisibleBlinkPhase(*shown_, {false, false}) != BlinkPhase{}) {
      // Something blinks: wake for the next turn of the cursor's phase (the characters'
      // phase turns on every second one).
      const std::int64_t frame = clock::FramesAt(clock::Now());
      const std::int64_t turn = (frame / kCursorBlinkFrames + 1) * kCursorBlinkFrames;
      wake = std::min(wake, clock::HostTimeAt(clock::FrameStart(turn)));
    }
    // Rounded up, so a wait cut short of its end does not come straight back to spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<std::int64_t>(left.count(), 0)))) {
      TakeEvents(pending_);
    } else if (shown_) {
      ShowBlinkPhase();
    }
  }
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
  char32_t first = 0;
  const std::size_t first_length = DecodeUtf8(text, first);
  const bool one_character = first_length != 0 && first_length == text.size();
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
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, c);
    if (length == 0) return;
    text.remove_prefix(length);
    if (const auto typed = TypedWithKey(c, scan, shift, caps_lock)) {
      inputs.push_back(HostInput::Key(*typed));
    }
    scan = 0;
    shift = 0;
    caps_lock = false;
  }
}

void SdlFrontEnd::Close(std::vector<HostInput>& inputs) {
  // A closed window sends both its own close and the application's quit: one hang-up.
  if (std::exchange(closed_, true)) return;
  inputs.push_back(HostInput{HostInput::Kind::kClose});
}

HostInput SdlFrontEnd::MouseAt(int x, int y) const {
  static const ScreenSnapshot kNothingShown;
  const ScreenSnapshot& screen = shown_ ? *shown_ : kNothingShown;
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
