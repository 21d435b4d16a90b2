// The viewer's text: a list of display lines that is built once and then walked both
// ways. Lines are packed into blocks of the accounted heap, each as its length byte, its
// characters and its length byte again, so a line costs two bytes beyond its text and the
// neighbours of a line are found from its own bytes (a doubly linked list without
// pointers): a file of short lines fits in little more memory than its size. A line is a
// block and an offset; blocks start at 4 KiB and double up to 1 MiB. Lists join by
// linking their blocks, so a line stays where it is, and so does every reference to it:
// the end of a text read ahead of its middle becomes part of the whole when the middle
// reaches it.
#pragma once

#include <cstdint>
#include <string_view>

namespace velkore::glidevue {

class LineList {
  struct Block;

 public:
  // One line of the list, or none (the end of a walk).
  class Line {
   public:
    Line() = default;
    explicit operator bool() const { return block_ != nullptr; }
    friend bool operator==(const Line&, const Line&) = default;

   private:
    friend class LineList;
    Line(Block* block, std::uint32_t offset) : block_(block), offset_(offset) {}
    Block* block_ = nullptr;
    std::uint32_t offset_ = 0;
  };
  // A place in the list to cut it back to.
  struct Mark {
    Block* block = nullptr;
    std::uint32_t used = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
  };

  static constexpr std::size_t kMaxLineLength = 255;

  LineList() = default;
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;
  ~LineList();

  // False when the heap cannot hold the line (at most kMaxLineLength characters).
  bool Append(std::string_view text);
  Line First() const;
  Line Last() const;
  Line Next(Line line) const;
  Line Previous(Line line) const;
  std::string_view Text(Line line) const;

  Mark End() const;
  // Drops every line appended after `mark` was taken.
  void CutBackTo(Mark mark);
  // Whether `line` is one of this list's lines appended after `mark` was taken.
  bool HoldsAfter(Line line, Mark mark) const;
  // The first line appended after `mark` was taken, or none yet.
  Line FirstAfter(Mark mark) const;

  // The lines of `later` follow this list's, and `earlier`'s come before them; the other
  // list is left empty.
  void Append(LineList& later);
  void Prepend(LineList& earlier);

  // How often the list has taken a block from the heap or given blocks back; the heap
  // is the same while this stays.
  std::uint32_t HeapChanges() const { return heap_changes_; }

 private:
  Block* NewBlock(std::size_t capacity);
  void FreeBlocksAfter(Block* block);
  // Takes `other`'s blocks; their lines go between `before` and `after` (one of them null).
  void Link(LineList& other, Block* before, Block* after);

  Block* first_ = nullptr;
  Block* last_ = nullptr;
  std::uint32_t heap_changes_ = 0;
};

}  // namespace velkore::glidevue
