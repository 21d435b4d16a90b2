/*
 * Keeps a message as child items of Lines, one per line, and an optional copy of format arguments
 * in a block from the accounted heap. AddMessage splits text at carriage returns and appends the
 * pieces; SetMessage first frees what was there. Draw writes each line after two spaces, formatted
 * with the arguments when there are any, and drops whatever falls outside the client area. Done
 * frees the lines and the arguments before the dialog's own Done. ShowFailure builds one box on
 * the first call and reuses it afterwards.
 */
#include "message_box.h"

#include <algorithm>
#include <memory>

#include "application.h"
#include "command_names.h"
#include "window.h"
#include "text_screen.h"
#include "windows_memory.h"

namespace velkore {

namespace {

// Only a carriage return ends a line; a line feed stays in the text.
constexpr char kLineBreak = '\x0D';

}  // namespace

TMessageBox::TMessageBox(TControl* owner, const ShortText& name) : TDialog(owner, name) {
  // The colour comes from the attribute current at construction, so a caller that sets TextAttr
  // before creating the box, as ShowFailure does, sets it here too.
  MessageColor = TextAttr;
}

TMessageBox::~TMessageBox() {
  TearDown();
}

ShortText TMessageBox::ClassName(const ShortText& query) const {
  return ClassNameOf<TDialog>(*this, "TMessageBox", query);
}

void TMessageBox::Done() {
  FreeLines();
  FreeArguments();
  TDialog::Done();
}

void TMessageBox::FreeLines() {
  delete Lines;
  Lines = nullptr;
}

void TMessageBox::FreeArguments() {
  if (Arguments == nullptr) return;
  // The block holds objects copy-constructed into raw bytes, so they are destroyed before the
  // bytes are handed back.
  std::destroy_n(Arguments, ArgumentCount);
  auto* block = reinterpret_cast<std::uint8_t*>(Arguments);
  FreeBlock(block);
  Arguments = nullptr;
  ArgumentCount = 0;
}

void TMessageBox::SetArguments(std::span<const FormatArg> arguments) {
  FreeArguments();
  if (arguments.empty()) return;
  // The count is a byte, as the format engine numbers its slots with digits anyway.
  const std::size_t count = std::min<std::size_t>(arguments.size(), 255);
  std::uint8_t* block = AllocateOrHalt(static_cast<int>(count * sizeof(FormatArg)));
  // uninitialized_copy_n returns the end of what it copied, so subtracting count gives the start
  // again; with 3 arguments, end minus 3.
  Arguments = std::uninitialized_copy_n(arguments.begin(), count, reinterpret_cast<FormatArg*>(block)) -
              count;
  ArgumentCount = static_cast<std::uint8_t>(count);
}

void TMessageBox::AddMessage(const ShortText& text) {
  if (text.Empty()) return;
  if (Lines == nullptr) Lines = new TListItem("LINES");
  int start = 1;
  // The loop runs one past the end so that the last piece is added as if a break followed it. For
  // "A\rB", i=2 adds "A" and i=4 adds "B"; for "A\r", i=3 adds an empty last line.
  for (int i = 1; i <= text.Length() + 1; ++i) {
    if (i <= text.Length() && text.At(i) != kLineBreak) continue;
    Lines->Add(new TListItem(text.Sub(start, i - start)));
    start = i + 1;
  }
  Update();
}

void TMessageBox::SetMessage(const ShortText& text) {
  FreeLines();
  AddMessage(text);
}

void TMessageBox::Draw() {
  TWindow::Draw();
  if (Lines == nullptr) return;
  const std::span<const FormatArg> arguments(Arguments, ArgumentCount);
  int row = 1;
  // Rows are 1-based. Lines beyond the window's height are not drawn.
  for (const TListItem* line = Lines->First; line != nullptr && row <= WindowHeight();
       line = line->Next, ++row) {
    ShortText text("  ");
    AppendCapped(text, Arguments != nullptr ? FormatText(line->GetName(), arguments) : line->GetName());
    GotoXY(1, row);
    WriteText(Truncate(text, WindowWidth()));
  }
}

void TMessageBox::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && EscapeCloses &&
      (e.Message.Command == kCommandEnter || e.Message.Command == kCommandReturn)) {
    ClearEvent(e);
    CloseWindow();
    return;
  }
  TDialog::HandleEvent(e);
}

void TMessageBox::ApplyLanguage(TConfigFile& file) {
  TDialog::ApplyLanguage(file);
  ShortText key = GetPath();
  key.Append(".MESSAGE");
  const TListItem* message = file.FindKey(key);
  if (message == nullptr) return;
  // Clearing leaves Lines null. Each value of the key then adds its own lines, and a value that
  // holds carriage returns is still split.
  SetMessage("");
  for (const TListItem* value = message->First; value != nullptr; value = value->Next)
    AddMessage(value->GetName());
}

void TMessageBox::ApplyTheme(TConfigFile& file) {
  TDialog::ApplyTheme(file);
  std::int16_t color = static_cast<std::int16_t>(MessageColor);
  // The read goes into a copy that holds the current colour beforehand, so that colour stands when
  // the file does not change it.
  file.GetIntegers("MSGCOLOR", &color, 1);
  MessageColor = static_cast<std::uint16_t>(color);
}

void ShowFailure(TControl* owner, TMessageBox*& box, const ShortText& name, const ShortText& title,
                 const ShortText& text) {
  if (box == nullptr) {
    // This is set before the box is constructed because the box takes its colours, MessageColor
    // included, from this attribute.
    TextAttr = 0x4F;
    box = new TMessageBox(owner, name);
    box->SetBackground(4);
    box->SetDesignBounds(TRect{1, 1, 60, 9});
    box->SetTitle(title);
    box->EscapeCloses = true;
    if (Application != nullptr) Application->ApplySettings(*box);
  }
  // Each failure replaces the text left by the previous one.
  box->SetMessage(text);
  box->ShowModal();
}

}  // namespace velkore
