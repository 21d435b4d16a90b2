// CONFWARD's options: names, the "+"/"-" mark, whether a value follows, and the help
// text, in the order of the help screen. Empty rows print as empty lines there.
#pragma once

#include <span>

#include "short_text.h"

namespace velkore::confward {

enum class Option {
  kNone,
  kVerbose,
  kHelp,
  kComment,
  kRead,
  kWrite,
  kOutput,
  kAutoMerge,
  kSection,
  kKey,
  kData,
  kAppend,
  kUnselect,
  kExport,
  kErase,
  kPrint,
  kList,
  kFile,
  kPause,
  kStop,
};

struct OptionRow {
  const char* short_name;  // up to 2 characters; may be empty
  const char* long_name;   // up to 10 characters; may be empty
  bool plus_minus;         // may end in "+" or "-"
  bool takes_value;
  const char* help;
  Option option;
};

std::span<const OptionRow> OptionTable();

// The first row whose short or long name is `name` (upper case); null for none or for
// an empty row.
const OptionRow* FindOption(const ShortText& name);

// The help screen's line for a row that is not empty:
// "    V, VERBOSE   +/- set verbose level."
ShortText HelpLine(const OptionRow& row);

}  // namespace velkore::confward
