#include "command_names.h"

#include <array>
#include <string_view>

namespace velkore {

namespace {

struct CommandEntry {
  std::string_view name;
  std::uint16_t code;
};

// Searched from the top, so the first of two names for one code would win.
constexpr std::array<CommandEntry, kCommandNameCount> kCommands = {{
    // System event codes.
    {"None", 0x0000},
    {"ClearedEvent", 0x0001},
    {"MakeSysReq", 0x0002},
    {"BreakSysReq", 0x0003},
    {"PrintScreen", 0x0004},
    {"Break", 0x0005},
    {"Quit", 0x0006},
    {"Help", 0x0007},
    {"Close", 0x0008},
    {"Timer", 0x0009},
    {"Clock", 0x000A},
    {"Speaker", 0x000B},
    {"Search", 0x000C},
    // Editing and movement.
    {"Tab", 0x0100},
    {"Untab", 0x0101},
    {"Backspace", 0x0102},
    {"Delete", 0x0103},
    {"Stop", 0x0104},
    {"Enter", 0x0105},
    {"Return", 0x0106},
    {"Escape", 0x0107},
    {"Insert", 0x0108},
    {"Clear", 0x0109},
    {"Add", 0x010A},
    {"Modify", 0x010B},
    {"Remove", 0x010C},
    {"Left", 0x0110},
    {"Right", 0x0111},
    {"Up", 0x0112},
    {"Down", 0x0113},
    {"Previous", 0x0114},
    {"Next", 0x0115},
    {"LineStart", 0x0116},
    {"LineEnd", 0x0117},
    {"PageUp", 0x0118},
    {"PageDown", 0x0119},
    {"GroupPrevious", 0x011A},
    {"GroupNext", 0x011B},
    {"TextStart", 0x011C},
    {"TextEnd", 0x011D},
    {"Before", 0x011E},
    {"After", 0x011F},
    // Clipboard and search.
    {"Cut", 0x0200},
    {"Copy", 0x0201},
    {"Paste", 0x0202},
    {"Find", 0x0203},
    {"FindAgain", 0x0204},
    {"Replace", 0x0205},
    {"ReplaceAll", 0x0206},
    // Files and dialogs.
    {"CharMap", 0x0300},
    {"MakeDir", 0x0301},
    {"NewFile", 0x0302},
    {"OpenFile", 0x0303},
    {"SaveFile", 0x0304},
    {"SaveFileAs", 0x0305},
    {"CloseFile", 0x0306},
    {"InfoOnFile", 0x0307},
    {"ExecuteFile", 0x0308},
    {"EditFile", 0x0309},
    {"About", 0x0310},
    {"OK", 0x0400},
    {"Cancel", 0x0401},
    {"Abort", 0x0402},
    {"Retry", 0x0403},
    // Controls.
    {"ScrollBar", 0x0500},
    {"Toggle", 0x0501},
    {"Checkbox", 0x0502},
    {"RadioButton", 0x0503},
    {"ListView", 0x0504},
    {"ListViewDouble", 0x0505},
    {"ListViewChange", 0x0506},
    {"DoDropList", 0x0507},
    {"DropList", 0x0508},
    {"Edit", 0x0509},
    {"CreateItem", 0x0600},
    {"DeleteItem", 0x0601},
    {"EditItem", 0x0602},
    {"User", 0x1000},
}};

}  // namespace

ShortText CommandName(std::uint16_t code) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.code == code) return ShortText(entry.name);
  }
  ShortText text("$");
  AppendCapped(text, ZeroPad(HexStr(code), 4));
  return text;
}

std::uint16_t CommandCode(const ShortText& name) {
  const ShortText wanted = UpperCase(name);
  for (const CommandEntry& entry : kCommands) {
    if (UpperCase(ShortText(entry.name)) == wanted) return entry.code;
  }
  return static_cast<std::uint16_t>(StrToInt(wanted));
}

}  // namespace velkore
