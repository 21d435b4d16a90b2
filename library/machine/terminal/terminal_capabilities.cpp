/*
 * Reads what the terminal on standard output can show from the environment and its terminfo entry.
 * ReadTerminalCapabilities first takes the locale's UTF-8, the multiplexer hints and the
 * true-colour hint, then loads TERM's entry with setupterm. From that entry it works out the
 * colour depth and the optional features, and it frees the entry before returning. Capability
 * reads through tigetstr, so it is only called while that entry is loaded.
 */
#include "terminal_capabilities.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

// terminfo's header defines a macro for every capability name: it comes last, and
// nothing below uses such a name.
#include <term.h>

namespace velkore::machine {
namespace {

// A missing capability (null) and a name that is not a string capability (-1) both give an empty
// string, which the callers take as unsupported.
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool TrueColorAnnounced() {
  const char* colorterm = std::getenv("COLORTERM");
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

bool InsideMultiplexer(const char* term) {
  const char* tmux = std::getenv("TMUX");
  if (tmux != nullptr && *tmux != '\0') return true;
  const std::string_view name = term != nullptr ? term : "";
  return name.starts_with("screen") || name.starts_with("tmux");
}

}  // namespace

bool LocaleIsUtf8() {
  // Worked out once. The environment's LC_CTYPE is set only to read its codeset, then the saved
  // name is put back; it is copied first because setlocale may reuse the buffer it returned.
  static const bool utf8 = [] {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = before != nullptr ? before : "C";
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool is_utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                                std::strcmp(codeset, "utf8") == 0);
    std::setlocale(LC_CTYPE, saved.c_str());
    return is_utf8;
  }();
  return utf8;
}

TerminalCapabilities ReadTerminalCapabilities() {
  TerminalCapabilities caps;
  caps.utf8 = LocaleIsUtf8();
  const bool truecolor = TrueColorAnnounced();
  int error = 0;
  const char* term = std::getenv("TERM");
  caps.multiplexer = InsideMultiplexer(term);
  // With no entry to read, the depth is true colour if COLORTERM announced it, else 16 colours.
  if (term == nullptr || setupterm(const_cast<char*>(term), STDOUT_FILENO, &error) != 0) {
    caps.depth = truecolor ? ColorDepth::kTrueColor : ColorDepth::kSixteen;
    return caps;  // no entry to go by: an xterm
  }
  int colours = tigetnum(const_cast<char*>("colors"));
  const bool xterm_itself = std::getenv("XTERM_VERSION") != nullptr && !caps.multiplexer;
  if (xterm_itself) colours = std::max(colours, 16);
  // For example, colors 256 with COLORTERM=truecolor gives kTrueColor and without it kSixteen; an
  // xterm itself whose entry says 8 was raised to 16 above.
  if (colours >= 8 && truecolor) {
    caps.depth = ColorDepth::kTrueColor;
  } else if (colours >= 16) {
    caps.depth = ColorDepth::kSixteen;
  } else if (colours >= 8) {
    caps.depth = ColorDepth::kEight;
  } else {
    caps.depth = ColorDepth::kNone;
  }
  caps.enter_screen = Capability("smcup");
  caps.leave_screen = Capability("rmcup");
  // The alternate screen is kept only as a pair, so that one sequence is never sent without the
  // other.
  if (caps.enter_screen.empty() || caps.leave_screen.empty()) {
    caps.enter_screen.clear();
    caps.leave_screen.clear();
  }
  caps.mouse = !Capability("kmous").empty();
  caps.cursor_shapes = !Capability("Ss").empty();
  caps.meta_modes = !Capability("smm").empty();
  caps.sets_palette =
      !caps.multiplexer && (xterm_itself || (tigetflag(const_cast<char*>("ccc")) > 0 &&
                                             Capability("initc").starts_with("\x1b]4;")));
  del_curterm(cur_term);
  return caps;
}

}  // namespace velkore::machine
