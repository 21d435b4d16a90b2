/*
 * Builds the designer's dialogs for a new font, a new height, the font's metadata and one glyph's
 * code points, all from the same small helpers. Each helper sets the text colour, makes one
 * control and places it by design bounds and anchors. Both size dialogs share a label that shows
 * the editor's largest height whenever it is drawn, and an edit field that FitSizeField corrects
 * after each edit and then posts again as the dialog's own edit. The info dialog keeps the
 * metadata in Items and keeps the key list, the value field and Items in step as keys are chosen
 * or typed and values edited. Every OK button comes from NewOkButton.
 */
#include "font_dialogs.h"

#include <algorithm>
#include <initializer_list>

#include "code_points.h"
#include "event_reference.h"
#include "format_text.h"
#include "list_view.h"
#include "text_screen.h"

namespace velkore {
namespace {

// "KEY=value" is one metadata line of at most 255 bytes: the value field takes no more
// than fits beside the key, rather than let OK cut what was typed.
std::uint16_t ValueRoomBeside(const ShortText& key) {
  // The 1 is the "=" between key and value. With a 255-byte line, the key "TITLE" leaves 255 − 5 −
  // 1 = 249. std::max stops a key longer than the line from giving a negative room, which the cast
  // would turn into a huge length.
  return static_cast<std::uint16_t>(std::max(0, ShortText::kMaxLength - key.Length() - 1));
}

// Each of these is put in the global TextAttr just before a control is made, so every helper below
// sets it first.
constexpr std::uint8_t kDialogText = 0x70;
constexpr std::uint8_t kFieldColor = 0x1E;
constexpr std::uint8_t kButtonColor = 0x2E;
constexpr std::uint16_t kAnchorsLeftTop = kAnchorLeft | kAnchorTop;
constexpr std::uint16_t kAnchorsAcross = kAnchorLeft | kAnchorRight | kAnchorTop;
constexpr std::uint16_t kAnchorsLeftBottom = kAnchorLeft | kAnchorBottom;

void Place(TControl& control, std::uint16_t anchors, const TRect& bounds) {
  control.SetAnchors(anchors);
  control.SetDesignBounds(bounds);
}

// The editor's largest height in a size label's caption, each time it is shown.
void ShowMaxHeight(TControl& label, ShortText& text) {
  // The label's parent is the dialog, so the dialog's own type picks the editor. Under any other
  // parent the caption is left as written.
  const TControl* dialog = label.ParentControl();
  const TFontEdit* editor = nullptr;
  if (const auto* d = dynamic_cast<const TNewFontDialog*>(dialog)) editor = &d->Editor;
  if (const auto* d = dynamic_cast<const TResizeDialog*>(dialog)) editor = &d->Editor;
  // The "%0" in the caption takes the height. A MaxHeight of 25 gives "Font Height (Max. 25):".
  if (editor != nullptr) text = FormatText(text, {std::int32_t{editor->MaxHeight()}});
}

TLabel* MakeLabel(TDialog& dialog, const char* name, const char* caption, const TRect& bounds) {
  TextAttr = kDialogText;
  auto* label = new TLabel(&dialog, name);
  label->Caption = caption;
  label->AlignX = 0;
  label->SetDesignBounds(bounds);
  return label;
}

// The controls both size dialogs share, made in their order; `width` and `height` are the
// dialog's design width and height.
TLabel* MakeSizeLabel(TDialog& dialog) {
  TLabel* label =
      MakeLabel(dialog, "SIZE.LABEL", "0[Z2]; Font Height (Max. %0):", MakeRect(3, 2, 24, 1));
  // The largest height is filled in each time the caption is shown, not when the dialog is built,
  // so it follows later changes to the editor's room.
  label->CaptionFilter = ShowMaxHeight;
  label->SetAnchors(kAnchorsLeftTop);
  return label;
}

TEdit* MakeSizeEdit(TDialog& dialog, int width, const char* help) {
  TextAttr = kFieldColor;
  auto* edit = new TEdit(&dialog, "SIZE.EDIT");
  // The starting height. The dialog is kept, so any later value typed here stays for the next use.
  edit->Caption = "16";
  SetHelpLines(*edit, {help});
  // The field sits 12 columns from the right edge. For a width of 40 it starts at column 28 and is
  // 6 wide.
  Place(*edit, kAnchorsAcross, MakeRect(width - 12, 2, 6, 1));
  return edit;
}

TCheckBox* MakeCheckBox(TDialog& dialog, const char* name, const char* caption, int y, int width,
                        std::initializer_list<const char*> help) {
  TextAttr = kDialogText;
  auto* box = new TCheckBox(&dialog, name);
  box->Caption = caption;
  // Every check box starts in State 1, so Clone and Stretch both begin checked.
  box->State = 1;
  SetHelpLines(*box, help);
  Place(*box, kAnchorsAcross, MakeRect(4, y, width - 8, 1));
  return box;
}

TButton* MakeOkButton(TDialog& dialog, int width, int height, const char* help) {
  TButton* button = NewOkButton(dialog, help);
  // Centred near the bottom. With a width of 40 and a height of 12, x = 38 / 2 − 5 = 14, the
  // button spans columns 14–23, and y = 8.
  Place(*button, kAnchorsLeftBottom, MakeRect((width - 2) / 2 - 5, height - 4, 10, 1));
  return button;
}

// An edited height brought into 1 to the editor's largest, shown corrected, and the
// edit reported again as the dialog's, so what follows sees the corrected value.
bool FitSizeField(TEvent& e, TDialog& dialog, TEdit& field, const TFontEdit& editor) {
  // Only the edit command sent by this field is handled. Everything else falls through to the
  // dialog's own handling.
  if (e.What != EventCommand || e.Message.Command != kCommandEdit || !SentBy(e, &field))
    return false;
  // The field's text is trimmed and turned into a number before it is fitted. With MaxHeight 25,
  // "40" becomes "25" and "0" becomes "1".
  field.SetCaption(IntStr(editor.FitHeight(StrToInt(Trim(field.GetCaption())))));
  ClearEvent(e);
  // The original event is cleared and a new edit command is posted with the dialog as sender. The
  // caller returns early, so the base never sees the uncorrected edit.
  PutCommand(kCommandEdit, &dialog);
  return true;
}

}  // namespace

TButton* NewOkButton(TDialog& dialog, const char* help) {
  TextAttr = kButtonColor;
  auto* button = new TButton(&dialog, "OK");
  button->Caption = "OK";
  // OK is the button's command. Enter is its trigger, so Enter presses it once no field is being
  // edited.
  button->SetCommand(kCommandOk);
  // Without a pointer the dialog is still answered: Enter (once no field is being edited)
  // is OK, and Escape closes the dialog.
  button->SetTriggerCommand(kCommandEnter);
  dialog.EscapeCloses = true;
  SetHelpLines(*button, {help});
  return button;
}

void AddField(TListItem& items, const ShortText& key, const ShortText& value) {
  auto* field = new TListItem(key);
  field->Add(new TListItem(value));
  items.Add(field);
}

// The dialog keeps a reference to `editor`, so the editor must outlive it.
TNewFontDialog::TNewFontDialog(TControl* owner, const ShortText& name, const TFontEdit& editor)
    : TDialog(owner, name), Editor(editor) {
  constexpr int kWidth = 40, kHeight = 12;
  SetDesignBounds(MakeRect(1, 1, kWidth, kHeight));
  SetTitle("Create New Font");
  SetHelpLines(*this, {"Create New Font Dialog.", "",
                       "With this dialog you can start a new font. (Any changes to an unsaved",
                       "font will be lost)"});
  SizeLabel = MakeSizeLabel(*this);
  SizeEdit =
      MakeSizeEdit(*this, kWidth, "\"Edit\" field. Enter the desired height of the new font.");
  CloneBox = MakeCheckBox(*this, "CLONE", "Clone ROM BIOS font.", 4, kWidth,
                          {"\"Clone\" Checkbox. When checked, the new font will be based on",
                           "a ROM BIOS font of the specified or smaller size. If it is not,",
                           "it will be a blank font."});
  StretchBox =
      MakeCheckBox(*this, "STRETCH", "Stretch it. (Slow)", 5, kWidth,
                   {"\"Stretch\" Checkbox. Is only available when Cloning the ROM font.",
                    "When checked, the new font will be stretched or shrunk to match",
                    "the requested size. This is slow and make take minute or so to", "complete."});
  OkButton = MakeOkButton(*this, kWidth, kHeight,
                          "5;\"%0\" Button. To accept the settings and create the new font.");
}

TNewFontDialog::~TNewFontDialog() {
  TearDown();
}

ShortText TNewFontDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TNewFontDialog", query);
}

void TNewFontDialog::HandleEvent(TEvent& e) {
  // Size correction comes first. If it took the event, the dialog's base handling waits for the
  // re-posted command.
  if (FitSizeField(e, *this, *SizeEdit, Editor)) return;
  // Stretching applies only to a copied font.
  if (e.What == EventCommand && e.Message.Command == kCommandCheckbox && SentBy(e, CloneBox))
    StretchBox->SetEnabled(CloneBox->IsChecked());
  TDialog::HandleEvent(e);
}

TInfoDialog::TInfoDialog(TControl* owner, const ShortText& name) : TDialog(owner, name) {
  constexpr int kWidth = 50, kHeight = 14;
  Items.SetAutoDispose(false);
  SetDesignBounds(MakeRect(1, 1, kWidth, kHeight));
  SetTitle("Font Information");
  SetHelpLines(*this, {"Font Information Dialog.", "",
                       "With this dialog you can view and modify font metadata for the current",
                       "font. Please note that blank fields are automatically removed."});
  MakeLabel(*this, "KEYS.LABEL", "Font Information Fields:", MakeRect(3, 3, kWidth - 8, 1));
  TextAttr = kFieldColor;
  KeyList = new TDropList(this, "KEYS.DROPLIST");
  SetHelpLines(*KeyList, {"\"Fields\" Dropdown list. Use to select any of the fonts metadata",
                          "fields to be modified. Also, manually entering text will automatically",
                          "add that field to the fonts metadata."});
  KeyList->SetDesignBounds(MakeRect(3, 4, kWidth - 8, 10));
  MakeLabel(*this, "VALUES.LABEL", "Field Value:", MakeRect(3, 6, kWidth - 8, 1));
  TextAttr = kFieldColor;
  ValueEdit = new TEdit(this, "VALUES.EDIT");
  SetHelpLines(*ValueEdit,
               {"\"Value\" Edit. Use to select modify the selected fields metadata.",
                "If left blank, it will cause the field to be automatically", "removed."});
  ValueEdit->SetDesignBounds(MakeRect(3, 7, kWidth - 8, 1));
  MakeOkButton(*this, kWidth, kHeight,
               "5;\"%0\" Button. To accept the changes and modify fonts metadata.");
}

TInfoDialog::~TInfoDialog() {
  TearDown();
}

ShortText TInfoDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TInfoDialog", query);
}

void TInfoDialog::Done() {
  TDialog::Done();
  Items.Done();
}

TListItem* TInfoDialog::FindField(const ShortText& key) const {
  // A linear search by exact name. If a key appears twice, only its first field is ever found.
  for (TListItem* field = Items.First; field != nullptr; field = field->Next) {
    if (field->GetName() == key) return field;
  }
  return nullptr;
}

void TInfoDialog::ShowValueOf(const ShortText& key) {
  const TListItem* field = FindField(key);
  // The length limit is set before the value is shown, so each key gets its own room.
  ValueEdit->MaxLength = ValueRoomBeside(key);
  ValueEdit->SetCaption(field != nullptr && field->First != nullptr ? field->First->GetName()
                                                                    : ShortText());
}

void TInfoDialog::TakeEditedValue() {
  // The value goes back into the field of the key shown in the list. A key with no field, or a
  // field with no value child, cannot take a value: the typed text is dropped and the field is
  // cleared.
  TListItem* field = FindField(KeyList->GetText());
  if (field != nullptr && field->First != nullptr) {
    // An empty value is kept as an empty child. ApplyInfo leaves such fields out later.
    field->First->SetName(ValueEdit->GetCaption());
  } else {
    ValueEdit->SetCaption(ShortText());
  }
}

void TInfoDialog::TakeTypedKey() {
  // A typed key is normalised and written back, so " author " becomes "AUTHOR" in the list.
  const ShortText key = Trim(UpperCase(KeyList->GetText()));
  KeyList->SetText(key);
  ValueEdit->MaxLength = ValueRoomBeside(key);
  const TListItem* field = FindField(key);
  // A key already present just shows its value. A new key is added to both the list and Items with
  // an empty value, so a later value edit finds it.
  if (field != nullptr && field->First != nullptr) {
    ValueEdit->SetCaption(field->First->GetName());
    return;
  }
  ValueEdit->SetCaption(ShortText());
  KeyList->AddItem(key);
  AddField(Items, key, ShortText());
}

void TInfoDialog::HandleEvent(TEvent& e) {
  if (e.What == EventCommand) {
    // The sender is recovered from the event's reference and compared with this dialog's own
    // controls.
    const void* sender = FromEventReference(e.Message.Info());
    const std::uint16_t command = e.Message.Command;
    if (command == kCommandEdit && sender == ValueEdit) {
      // Each handled command is cleared, so the dialog's base handling receives an event that no
      // longer carries it.
      ClearEvent(e);
      TakeEditedValue();
    } else if (command == kCommandEdit && sender == KeyList) {
      TakeTypedKey();
      ClearEvent(e);
    } else if (command == kCommandDropList && sender == KeyList) {
      ClearEvent(e);
      // Choosing a key from the list shows its value and sets the value field's length limit.
      ShowValueOf(KeyList->GetText());
    }
  }
  TDialog::HandleEvent(e);
}

TResizeDialog::TResizeDialog(TControl* owner, const ShortText& name, const TFontEdit& editor)
    : TDialog(owner, name), Editor(editor) {
  constexpr int kWidth = 40, kHeight = 11;
  SetDesignBounds(MakeRect(1, 1, kWidth, kHeight));
  SetTitle("Resize Font");
  SetHelpLines(*this,
               {"Resize Font Dialog.", "", "With this dialog you can resize the current font."});
  SizeLabel = MakeSizeLabel(*this);
  SizeEdit = MakeSizeEdit(*this, kWidth, "\"Edit\" field. Enter the desired height of the font.");
  StretchBox =
      MakeCheckBox(*this, "STRETCH", "Stretch it. (Slow)", 4, kWidth,
                   {"\"Stretch\" Checkbox.",
                    "When checked, the current font will be stretched or shrunk to match",
                    "the requested size. This is slow and make take minute or so to", "complete."});
  OkButton = MakeOkButton(*this, kWidth, kHeight,
                          "5;\"%0\" Button. To accept the settings and resize the current font.");
}

TResizeDialog::~TResizeDialog() {
  TearDown();
}

ShortText TResizeDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TResizeDialog", query);
}

void TResizeDialog::HandleEvent(TEvent& e) {
  if (FitSizeField(e, *this, *SizeEdit, Editor)) return;
  TDialog::HandleEvent(e);
}

TCodePointDialog::TCodePointDialog(TControl* owner, const ShortText& name) : TDialog(owner, name) {
  constexpr int kWidth = 70, kHeight = 10;
  SetDesignBounds(MakeRect(1, 1, kWidth, kHeight));
  SetTitle("Code Points");
  SetHelpLines(*this, {"Code Points Dialog.", "",
                       "The Unicode characters the glyph shows: add or remove them in the line."});
  // The glyph label starts empty. Its caption is given elsewhere, before each use.
  GlyphLabel = MakeLabel(*this, "GLYPH.LABEL", "", MakeRect(3, 1, kWidth - 6, 1));
  GlyphLabel->SetAnchors(kAnchorsAcross);
  HintLabel = MakeLabel(*this, "HINT.LABEL", kCodePointsHint, MakeRect(3, 2, kWidth - 6, 1));
  HintLabel->SetAnchors(kAnchorsAcross);
  TextAttr = kFieldColor;
  CodesEdit = new TEdit(this, "CODES.EDIT");
  SetHelpLines(*CodesEdit, {"\"Edit\" field. The glyph's code points: U+0041 U+0410, or a sequence",
                            "drawn with this glyph: U+0041+U+030A."});
  Place(*CodesEdit, kAnchorsAcross, MakeRect(3, 4, kWidth - 6, 1));
  OkButton = MakeOkButton(*this, kWidth, kHeight,
                          "5;\"%0\" Button. To give the glyph the code points in the line.");
  // Typing goes to the code-point field as soon as the dialog opens.
  InitialFocus = CodesEdit;
}

TCodePointDialog::~TCodePointDialog() {
  TearDown();
}

ShortText TCodePointDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TCodePointDialog", query);
}

void TCodePointDialog::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && e.Message.Command == kCommandEdit && SentBy(e, CodesEdit) &&
      CodesEdit->EndedBy == kCommandEnter) {
    OkButton->Trigger();
  }
  TDialog::HandleEvent(e);
}

}  // namespace velkore
