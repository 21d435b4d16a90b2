// The designer's glyph tools, in addition to the buttons of its window: transforms of the
// current glyph or of a selected range of glyphs, the range itself, a clipboard that
// carries a range into the same or another font, and the preview of the user's own text.
//
// Each tool is a plain letter on the designer's window (with neither Ctrl nor Alt, so
// Ctrl+Y and the Alt keys stay free; the range dialog is F3) and a button of the "Glyph
// Tools" palette, which F2 opens beside the grid, so the mouse reaches every tool too and
// sees its effect at once. F2 and F3 are a vt100's PF2 and PF3.
//
// The range is chosen in the character map (Shift with the arrows, or a drag) or by its
// first and last code in a dialog; it holds while the character being edited lies in it,
// and the window's RANGE label shows it. Without one, the tools work on the current glyph.
// A paste asks for the code to start at, offering the codes the glyphs were copied from;
// one that would run past the font's last glyph (FFh, or 1FFh in a font of 512) stops there
// and says so. Every operation is one step of the editor's undo history.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "application.h"
#include "dialog.h"
#include "edit_field.h"
#include "font_edit.h"
#include "glyph_range.h"
#include "glyph_transforms.h"
#include "message_box.h"
#include "window.h"

namespace velkore {

class TTextPreviewDialog;

enum class GlyphTool {
  kFlipLeftRight,
  kFlipTopBottom,
  kRotateClockwise,
  kRotateCounterClockwise,
  kInvert,
  kBold,
  kShiftUp,
  kShiftDown,
  kShiftLeft,
  kShiftRight,
  kSelectRange,
  kCopyRange,
  kPasteRange,
  kClearRange,
  kPreviewText,
};

// Fields for codes in hexadecimal with OK, a line of text above them; each field takes
// a code typed as ParseCode reads it (up to Largest) and shows it as two digits (three
// past FFh), or goes back to the code it held. The first field takes typing when the dialog opens; Tab goes to the next, and
// Enter in any of them answers the dialog.
class TCodeDialog : public TDialog {
 public:
  TCodeDialog(TControl* owner, const ShortText& name, const ShortText& title,
              std::initializer_list<const char*> field_captions,
              std::initializer_list<const char*> help);
  ~TCodeDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;

  // Shown with `codes` in the fields (as many as it has) and `message` above them; true on
  // OK, with `codes` then the codes typed.
  bool Ask(const ShortText& message, std::span<int> codes);

  TLabel* Message = nullptr;
  std::vector<TEdit*> Fields;
  TButton* OkButton = nullptr;
  // The largest code the fields take: the font's last glyph.
  int Largest = kLastCode;

 private:
  std::vector<int> codes_;
};

// The palette: one button a tool, each doing its tool at once; the dialog stays until
// Escape or its close button, so the glyph beside it shows each change.
class TGlyphToolsDialog : public TDialog {
 public:
  TGlyphToolsDialog(TControl* owner, const ShortText& name, std::function<void(GlyphTool)> run);
  ~TGlyphToolsDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;

 private:
  std::function<void(GlyphTool)> run_;
};

class TGlyphTools {
 public:
  // The tools for `editor`, their label in `window` and their dialogs under `app`.
  TGlyphTools(TApplication& app, TWindow& window, TFontEdit& editor);

  // A tool's key or the palette's: the tool done and the event cleared. False for
  // anything else.
  bool HandleKey(TEvent& e);
  void Run(GlyphTool tool);

  // The range chosen in the character map or the dialog; one code is no range.
  void SelectRange(const CodeRange& range);
  // The codes the tools work on: the range while the current character lies in it, else
  // the current character alone (the range is then forgotten). Empty without a glyph.
  std::optional<CodeRange> Selection();
  // The RANGE label drawn again, for a selection that may have changed.
  void ShowSelection();

  GlyphClipboard Clipboard;
  TLabel* RangeLabel = nullptr;

 private:
  class TRangeLabel;

  void Transform(GlyphTransform transform);
  void ChooseRange();
  void CopyRange();
  void PasteRange();
  void ClearRange();
  void PreviewText();
  void ShowPalette();
  // A box that tells what an operation did, or why it did nothing.
  void ShowNotice(const ShortText& title, const ShortText& text);

  TApplication& app_;
  TFontEdit& editor_;
  std::optional<CodeRange> range_;
  TCodeDialog* range_dialog_ = nullptr;
  TCodeDialog* paste_dialog_ = nullptr;
  TTextPreviewDialog* preview_dialog_ = nullptr;
  TGlyphToolsDialog* palette_ = nullptr;
  TMessageBox* notice_box_ = nullptr;
};

}  // namespace velkore
