// The designer's dialogs that change the font as a whole: a new font (blank, or copied
// from a ROM font and optionally scaled) and a new height for the current one (cut and
// padded, or scaled). Each is made once and keeps what the user entered.
#pragma once

#include "check_box.h"
#include "dialog.h"
#include "edit_field.h"
#include "font_edit.h"

namespace velkore {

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

}  // namespace velkore
