#include "message_catalogue.h"

#include <string_view>

#include "dos_services.h"
#include "file_object.h"
#include "object.h"

namespace velkore::reskeep {
namespace {

// The built-in table, in its order; there is no HELP.20. LOOP, the refusal of an
// instruction file that would run itself, RESTORED, a container put back after an
// import that was killed, SKIPPED, the container passed over by a wildcard import,
// REFUSED, the entry an export refused to write, FOREIGN, a file under the import
// record's name that is not the run's own record, and ERROR.33, a container another
// program holds (DOS's code for a locked region), come last.
constexpr std::string_view kBuiltIn[] = {
    "LANGUAGE=Built-in",
    "PROG.NAME=RESKEEP",
    "PROG.VERSION=Version $",
    "PROG.TITLE=RESKEEP",
    "PROG.DESC=Vantorel Resource File Management Utility",
    "ERROR=Error (#$), $",
    "ERROR.1=invalid function \"$\"",
    "ERROR.2=file \"$\" not found",
    "ERROR.3=path \"$\" not found",
    "ERROR.4=too many files open for \"$\"",
    "ERROR.5=access to \"$\" denied",
    "ERROR.8=not enough memory",
    "IMPORT=import: $",
    "EXPORT=export: $",
    "PERCENT=$%",
    "NOFUNC=Sorry, the \"$\" option has not been implemented (yet).",
    "TYPE.UNKNOWN=UNKNOWN: Type $,",
    "TYPE.FILE=FILE: $,",
    "SIZE.DATA=$ byte(s)",
    "SIZE.FILE=$ byte(s)",
    "COUNT.FILES=$ file(s)",
    "BYTES.FILES=$ bytes(s)",
    "HELP.0=Usage $: [options] [package]",
    "HELP.1=",
    "HELP.2=   $F filename     Specify filename with resource data",
    "HELP.3=",
    "HELP.4=   $R              Read Only (this is the default!)",
    "HELP.5=",
    "HELP.6=These options disable read only mode (must be before $F):",
    "HELP.7=   $C              Allow file to be created",
    "HELP.8=   $M              Allow file with resource data to be modified",
    "HELP.9=   $A              Allow file without resource data to have it appended",
    "HELP.10=",
    "HELP.11=General functions:",
    "HELP.12=   $L              List resources",
    "HELP.13=   $E  filespec    Export resource to file",
    "HELP.14=   $X              Export all resource data to files",
    "HELP.15=   $I  filespec    Import resource from filename",
    "HELP.16=   $J              Ignore path information for resource",
    "HELP.17=   $G  filename    Read instructions from file",
    "HELP.18=   $D  filespec    Delete resource filespec from file",
    "HELP.19=   $K              Remove ALL resource data from file",
    "HELP.21=",
    "HELP.22=   $?              Display help and exit",
    "LOOP=instruction file \"$\" would run itself",
    "RESTORED=\"$\" put back as it was before an import that was cut off",
    "SKIPPED=\"$\" skipped: it is the resource file itself",
    "REFUSED=\"$\" refused: it may not be written where its name leads",
    "FOREIGN=\"$\" left as it is: it is no import record of this file by this user",
    "ERROR.33=file \"$\" is in use by another program",
};

constexpr std::uint32_t kLargestLanguageFile = 65533;
constexpr std::int32_t kKeepFree = 10240;

ShortText g_language_code;
std::string g_language_text;  // the whole file; empty when none is loaded

// Finds "key=" at the start of a line of `text` (lines end with any run of CR and LF).
bool FindInText(std::string_view text, const ShortText& key, ShortText& value) {
  std::size_t line = 0;
  while (line < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", line);
    const std::string_view current = text.substr(line, end - line);
    if (current.size() > std::size_t(key.Length()) && current.substr(0, key.Length()) == key.View() &&
        current[key.Length()] == '=') {
      value = ShortText(current.substr(key.Length() + 1, 254));
      return true;
    }
    if (end == std::string_view::npos) break;
    line = text.find_first_not_of("\r\n", end);
  }
  return false;
}

bool FindBuiltIn(const ShortText& key, ShortText& value) {
  for (std::string_view entry : kBuiltIn) {
    if (entry.size() > std::size_t(key.Length()) && entry.substr(0, key.Length()) == key.View() &&
        entry[key.Length()] == '=') {
      value = ShortText(entry.substr(key.Length() + 1));
      return true;
    }
  }
  return false;
}

// Reads the whole language file when it is small enough and memory allows.
bool LoadLanguageFile(const ShortText& path) {
  if (!FileExists(path)) return false;
  TFile file;
  file.Assign(path);
  file.ResetReadOnly();
  const std::int32_t size = file.FileSize();
  if (file.Failed() || size < 0 || std::uint32_t(size) > kLargestLanguageFile ||
      LargestBlockNow() - kKeepFree < size) {
    return false;
  }
  std::string text(std::size_t(size), '\0');
  file.ReadChecked(text.data(), std::uint32_t(size));
  if (file.LastError() != 0) return false;
  g_language_text = std::move(text);
  return true;
}

ShortText ReplaceFirst(const ShortText& text, const ShortText& value) {
  return ReplaceText(text, "$", value, false);
}

}  // namespace

void LoadLanguage(const ShortText& code) {
  g_language_text.clear();
  g_language_code = Trim(code.Sub(1, 2));
  if (g_language_code.Empty()) g_language_code = Trim(GetEnv("LANG").Sub(1, 2));
  if (g_language_code.Empty()) g_language_code = "EN";

  ShortText name = ProgramBaseName();
  name.Append('.');
  name.Append(g_language_code.View());
  ShortText path = AddSlash(ProgramDir());
  AppendCapped(path, name);
  if (!FileExists(path)) {
    path = AddSlash(GetEnv("NLSPATH"));
    AppendCapped(path, name);
  }
  if (!LoadLanguageFile(path) && !(UpperCase(g_language_code) == ShortText("EN"))) {
    LoadLanguage("EN");
  }
}

bool LookupMessage(const ShortText& key, ShortText& value) {
  return (!g_language_text.empty() && FindInText(g_language_text, key, value)) ||
         FindBuiltIn(key, value);
}

ShortText MessageText(const ShortText& key) {
  ShortText value;
  return LookupMessage(key, value) ? Trim(value) : ShortText();
}

ShortText FormatMessage(const ShortText& key, const ShortText& arg) {
  return ReplaceText(MessageText(key), "$", arg, true);
}

ShortText ErrorMessage(int code, const ShortText& arg) {
  ShortText key("ERROR.");
  key.Append(IntStr(code).View());
  const ShortText detail = MessageText(key);
  return ErrorWithDetail(code, detail.Empty() ? arg : ReplaceFirst(detail, arg));
}

ShortText ErrorWithDetail(int code, const ShortText& detail) {
  const ShortText title = Trim(ReplaceFirst(MessageText("ERROR"), IntStr(code)));
  return Trim(ReplaceFirst(title, detail));
}

}  // namespace velkore::reskeep
