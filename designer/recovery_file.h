// Recovery files: the font being edited, kept when the designer ends with changes that
// were not saved, so that nothing the user made is lost however the program ends (Exit,
// a closed window, a signal, memory running out).
//
// They live in the user's private state directory (user_state.h) as
// "glyforge-YYYYMMDD-HHMMSS-NN-NAME", NAME the font's own file (the name Save As offers
// for it), in the format the font came in: a PSF font stays a PSF in its layout, a BDF a
// BDF, anything else a font file. Beside each, the same name with ".from" holds the
// font's own file as one line, so that the font opened again (glyforge --recover, or
// Load Font on the file) is saved where it belongs. NN tells apart files kept in the
// same second; the newest is the one last written. Writing one removes those older than
// 30 days.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include "short_text.h"

namespace velkore {

class TFontEdit;

inline constexpr int kRecoveryDays = 30;

// Writes the editor's font as a new recovery file; true with its name in `file`, false
// with what failed in `failure`.
bool KeepRecoveryFile(TFontEdit& editor, ShortText& file, std::string& failure);

// The newest recovery file; empty when there is none.
ShortText NewestRecoveryFile();

// The font's own file a recovery file was kept for; empty for any other file.
ShortText RecoveredFontName(const ShortText& path);

// Host memory set aside while the designer runs, enough to write the font being edited
// as a recovery file once the rest has run out; given up just before that write. It is
// taken with malloc, which never ends the program when the host refuses.
class RecoveryReserve {
 public:
  // Holds as much as `editor`'s font as it is now needs.
  void Fit(TFontEdit& editor);
  void GiveUp();

 private:
  struct Free {
    void operator()(void* block) const { std::free(block); }
  };
  std::unique_ptr<void, Free> block_;
  std::size_t size_ = 0;
};

}  // namespace velkore
