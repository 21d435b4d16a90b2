// A host extension for writing files below a directory that others may change at the
// same time: extracting an archive-like block into a directory another user can write.
//
// Checking a path and then opening it by name leaves a moment in which a directory or
// the file can be swapped for a symbolic link to somewhere else. Here every part of the
// name is opened relative to the directory before it, never following a link, so the
// file lands below the directory whatever happens meanwhile: a part that is a link is
// refused with 5, like a ".." part, even one that would lead back inside. Missing
// directories are made the same way. Parts are found as ResolvePath finds them: an
// exact spelling first, then one differing in letter case, else the name as written.
//
// A tree makes many files in one run at the cost of few host calls: each directory on
// the way is opened once and held, and read once, its listing then kept up to date with
// what the tree adds, so a name the listing lacks needs no look at the disk. What others
// add meanwhile is found when the file takes its name, as before: the rename replaces
// it rather than follows it, and a directory under the name refuses it. At most 64
// directories are held at a time.
//
// The file itself is written beside its name, under a hidden one (".NAME.XXXXXX"), and
// put in its place only when committed (a rename within the held directory, which would
// replace a link that appeared meanwhile rather than follow it), so a full disk or a
// stop part-way leaves what was there before. There is no fsync before the rename: it
// guards against a failing write, not a power cut, and would cost a disk flush per file.
// Only a regular file the program may write is replaced; anything else standing under
// the name (a directory, a device, a socket, a read-only file, and a FIFO, which another
// user could read the data from, or leave unread to make the open wait) is refused with
// 5. What stands there is looked at, never opened, so making the file never waits.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dos_files.h"

namespace velkore::machine::dos {

class ContainedTree {
 public:
  // Files below the directory `dir` ("" is the current one): the one the user named,
  // links and all.
  explicit ContainedTree(std::string_view dir);
  ~ContainedTree();
  ContainedTree(const ContainedTree&) = delete;
  ContainedTree& operator=(const ContainedTree&) = delete;

  // False when the listings show that nothing stands under `name` (a relative DOS path,
  // "\" or "/" between its parts) below the directory; true when something may.
  bool MayStand(std::string_view name);
  // Opens the file `name` below the directory for writing; the handle takes DOS's writes.
  DosCode Create(std::string_view name, Handle& handle);
  // Puts the written file in its name's place with the packed DOS `time` and `attributes`
  // (the read-only bit takes away write permission) and closes the handle; a write fault
  // when some of the bytes did not reach the disk, the old file then left as it was.
  DosCode Commit(Handle handle, std::uint32_t time, std::uint8_t attributes);
  // Closes the handle and removes what was written.
  DosCode Abandon(Handle handle);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velkore::machine::dos
