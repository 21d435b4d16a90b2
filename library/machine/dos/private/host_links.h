// Symbolic links as the DOS layer's writers follow them.
//
// The replacing writer resolves links itself, to put the new file beside the one a link
// names and rename it there; the kernel then never sees an open through the link, so its
// fs.protected_symlinks rule cannot refuse one. Another user could plant a link in a
// sticky directory that anyone may write (/tmp, a shared drop folder) and have the next
// save there replace a file of the saver's that the link names. So, whatever that rule is
// set to on the machine, a link in such a directory is followed only when it belongs to
// the follower (the effective user) or to the directory's owner, as the kernel's rule
// would have it; elsewhere whoever may plant a link may as well replace the file itself.
#pragma once

#include <string>

namespace velkore::machine::dos {

// The absolute host path `path` names, every link on the way followed, in `resolved`.
// 0, or EACCES when a link may not be followed (`resolved` then names that link), ELOOP
// after more than 40 links, or the error of a link that cannot be read. From a part that
// cannot be looked at (one that does not exist yet, a directory that may not be searched)
// on, the rest stays as written, for the caller's own call to create it or fail on it.
int FollowLinks(const std::string& path, std::string& resolved);

}  // namespace velkore::machine::dos
