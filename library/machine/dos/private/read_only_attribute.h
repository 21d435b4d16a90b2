// DOS's read-only attribute as the host's permissions give it, for the DOS room's own
// units that look at a file's status.
#pragma once

#include <sys/stat.h>

#include <string>

namespace velkore::machine::dos {

// An entry without any write permission bit (which even a privileged process is not let
// past, as DOS lets no one past the attribute), or one this process may not write.
bool IsReadOnly(const std::string& host, const struct stat& info);

}  // namespace velkore::machine::dos
