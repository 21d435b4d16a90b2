/*
 * Writes the built-in ASSIMILATE and COMMANDS entries into a config section and reads a section
 * back as a flat table of key records. Each store function only calls GetValue with the entry as
 * the default, which adds it to a file whose AutoAdd is on. ReadKeyTable makes two passes over the
 * same section: the first counts every comma-separated item so the vector is reserved once, the
 * second parses each item with ParseKeyStroke and gives it the code of the key it sits under.
 */
#include "key_map.h"

#include <array>
#include <string_view>

#include "command_names.h"
#include "control.h"

namespace velkore {

namespace {

// A key and value pair of a built-in section, as views of string literals that become ShortText
// only when stored.
struct DefaultEntry {
  std::string_view key;
  std::string_view value;
};

// The BIOS scan codes of the letter keys "a" to "z".
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// After the letters: the function keys' shifted, Ctrl and Alt forms, the grey keys'
// Ctrl and Alt forms, and the digit row's Alt forms, each made its plain key.
constexpr std::array<DefaultEntry, 38> kOtherAssimilate = {{
    {"$3B00", "$5400:A,$5E00:A,$6800:A"},
    {"$3C00", "$5500:A,$5F00:A,$6900:A"},
    {"$3D00", "$5600:A,$6000:A,$6A00:A"},
    {"$3E00", "$5700:A,$6100:A,$6B00:A"},
    {"$3F00", "$5800:A,$6200:A,$6C00:A"},
    {"$4000", "$5900:A,$6300:A,$6D00:A"},
    {"$4100", "$5A00:A,$6400:A,$6E00:A"},
    {"$4200", "$5B00:A,$6500:A,$6F00:A"},
    {"$4300", "$5C00:A,$6600:A,$7000:A"},
    {"$4400", "$5D00:A,$6700:A,$7100:A"},
    {"$8500", "$8700:A,$8900:A,$8B00:A"},
    {"$8600", "$8800:A,$8A00:A,$8C00:A"},
    {"$4700", "$7700:A,$9700:A"},
    {"$4900", "$8400:A,$9900:A"},
    {"$4F00", "$7500:A,$9F00:A"},
    {"$5000", "$9100:A,$A000:A"},
    {"$5100", "$7600:A,$A100:A"},
    {"$000D", "$000A:A,$1C00:A"},
    {"$0009", "$0F00:A,$9400:A,$A500:A"},
    {"$0008", "$007F:A,$0E00:A"},
    {"$001B", "$0100:A"},
    {"$4800", "$8D00:A,$9800:A"},
    {"$4B00", "$7300:A,$9B00:A"},
    {"$4D00", "$7400:A,$9D00:A"},
    {"$5200", "$9200:A,$A200:A"},
    {"$5300", "$9300:A,$A300:A"},
    {"$002D", "$001F:A,$8200:A"},
    {"$003D", "$8300:A"},
    {"$0030", "$8100:A"},
    {"$0031", "$7800:A"},
    {"$0032", "$7900:A,$0300:A"},
    {"$0033", "$7A00:A"},
    {"$0034", "$7B00:A"},
    {"$0035", "$7C00:A"},
    {"$0036", "$7D00:A,$001E:A"},
    {"$0037", "$7E00:A"},
    {"$0038", "$7F00:A"},
    {"$0039", "$8000:A"},
}};

// Shift masks: 0008h Alt, 0208h left Alt, 0104h Ctrl with left Ctrl, 0001h and 0002h
// the shift keys.
constexpr std::array<DefaultEntry, 37> kDefaultCommands = {{
    {"None", "$0000"},
    {"Break", "$0063:M+$0104"},
    {"Quit", "$0071:M+$0008,$0071:M+$0208"},
    {"Help", "$3B00:M+$0000,$0068:M+$0208,$0068:M+$0008"},
    {"Close", "$0077:M+$0008,$0077:M+$0208"},
    {"Tab", "$0009:M+$0000"},
    {"Untab", "$0009:M+$0002,$0009:M+$0001"},
    {"Backspace", "$0008:M+$0000"},
    {"Delete", "$0008:C+$0104,$5300:M+$0000"},
    {"Stop", "$007A:C+$0104"},
    {"Enter", "$000D:M+$0000"},
    {"Return", "$000D:C+$0004"},
    {"Escape", "$001B:M+$0000"},
    {"Insert", "$5200:M+$0000"},
    {"Left", "$4B00:M+$0000"},
    {"Right", "$4D00:M+$0000"},
    {"Up", "$4800:M+$0000"},
    {"Down", "$5000:M+$0000"},
    {"Before", "$4800:M+$0001,$4800:M+$0002"},
    {"After", "$5000:M+$0001,$5000:M+$0002"},
    {"Previous", "$4B00:M+$0001,$4B00:M+$0002"},
    {"Next", "$4D00:M+$0001,$4D00:M+$0002"},
    {"LineStart", "$4B00:M+$0008,$4D00:M+$0208,$4700:M+$0000"},
    {"LineEnd", "$4D00:M+$0008,$4B00:M+$0208,$4F00:M+$0000"},
    {"PageUp", "$4900:M+$0000"},
    {"PageDown", "$5100:M+$0000"},
    {"GroupPrevious", "$4900:M+$0001,$4900:M+$0002"},
    {"GroupNext", "$5100:M+$0001,$5100:M+$0002"},
    {"TextStart", "$4900:M+$0008,$4900:M+$0208"},
    {"TextEnd", "$5100:M+$0008,$5100:M+$0208"},
    {"Cut", "$0078:M+$0008,$0078:M+$0208"},
    {"Copy", "$0063:M+$0008,$0063:M+$0208"},
    {"Paste", "$0076:M+$0008,$0076:M+$0208"},
    {"Find", "$0066:M+$0008,$0066:M+$0208"},
    {"CreateItem", "$004E:M+$0008,$004E:M+$0208"},
    {"DeleteItem", "$0044:M+$0008,$0044:M+$0208"},
    {"EditItem", "$0065:M+$0008,$0065:M+$0208"},
}};

// Formats a code as "$" and at least four digits, padded with zeros: 65 gives "$0041".
ShortText Hex4(std::uint32_t value) {
  ShortText text("$");
  AppendCapped(text, ZeroPad(HexStr(value), 4));
  return text;
}

// "a" to "z": the capital letter, the control code with Ctrl down (0104h: Ctrl and left
// Ctrl, either will do) and the bare scan code Alt gives.
void StoreLetterEntries(TConfigFile& file) {
  // Each letter's value is built from three codes: for "a" (61h) it starts
  // "$0041:A,$0001:C+$0104," and ends with the letter's scan code times 100h and ":A", stored
  // under "$0061".
  for (int i = 0; i < 26; ++i) {
    const std::uint8_t letter = static_cast<std::uint8_t>(0x61 + i);
    // Subtracting 20h from a lowercase code gives its capital, 60h gives the control code from 1
    // to 26.
    ShortText value = Hex4(letter - 0x20u);
    value.Append(":A,");
    AppendCapped(value, Hex4(letter - 0x60u));
    value.Append(":C+$0104,");
    AppendCapped(value, Hex4(kLetterScanCodes[i] * 0x100u));
    value.Append(":A");
    // Calling GetValue with the built value as its default is what stores the entry.
    file.GetValue(Hex4(letter), value);
  }
}

template <std::size_t N>
void StoreEntries(TConfigFile& file, const std::array<DefaultEntry, N>& entries) {
  // Entries go in the table's order.
  for (const DefaultEntry& entry : entries)
    file.GetValue(ShortText(entry.key), ShortText(entry.value));
}

// Items are one more than the commas, so an empty value still counts as one item and
// "$0041:A,$0001:C+$0104" gives 2.
int CountItems(const ShortText& value) {
  int items = 1;
  for (int i = 1; i <= value.Length(); ++i) items += value.At(i) == ',';
  return items;
}

}  // namespace

void StoreDefaultAssimilate(TConfigFile& file) {
  // The letters are stored before the other keys, so they come first in the section.
  StoreLetterEntries(file);
  StoreEntries(file, kOtherAssimilate);
}

void StoreDefaultCommands(TConfigFile& file) {
  StoreEntries(file, kDefaultCommands);
}

std::vector<TKeyTableEntry> ReadKeyTable(TConfigFile& file, bool commands) {
  std::vector<TKeyTableEntry> records;
  // With no open section the table is empty.
  if (file.Section == nullptr) return records;
  int count = 0;
  // The first pass only counts items, so the second pass never makes the vector grow.
  for (const TListItem* key = file.Section->First; key != nullptr; key = key->Next) {
    for (const TListItem* value = key->First; value != nullptr; value = value->Next)
      count += CountItems(value->GetName());
  }
  records.reserve(static_cast<std::size_t>(count));
  for (const TListItem* key = file.Section->First; key != nullptr; key = key->Next) {
    const ShortText name = key->GetName();
    // For COMMANDS the upper-cased key name is looked up as a command code; otherwise the key's
    // text, such as "$0061", is read as a number by StrToInt.
    const std::uint16_t result =
        commands ? CommandCode(UpperCase(name)) : static_cast<std::uint16_t>(StrToInt(name));
    for (const TListItem* value = key->First; value != nullptr; value = value->Next) {
      ShortText rest = value->GetName();
      // Exactly as many items are split as CountItems found, each SplitFirst taking the text
      // before the next comma from rest; an empty text between two commas still gives a record.
      for (int items = CountItems(rest); items > 0; --items) {
        const THotKey stroke = ParseKeyStroke(SplitFirst(",", rest));
        // Every item of the key gets the same result code, and the last field is left
        // value-initialised.
        records.push_back(TKeyTableEntry{stroke.Key, result, stroke.Shift, stroke.Mode, {}});
      }
    }
  }
  return records;
}

}  // namespace velkore
