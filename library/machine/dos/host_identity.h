// Which host file a DOS path reaches, for programs that must not write over a file they
// are reading. (Staying inside a directory is contained_files.h's: it opens each part
// in the one before, so no link swapped in meanwhile can lead out.)
#pragma once

#include <string_view>

namespace velkore::machine::dos {

// Whether both DOS paths reach the same existing host file (device and inode, links
// followed), whatever names and links lead there.
bool SameHostFile(std::string_view a, std::string_view b);

}  // namespace velkore::machine::dos
