// The user's state directory: where a program keeps what must outlive it on this machine
// but is no setting (the font designer's recovery files). It is $XDG_STATE_HOME/velkore,
// or ~/.local/state/velkore without the setting (a relative setting is ignored, as the
// base directory specification says).
//
// The directory is made when first asked for, with its missing parents, each for the
// user alone (0700), and made the user's alone again whenever it is asked for. One that
// is a link, no directory, or another user's is refused: what is kept there could be read
// by others, and what is removed there could be another's.
#pragma once

#include <string>
#include <string_view>

namespace velkore::machine::dos {

// The directory, made and private, as a DOS path (the host path in code page 437, which
// the DOS layer takes as it is); empty when there is none to be had (no home directory,
// a refusal, a failure to make it).
std::string PrivateStateDirectory();

// Removes the plain files of that directory whose names begin with `prefix` and that
// were last modified more than `days` days ago. A link there is neither followed nor
// removed, and the directory itself is opened without following a link in its place.
void RemoveOldStateFiles(std::string_view prefix, int days);

}  // namespace velkore::machine::dos
