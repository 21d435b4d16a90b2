/*
 * Records font edits as reversible deltas and replays them on a Target. Glyph row changes gather
 * as XOR in pending_ until FlushGlyphs makes them a GlyphRuns part; metadata, code-point and
 * whole-font changes become swap parts through AddPart. When the outermost group ends, CloseStep
 * seals the open step into steps_, drops any redo tail and trims the oldest steps to the byte
 * budget. Undo and Redo apply a step's parts in reverse or forward order.
 */
#include "edit_history.h"

#include <algorithm>
#include <utility>

namespace velkore {
namespace {

// The run of rows in `xor_rows` that are not zero, as [first, first + count).
bool ChangedRun(std::span<const std::uint8_t> xor_rows, std::size_t& first, std::size_t& count) {
  // Example: rows {0, 5, 0, 3, 0} give first 1 and count 3; zero bytes between the first and last
  // changed byte stay in the run.
  const auto begin = std::find_if(xor_rows.begin(), xor_rows.end(), [](std::uint8_t b) { return b != 0; });
  if (begin == xor_rows.end()) return false;
  const auto end = std::find_if(xor_rows.rbegin(), xor_rows.rend(), [](std::uint8_t b) { return b != 0; }).base();
  first = static_cast<std::size_t>(begin - xor_rows.begin());
  count = static_cast<std::size_t>(end - begin);
  return true;
}

void ApplyRuns(EditHistory::Target& target, const std::vector<std::uint8_t>& runs) {
  // Each run is a 4-byte header followed by count XOR bytes; a trailing fragment shorter than a
  // header is ignored.
  for (std::size_t at = 0; at + 4 <= runs.size();) {
    const int code = runs[at] << 8 | runs[at + 1];
    const std::size_t first = runs[at + 2], count = runs[at + 3];
    at += 4;
    const std::span<std::uint8_t> rows = target.GlyphRows(code);
    // A run recorded for more rows than the glyph now has, or cut short, is skipped, but `at`
    // still moves past its bytes so later runs stay aligned. XOR is its own inverse, so this one
    // pass serves both undo and redo.
    if (first + count <= rows.size() && at + count <= runs.size()) {
      for (std::size_t r = 0; r < count; ++r) rows[first + r] ^= runs[at + r];
    }
    at += count;
  }
}

}  // namespace

void EditHistory::BeginGroup(int character) {
  // Only the outermost BeginGroup starts a step and takes its character; inner calls only deepen
  // the nesting.
  if (depth_++ > 0) return;
  open_ = Step{};
  open_character_ = character;
  changed_codes_.reset();
}

void EditHistory::EndGroup() {
  if (depth_ == 0 || --depth_ > 0) return;
  CloseStep();
}

void EditHistory::AddGlyphChange(int code, std::span<const std::uint8_t> before,
                                 std::span<const std::uint8_t> after) {
  if (code < 0 || code >= kGlyphCodes || before.size() != after.size() || before.empty()) return;
  BeginGroup(code);
  // pending_ is laid out as kGlyphCodes slices of pending_height_ bytes, so a change with another
  // row count flushes what was gathered first. At height 16 the buffer takes 512 × 16 = 8192
  // bytes.
  if (pending_height_ != before.size()) {
    FlushGlyphs();
    pending_height_ = before.size();
  }
  if (pending_.empty()) pending_.assign(kGlyphCodes * pending_height_, 0);
  std::uint8_t* rows = pending_.data() + code * pending_height_;
  bool changed = false;
  for (std::size_t r = 0; r < before.size(); ++r) {
    const auto delta = static_cast<std::uint8_t>(before[r] ^ after[r]);
    // Deltas accumulate: a pixel toggled twice in one step XORs back to zero and yields no run,
    // though its glyph stays marked in changed_codes_.
    rows[r] ^= delta;
    changed = changed || delta != 0;
  }
  if (changed) {
    pending_codes_.set(static_cast<std::size_t>(code));
    changed_codes_.set(static_cast<std::size_t>(code));
  }
  EndGroup();
}

// Steps that change no glyph show no character of their own: the group's is none.
void EditHistory::AddMetadataChange(std::vector<std::string> before) {
  BeginGroup(-1);
  AddPart(MetadataLines{std::move(before)});
  EndGroup();
}

void EditHistory::AddFontChange(std::unique_ptr<KeptFont> before) {
  if (before == nullptr) return;
  BeginGroup(-1);
  AddPart(std::move(before));
  EndGroup();
}

// The step shows the glyph whose code points it changed.
void EditHistory::AddCodesChange(int glyph, fonts::GlyphCodes before) {
  if (glyph < 0 || glyph >= kGlyphCodes) return;
  BeginGroup(glyph);
  AddPart(GlyphCodesOf{glyph, std::move(before)});
  // Code-point changes make no GlyphRuns part, which would otherwise set this flag, and Undo
  // reports a character only for steps that have it set.
  open_.changes_glyphs = true;
  changed_codes_.set(static_cast<std::size_t>(glyph));
  EndGroup();
}

void EditHistory::FlushGlyphs() {
  if (pending_codes_.none()) {
    pending_.clear();
    return;
  }
  GlyphRuns part;
  for (int code = 0; code < kGlyphCodes; ++code) {
    if (!pending_codes_.test(static_cast<std::size_t>(code))) continue;
    const std::span<const std::uint8_t> rows(pending_.data() + code * pending_height_, pending_height_);
    std::size_t first = 0, count = 0;
    // A run longer than a byte counts happens only in glyphs of more than 255 bytes,
    // which no font holds (32 rows of 32 pixels take 128).
    if (!ChangedRun(rows, first, count) || first > 255 || count > 255) continue;
    // Codes reach 511, so each takes two bytes, high byte first.
    part.runs.push_back(static_cast<std::uint8_t>(code >> 8));
    part.runs.push_back(static_cast<std::uint8_t>(code));
    part.runs.push_back(static_cast<std::uint8_t>(first));
    part.runs.push_back(static_cast<std::uint8_t>(count));
    part.runs.insert(part.runs.end(), rows.begin() + first, rows.begin() + first + count);
  }
  pending_.clear();
  pending_codes_.reset();
  if (part.runs.empty()) return;
  // Trimmed so that the capacity PartBytes counts matches the bytes held.
  part.runs.shrink_to_fit();
  open_.changes_glyphs = true;
  open_.parts.emplace_back(std::move(part));
}

void EditHistory::AddPart(Part part) {
  // The glyph changes before it come first when undone last.
  FlushGlyphs();
  open_.parts.push_back(std::move(part));
}

void EditHistory::CloseStep() {
  FlushGlyphs();
  pending_height_ = 0;
  // A step with no parts is dropped and gets no serial; this happens, for example, when its glyph
  // changes cancelled out.
  if (open_.parts.empty()) return;
  Step step = std::move(open_);
  open_ = Step{};
  if (changed_codes_.any()) {
    const bool own = open_character_ >= 0 && open_character_ < kGlyphCodes &&
                     changed_codes_.test(static_cast<std::size_t>(open_character_));
    // The loop ends because any() held. Example: a step begun on 0x41 that changed 0x30 to 0x39
    // but not 0x41 shows 0x30.
    int lowest = 0;
    while (!changed_codes_.test(static_cast<std::size_t>(lowest))) ++lowest;
    step.character = static_cast<std::int16_t>(own ? open_character_ : lowest);
  }
  step.parts.shrink_to_fit();
  step.serial = next_serial_++;
  step.bytes = sizeof(Step) + step.parts.capacity() * sizeof(Part);
  for (const Part& part : step.parts) step.bytes += PartBytes(part);
  // What was undone cannot be done again once something new is done.
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  bytes_ += step.bytes;
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  // The newest step stays even over budget. base_serial_ takes the dropped step's serial, the
  // state it left behind, so undoing back to the oldest kept state still matches a save made right
  // after the dropped step.
  while (bytes_ > budget_ && steps_.size() > 1) {
    bytes_ -= steps_.front().bytes;
    base_serial_ = steps_.front().serial;
    steps_.pop_front();
    --done_;
  }
}

std::size_t EditHistory::PartBytes(const Part& part) {
  if (const auto* glyphs = std::get_if<GlyphRuns>(&part)) return glyphs->runs.capacity();
  if (const auto* codes = std::get_if<GlyphCodesOf>(&part)) {
    std::size_t bytes = codes->codes.singles.capacity() * sizeof(char32_t);
    for (const std::u32string& sequence : codes->codes.sequences)
      bytes += sizeof sequence + sequence.capacity() * sizeof(char32_t);
    return bytes;
  }
  if (const auto* metadata = std::get_if<MetadataLines>(&part)) {
    std::size_t bytes = metadata->lines.capacity() * sizeof(std::string);
    for (const std::string& line : metadata->lines) bytes += line.capacity();
    return bytes;
  }
  // GetHeader reads only, but is not const.
  KeptFont& kept = *std::get<std::unique_ptr<KeptFont>>(part);
  std::size_t bytes = sizeof(KeptFont) + kept.font.BitmapLength();
  for (const TListItem* item = kept.font.GetHeader()->First; item != nullptr; item = item->Next)
    bytes += sizeof(TListItem);
  if (kept.layout) bytes += kept.layout->file.capacity();
  return bytes;
}

void EditHistory::Apply(Target& target, Step& step, bool forward) {
  const auto apply = [&target](Part& part) {
    if (auto* glyphs = std::get_if<GlyphRuns>(&part)) {
      ApplyRuns(target, glyphs->runs);
    } else if (auto* metadata = std::get_if<MetadataLines>(&part)) {
      target.SwapMetadata(metadata->lines);
    } else if (auto* codes = std::get_if<GlyphCodesOf>(&part)) {
      target.SwapGlyphCodes(codes->glyph, codes->codes);
    } else {
      target.SwapFont(*std::get<std::unique_ptr<KeptFont>>(part));
    }
  };
  if (forward) {
    std::for_each(step.parts.begin(), step.parts.end(), apply);
  } else {
    std::for_each(step.parts.rbegin(), step.parts.rend(), apply);
  }
}

bool EditHistory::Undo(Target& target, int& character) {
  // Refused while a group is open, so a half-built step is never mixed with one being replayed.
  if (depth_ > 0 || !CanUndo()) return false;
  Step& step = steps_[--done_];
  Apply(target, step, false);
  character = step.changes_glyphs ? step.character : -1;
  return true;
}

bool EditHistory::Redo(Target& target, int& character) {
  if (depth_ > 0 || !CanRedo()) return false;
  Step& step = steps_[done_++];
  Apply(target, step, true);
  character = step.changes_glyphs ? step.character : -1;
  return true;
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  // A fresh serial keeps the new base apart from every serial an earlier step or save used.
  // Changed() is therefore false now and true after the next step.
  base_serial_ = next_serial_++;
  saved_ = base_serial_;
}

}  // namespace velkore
