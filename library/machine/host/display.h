// The display of the virtual PC as the host shows it: the front-end in use, when
// pictures are handed to it, how an idle processor waits, and where the speaker is heard.
// Which front-end a run uses is chosen above the front-ends (display_power.h), which
// also has the settings; the plain console stream is console_stream.h.
#pragma once

#include <functional>
#include <memory>

#include "front_end.h"

namespace velkore::machine {

enum class DisplayUse {
  kConsole,     // a command-line program: output is a plain stream
  kFullScreen,  // a program that owns the screen while it runs
};

// Takes the speaker's setting (VPC_SOUND), then powers the video on with the front-end
// `open_front_end` gives; a full-screen program never waits to open a file.
void OpenDisplay(DisplayUse use, const std::function<std::unique_ptr<FrontEnd>()>& open_front_end);
// Puts another front-end in place (tests); the old one is shut down. From then on the
// hardware's frames and waits (host_link.h) go to it: the picture at most once a frame
// of the machine's clock (and at most 140 times a second of the host's), each wait
// until input arrives or its deadline. The speaker sounds as VPC_SOUND says.
void UseFrontEnd(std::unique_ptr<FrontEnd> front_end);
// Hears the speaker there instead of on the host's sound device (tests).
void UseSpeaker(std::function<void(double hertz)> speaker);
// Whether the front-end shows its own characters rather than the loaded font's glyphs
// (a terminal); false without a front-end.
bool FrontEndDrawsOwnGlyphs();
// Whether the front-end shows colours; false on a terminal without them (a vt100), where
// the windows mark buttons and the focus by other means. True without a front-end.
bool FrontEndShowsColors();
// Whether the front-end holds the terminal standard output goes to, so console output
// waits; false without a front-end.
bool FrontEndHoldsTerminal();
// Flushes standard output and the speaker's output, shows the last picture, gives the
// host back what the front-end took and writes the final screen's files.
void CloseDisplay();

}  // namespace velkore::machine
