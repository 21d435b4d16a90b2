// The example application's common dialogs: buttons that open the path dialog, the
// open and save dialogs and the character map, and a line that shows what the last of
// them gave. The save dialog only names a file; nothing is written.
#pragma once

#include <functional>

#include "char_map.h"
#include "file_dialogs.h"
#include "static_controls.h"
#include "text_screen.h"

namespace velkore::winddemo {

// A button that runs a dialog and shows its answer on the result line, when it gave one.
class TChooserButton : public TButton {
 public:
  using Chooser = std::function<ShortText()>;

  TChooserButton(TControl* parent, const ShortText& name, TLabel& result, Chooser choose)
      : TButton(parent, name), result_(result), choose_(std::move(choose)) {}
  ~TChooserButton() override { TearDown(); }

  void Trigger() override {
    const ShortText answer = choose_();
    if (!answer.Empty()) result_.SetCaption(answer);
  }

 private:
  TLabel& result_;
  Chooser choose_;
};

class TCommonDialogs {
 public:
  // The buttons lie in `panel` from column `x`, rows `row` and `row` + 2; the dialogs
  // and the result line (at `result_row`) belong to `root`.
  TCommonDialogs(TControl* panel, TControl* root, int x, int row, int result_row)
      : path_(new TPathDialog(root, "PATH")),
        open_(new TOpenDialog(root, "OPEN")),
        save_(new TSaveDialog(root, "SAVE")),
        map_(new TCharacterMap(root, "CHARMAP")) {
    TextAttr = 0x17;
    result_ = new TLabel(root, "CHOSEN");
    result_->Caption = "Alt+P, Alt+R, Alt+S, Alt+M: the common dialogs";
    result_->AlignX = 0;
    result_->SetHelp("What the last common dialog gave");
    result_->SetDesignBounds(TRect{3, static_cast<std::int16_t>(result_row), 76, 1});
    for (TFileDialog* dialog :
         {static_cast<TFileDialog*>(open_), static_cast<TFileDialog*>(save_)}) {
      dialog->AddFilter("Font Files (*.FNT)");
      dialog->AddFilter("Text Files (*.TXT)");
      dialog->AddFilter("All Files (*.*)");
    }
    AddButton(panel, "BUTTON.PATH", "Path", 'p', x, row, "Opens the directory dialog (Alt+P)",
              [this] {
                const bool ok = path_->ShowModal() == kResultOk;
                return ok ? Labelled("Directory: ", DirWithSlash(path_->PathList.GetText()))
                          : ShortText();
              });
    AddButton(panel, "BUTTON.OPEN", "Open", 'r', x + 9, row, "Opens the open file dialog (Alt+R)",
              [this] { return ChosenFile("Open: ", *open_); });
    AddButton(panel, "BUTTON.SAVE", "Save", 's', x, row + 2, "Opens the save file dialog (Alt+S)",
              [this] { return ChosenFile("Save as: ", *save_); });
    AddButton(panel, "BUTTON.CHARMAP", "Chars", 'm', x + 9, row + 2,
              "Opens the character map (Alt+M)", [this] { return Character(); });
  }

 private:
  static constexpr std::uint16_t kAltKey = 0x0008;

  void AddButton(TControl* panel, const ShortText& name, const ShortText& caption, char letter,
                 int x, int row, const ShortText& help, TChooserButton::Chooser choose) {
    TextAttr = 0x70;
    auto* button = new TChooserButton(panel, name, *result_, std::move(choose));
    button->Caption = caption;
    button->Colors[kColorHover] = 0x3F;
    button->Colors[kColorFocused] = 0x3F;
    button->SetHelp(help);
    button->SetHotKey(static_cast<std::uint8_t>(letter), kAltKey, kHotKeySomeShift);
    button->SetDesignBounds(
        TRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(row), 8, 1});
  }

  static ShortText Labelled(const char* label, const ShortText& value) {
    if (value.Empty()) return ShortText();
    ShortText text(label);
    AppendCapped(text, value);
    return text;
  }

  // The file a file dialog gave, when it ended with OK.
  static ShortText ChosenFile(const char* label, TFileDialog& dialog) {
    const bool ok = dialog.ShowModal() == kResultOk;
    return ok ? Labelled(label, dialog.GetFileName()) : ShortText();
  }

  // The code and the character picked; nothing when the map was closed without a pick
  // (the pointer then lies off the grid).
  ShortText Character() {
    const std::int16_t code = map_->ShowModal();
    if (map_->HoverCode != code) return ShortText();
    ShortText text("Character ");
    AppendCapped(text, HexByte(static_cast<std::uint8_t>(code)));
    text.Append("h: ");
    text.Append(static_cast<char>(code));
    return text;
  }

  TPathDialog* path_;
  TOpenDialog* open_;
  TSaveDialog* save_;
  TCharacterMap* map_;
  TLabel* result_ = nullptr;
};

}  // namespace velkore::winddemo
