// TFontDesigner: GLYFORGE's application. One full-screen window holds the character
// editor, a column of buttons and value labels on the right, and rows of editing
// buttons; the buttons' commands become editor operations and dialogs, each dialog made
// on first use and kept (with its field contents) to the end. The window's controls are
// one table in creation order (name, class, colour, bounds, anchors, caption, command,
// key, trigger, help lines, the field that keeps it).
//
// Fonts come and go in every format the editor reads and writes (font_files.h): the
// file dialogs offer a third filter for the console's PSF and the BDF fonts, whose long
// host names ("Lat15-VGA16.psf.gz") the DOS layer lists whole, for "*.GZ" to find.
//
// A file offered to Load Font is read aside first: one that holds no font
// ("DIALOG.LOADFAILED", with the reason when the content tells one) or is too tall
// ("DIALOG.TOOBIG") leaves the font being edited and the file it is saved to as they were,
// so the next save cannot go over the refused file. (A font named on the command line that is too
// tall, or refused for a reason, is still dropped, with its box: there is no font to
// keep.) A failed save shows "DIALOG.SAVEFAILED"; a save whose format could not hold all
// of the font names what it left out in "DIALOG.SAVENOTICE". Chosen paths are kept with
// "\" only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "application.h"
#include "char_map.h"
#include "file_dialogs.h"
#include "font_dialogs.h"
#include "font_edit.h"
#include "glyph_tools.h"
#include "message_box.h"
#include "window.h"

namespace velkore {

// The designer's own commands (the buttons without a command of the common table).
inline constexpr std::uint16_t kCommandDemo = 0x1001;
inline constexpr std::uint16_t kCommandShiftLeft = 0x1003;
inline constexpr std::uint16_t kCommandShiftRight = 0x1004;
inline constexpr std::uint16_t kCommandShiftUp = 0x1005;
inline constexpr std::uint16_t kCommandShiftDown = 0x1006;
inline constexpr std::uint16_t kCommandResize = 0x1007;
inline constexpr std::uint16_t kCommandPrevious = 0x1008;
inline constexpr std::uint16_t kCommandNext = 0x1009;
// Posted when the font named on the command line was refused for a reason to show.
inline constexpr std::uint16_t kCommandLoadRefused = 0x100A;

class TFontDesigner : public TApplication {
 public:
  // `font_file` is loaded when the window first appears ("" for none). It must already
  // be a full path: the application works in the program's own directory.
  explicit TFontDesigner(const ShortText& font_file);
  ~TFontDesigner() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void HandleEvent(TEvent& e) override;
  void BeforeShow() override;

  // Slots after those of TApplication. Each dialog is made on its first use, with the
  // application's settings applied to it.
  virtual TCharacterMap* GetCharMap();
  virtual TNewFontDialog* GetNewDialog();
  virtual TOpenDialog* GetLoadDialog();
  virtual TSaveDialog* GetSaveDialog();
  // Also fills the dialog with the font's metadata, on every call.
  virtual TInfoDialog* GetInfoDialog();
  virtual TMessageBox* GetTooTallBox();
  virtual TResizeDialog* GetResizeDialog();
  // The font's metadata made again from the info dialog's fields: those with a key and
  // a value, in order.
  virtual void ApplyInfo();
  // Enables the buttons that need a font exactly when the editor holds one.
  virtual void UpdateButtons();

  TFontEdit* Editor = nullptr;
  TWindow* MainWindow = nullptr;
  TControl* SaveButton = nullptr;
  TCharacterMap* CharMap = nullptr;
  TNewFontDialog* NewDialog = nullptr;
  TOpenDialog* LoadDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  TInfoDialog* InfoDialog = nullptr;
  TMessageBox* TooTallBox = nullptr;
  TResizeDialog* ResizeDialog = nullptr;
  TMessageBox* SaveFailedBox = nullptr;
  TMessageBox* LoadFailedBox = nullptr;
  TMessageBox* SaveNoticeBox = nullptr;
  TCodePointDialog* CodePointDialog = nullptr;
  TMessageBox* CodePointBox = nullptr;
  TMessageBox* WholeFontBox = nullptr;
  // Transforms, ranges and the text preview (glyph_tools.h), on their own keys.
  std::unique_ptr<TGlyphTools> Tools;
  TControl *WidthLabel = nullptr, *HeightLabel = nullptr, *SizeLabel = nullptr,
           *CodeLabel = nullptr, *AsciiLabel = nullptr;
  TControl *MapButton = nullptr, *DemoButton = nullptr, *InfoButton = nullptr,
           *SizeButton = nullptr, *PrevButton = nullptr, *NextButton = nullptr,
           *CopyButton = nullptr, *PasteButton = nullptr, *UpButton = nullptr,
           *DownButton = nullptr, *LeftButton = nullptr, *RightButton = nullptr;
  // Writes the font to `path`; a failure is told in a message box, the old file kept,
  // and so is what the file's format could not hold. A font written counts as saved.
  void SaveTo(const ShortText& path);

 private:
  void BuildWindow();
  // Steps CurrentChar by `step` when it stays within the font's glyphs, and shows the new
  // glyph.
  void StepCharacter(int step);
  // Draws the glyph of CurrentChar and its labels again.
  void ShowCurrentCharacter();
  void ShowSaveFailed(const ShortText& path);
  // `reason` is what the file's content tells, or empty.
  void ShowLoadFailed(const ShortText& path, const ShortText& reason);
  void ShowSaveNotices(const ShortText& path);
  // A box that says why `reason` keeps a font taken whole from an operation; false, and
  // nothing shown, for any other font.
  bool RefusedForWholeFont(const ShortText& title, const ShortText& reason);
  void NewFontFromDialog();
  void ResizeFromDialog();
  void EditInfo();
  void ChooseCharacter();
  void LoadFromDialog();
  void SaveFromDialog();
  // The file dialog started in the directory of the editor's FilePath (the font's file;
  // at first the directory the user started the program in, where fonts are more likely
  // kept than beside the program) with its name; true on OK, with `chosen` then the file
  // chosen. FilePath stays as it was: a file that is refused must not become the name
  // the font is next saved under.
  bool ChooseFile(TFileDialog& dialog, ShortText& chosen);
  // The filters and settings every font file dialog gets.
  void PrepareFileDialog(TFileDialog& dialog, const ShortText& title);
  // A font just loaded from `path` is what that file holds; a recovery file's is the
  // font of its own file (recovery_file.h), not saved there.
  void TakeUpLoadedFont(const ShortText& path);
  // The code-point dialog for the current glyph (F4, a vt100's PF4), for a font taken
  // whole; a font file's glyphs have none, which a box says. False for any other event.
  bool HandleCodePointKey(TEvent& e);
  void EditCodePoints();
  // Undo (U, Ctrl+Z) and redo (Y, Ctrl+Y); false for any other event.
  bool HandleHistoryKey(TEvent& e);

  // A grid wider than the room beside it (a glyph both wider and taller than the room
  // at this screen size) moves the buttons there into the right-hand column, two a row
  // under its labels; they go back once the grid fits.
  void MakeRoomForGrid(int width);

  // Each button beside the grid with its own place.
  std::vector<std::pair<TControl*, TRect>> buttons_beside_grid_;
  bool buttons_moved_ = false;
  ShortText start_font_;
  bool start_font_loaded_ = false;
};

}  // namespace velkore
