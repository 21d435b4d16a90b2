// GLIDEVUE's two settings and its settings file (the program's directory, named after
// the program, extension ".CFG"), read by its own small reader: a key counts in any
// section and the last one read wins.
#pragma once

namespace velkore::glidevue {

struct Settings {
  bool smooth = true;     // lines slide in pixel row by pixel row
  bool smooth_up = true;  // also towards the start of the text (while smooth is on)
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Both on for real hardware and DOSBox, off under the other emulators.
Settings DefaultSettings();
// The file's values over `settings`; a missing or unreadable file changes nothing.
void ReadSettings(Settings& settings);
// The file becomes the four lines of the viewer's section. It takes the old file's place
// only when written whole; errors are not reported.
void WriteSettings(const Settings& settings);

}  // namespace velkore::glidevue
