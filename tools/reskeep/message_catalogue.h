// RESKEEP's messages, looked up by key: first in a language file chosen by LANG (beside
// the program, else in NLSPATH), then in the table built into the program. A "$" in a
// message stands for the value to insert.
#pragma once

#include <string>

#include "short_text.h"

namespace velkore::reskeep {

// Frees any loaded language and loads the one for `code` (the first two characters,
// trimmed; else from LANG; else "EN"), falling back to "EN" when that has no file.
void LoadLanguage(const ShortText& code);

// The value for key, from the language file or the built-in table; false when neither
// holds the key.
bool LookupMessage(const ShortText& key, ShortText& value);
// LookupMessage trimmed; empty when not found.
ShortText MessageText(const ShortText& key);
// MessageText with every "$" replaced by arg.
ShortText FormatMessage(const ShortText& key, const ShortText& arg);
// "Error (#5), access to "CON:" denied" and its kin.
ShortText ErrorMessage(int code, const ShortText& arg);
// The "ERROR" line for code with a detail text of the caller's.
ShortText ErrorWithDetail(int code, const ShortText& detail);

}  // namespace velkore::reskeep
