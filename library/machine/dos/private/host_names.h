// Host text in the code page 437 world of the DOS layer, and back.
//
// Host names and command lines are UTF-8, or any bytes; inside the PC every text is code
// page 437. A host character that code page 437 has appears as its code (ASCII stays
// ASCII, "é" is 82h, "╔" C9h, the no-break space FFh). Anything else is written as an
// escape made of characters code page 437 has and names rarely hold, the guillemets
// "«" (AEh) and "»" (AFh) around hexadecimal digits:
//   «XXXX»  four to six digits: the Unicode character U+XXXX ("日" is «65E5», an emoji
//           «1F600»); no escape stands for NUL, "." or "/", so an escaped name can never
//           become a host path of its own
//   «XX»    two digits, 80 to FF: a byte that is not part of valid UTF-8
// A "«" that would read as the start of an escape is itself written «00AB»; any other "«"
// stays as it is. The digits read in either case, so an upper-cased name keeps its
// meaning.
//
// Going back, every code page 437 character becomes its UTF-8 form (a file created as
// "CAFÉ.TXT" is "CAFÉ.TXT" on the host); codes below 20h and 7Fh are the same bytes.
// So every name the DOS layer reports opens the same host file when given back.
#pragma once

#include <string>
#include <string_view>

namespace velkore::machine::dos {

// One host file name as the DOS layer reports it. Besides the characters code page 437
// lacks, a name escapes control characters, "\" (DOS would take it as a separator) and a
// ":" second in the name (DOS would take the first character as a drive).
std::string DosNameOfHost(std::string_view host_name);

// Host text that is no single name (a command-line argument, an environment string):
// only the characters code page 437 lacks are escaped, so "C:\FONTS" stays a DOS path.
std::string DosTextOfHost(std::string_view host_text);

// The host spelling of a name or text in code page 437, escapes undone.
std::string HostNameOfDos(std::string_view dos_name);

}  // namespace velkore::machine::dos
