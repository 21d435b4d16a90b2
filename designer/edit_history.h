// EditHistory: the font editor's undo and redo. Every change to the font is a step, kept
// as a delta that undoes and redoes itself:
//   - glyph rows as the XOR of their bytes before and after, only the run of bytes that
//     changed in each glyph (a pixel toggle keeps one byte);
//   - the metadata as the other side's lines, swapped with the font's;
//   - a glyph's code points as the other side's, swapped with the glyph's;
//   - a whole font (New, Load, Resize, Stretch) as the other font, swapped with the one
//     the editor holds, so each such step keeps one font, never two.
// Undoing a step and doing it again are thus the same act, in opposite order of its
// parts. Changes between BeginGroup and the matching EndGroup (groups nest) make one
// step: a drag's pixels, an operation on a range of glyphs.
//
// Each step remembers the character to show after it is undone or redone: the one
// being edited when it began if it changed, else the lowest code it changed.
//
// Whether the font differs from what was last saved is a matter of where in the
// history it stands: each step has a serial number, and the saved state is the number
// of the step last done at the save. Undoing back to it is "unchanged" again; a save
// neither clears the history nor takes part in it. The steps are bounded by memory,
// not by a count: the oldest go once the history holds more than its budget.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "font.h"
#include "font_files.h"

namespace velkore {

// A whole font a step keeps aside, with what belongs to it in the editor.
struct KeptFont {
  TFont font{"UNDOFONT"};
  PsfLayout layout;
  // False when the layout stayed with the editor (a resize keeps the font's layout).
  bool layout_kept = true;
  // The file Save As offers for it.
  ShortText file_path;
  std::int16_t character = -1;
};

class EditHistory {
 public:
  // What the history changes: the editor.
  class Target {
   public:
    virtual ~Target() = default;
    // The rows of glyph `code`, empty when the font has no such glyph.
    virtual std::span<std::uint8_t> GlyphRows(int code) = 0;
    // The font's metadata items, as held, exchanged with `lines`.
    virtual void SwapMetadata(std::vector<std::string>& lines) = 0;
    // The font held exchanged with `kept`.
    virtual void SwapFont(KeptFont& kept) = 0;
    // The code points of glyph `glyph` exchanged with `codes`; nothing for a font without.
    virtual void SwapGlyphCodes(int /*glyph*/, fonts::GlyphCodes& /*codes*/) {}
  };

  // The memory the steps may take; beyond it the oldest steps go (the newest stays).
  static constexpr std::size_t kDefaultBudget = 64u * 1024 * 1024;
  // The glyphs a font has at most.
  static constexpr int kGlyphCodes = 512;

  explicit EditHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // A group of changes that undoes as one step; `character` is the one being edited.
  void BeginGroup(int character);
  void EndGroup();

  // Records a change already made: outside a group, as a step of its own.
  void AddGlyphChange(int code, std::span<const std::uint8_t> before,
                      std::span<const std::uint8_t> after);
  void AddMetadataChange(std::vector<std::string> before);
  void AddFontChange(std::unique_ptr<KeptFont> before);
  void AddCodesChange(int glyph, fonts::GlyphCodes before);

  // Undoes the last step done, or does again the last one undone, on `target`; false
  // when there is none. `character` is then the character to show, or -1 when the step
  // changed no glyph's rows (a whole font brings its own).
  bool Undo(Target& target, int& character);
  bool Redo(Target& target, int& character);
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }

  // The font as it stands now is what the file holds.
  void MarkSaved() { saved_ = StateNow(); }
  // The font as it stands now is in no file (a recovered font).
  void MarkUnsaved() { saved_ = kNowhere; }
  // Whether the font differs from what was last saved.
  bool Changed() const { return StateNow() != saved_; }
  // No steps any more; the font as it stands is the saved one.
  void Clear();

  std::size_t Steps() const { return steps_.size(); }
  // The memory the steps take, as far as they tell (their containers and fonts).
  std::size_t Bytes() const { return bytes_; }

 private:
  // Glyph bytes: runs of [code (high byte, low byte), first byte, byte count, XOR of that
  // many bytes].
  struct GlyphRuns {
    std::vector<std::uint8_t> runs;
  };
  struct MetadataLines {
    std::vector<std::string> lines;
  };
  struct GlyphCodesOf {
    int glyph = 0;
    fonts::GlyphCodes codes;
  };
  using Part = std::variant<GlyphRuns, MetadataLines, GlyphCodesOf, std::unique_ptr<KeptFont>>;
  struct Step {
    std::vector<Part> parts;
    std::int16_t character = -1;
    bool changes_glyphs = false;
    std::uint64_t serial = 0;
    std::size_t bytes = 0;
  };
  static constexpr std::uint64_t kNowhere = ~std::uint64_t{0};

  std::uint64_t StateNow() const { return done_ > 0 ? steps_[done_ - 1].serial : base_serial_; }
  // The glyph changes gathered so far made a part of the open step.
  void FlushGlyphs();
  void AddPart(Part part);
  // The open step, once its outermost group ends, becomes the newest step.
  void CloseStep();
  void Apply(Target& target, Step& step, bool forward);
  static std::size_t PartBytes(const Part& part);

  std::deque<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t next_serial_ = 1;
  std::uint64_t base_serial_ = 0;  // the state before the oldest step kept
  std::uint64_t saved_ = 0;

  int depth_ = 0;
  Step open_;
  int open_character_ = -1;
  // The XOR of the rows changed in the open step, glyph by glyph, not yet a part.
  std::vector<std::uint8_t> pending_;
  std::bitset<kGlyphCodes> pending_codes_;
  std::size_t pending_height_ = 0;
  std::bitset<kGlyphCodes> changed_codes_;  // every glyph the open step changed
};

}  // namespace velkore
