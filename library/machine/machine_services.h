// What programs use of the machine besides power on and off (machine.h), in one header:
// the console stream they print through (console_stream.h), the font of a Linux virtual
// console, loaded for a while or for good and put back (linux_console_font.h), the
// display's state kept between programs (display_state.h), what the front-end shows
// (display.h), the screen's snapshot (screen_snapshot.h), text piped to standard input
// (piped_text.h) and the user's request to close (close_request.h). The rooms these come
// from are the machine's own business: programs include this header, not theirs.
#pragma once

#include "close_request.h"
#include "console_stream.h"
#include "display.h"
#include "display_state.h"
#include "linux_console_font.h"
#include "piped_text.h"
#include "screen_snapshot.h"
