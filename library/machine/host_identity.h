// Questions about which host file a DOS path reaches, for programs that must not write
// over a file they are reading or outside a directory they were given.
#pragma once

#include <string_view>

namespace velkore::machine::dos {

// Whether both DOS paths reach the same existing host file (device and inode, links
// followed), whatever names and links lead there.
bool SameHostFile(std::string_view a, std::string_view b);

// Whether the host file `path` reaches lies inside the directory `dir` reaches. Links are
// followed in every part that exists, the last name included; the parts that do not
// exist yet are below the deepest one that does.
bool StaysInside(std::string_view dir, std::string_view path);

}  // namespace velkore::machine::dos
