// The designer's dialogs that change the font as a whole: a new font (blank, or copied
// from a ROM font and optionally scaled), a new height for the current one (cut and
// padded, or scaled), and its metadata as fields and values. Each is made once and
// keeps what the user entered. Enter (once no field is being edited) presses OK and
// Escape closes them, so they can be answered without the pointer.
#pragma once

#include "check_box.h"
#include "dialog.h"
#include "drop_list.h"
#include "edit_field.h"
#include "font_edit.h"

namespace velkore {

// The OK button every designer dialog has, not yet placed: it presses on Enter (once no
// field is being edited), and Escape closes the dialog; `help` is its help line.
TButton* NewOkButton(TDialog& dialog, const char* help);

class TNewFontDialog : public TDialog {
 public:
  // `editor` gives the largest height the dialog offers.
  TNewFontDialog(TControl* owner, const ShortText& name, const TFontEdit& editor);
  ~TNewFontDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;

  TLabel* SizeLabel = nullptr;
  TEdit* SizeEdit = nullptr;
  TCheckBox* CloneBox = nullptr;
  TCheckBox* StretchBox = nullptr;
  TButton* OkButton = nullptr;
  const TFontEdit& Editor;
};

class TResizeDialog : public TDialog {
 public:
  TResizeDialog(TControl* owner, const ShortText& name, const TFontEdit& editor);
  ~TResizeDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;

  TLabel* SizeLabel = nullptr;
  TEdit* SizeEdit = nullptr;
  TCheckBox* StretchBox = nullptr;
  TButton* OkButton = nullptr;
  const TFontEdit& Editor;
};

// The code points of one glyph of a font taken whole, as a line of text to edit
// (code_points.h): "U+XXXX" each, a space between, a sequence joined with "+". A hint
// over the field says so; the field takes typing when the dialog opens, OK (or Enter in
// the field) answers, Escape leaves the glyph as it was.
class TCodePointDialog : public TDialog {
 public:
  TCodePointDialog(TControl* owner, const ShortText& name);
  ~TCodePointDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  // A line ended with Enter answers the dialog, as in the code dialogs.
  void HandleEvent(TEvent& e) override;

  TLabel* GlyphLabel = nullptr;
  TLabel* HintLabel = nullptr;
  TEdit* CodesEdit = nullptr;
  TButton* OkButton = nullptr;
};

// Adds a metadata field to `items`: an item named `key` with one child named `value`.
void AddField(TListItem& items, const ShortText& key, const ShortText& value);

// The font's metadata lines "KEY=value" as a list of keys to choose from (or type: a new
// key is added) and the chosen key's value to edit. Items holds one item per field,
// named with the key, whose one child is named with the value; the designer fills it
// from the font and makes the metadata from it again on OK.
class TInfoDialog : public TDialog {
 public:
  TInfoDialog(TControl* owner, const ShortText& name);
  ~TInfoDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void HandleEvent(TEvent& e) override;

  TDropList* KeyList = nullptr;
  TEdit* ValueEdit = nullptr;
  TListItem Items{"ITEMS"};

 private:
  // The first field whose key is `key` (byte for byte), or null.
  TListItem* FindField(const ShortText& key) const;
  // The field's value, empty for none.
  void ShowValueOf(const ShortText& key);
  void TakeEditedValue();
  void TakeTypedKey();
};

}  // namespace velkore
