// The viewer's text: a list of display lines that is built once and then walked both
// ways. Lines are packed into blocks of the accounted heap, each as its length byte, its
// characters and its length byte again, so a line costs two bytes beyond its text and the
// neighbours of a line are found from its own bytes (a doubly linked list without
// pointers): a file of short lines fits in little more memory than its size. A line is a
// block and an offset; blocks start at 4 KiB and double up to 1 MiB.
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

  // How often the list has taken a block from the heap or given blocks back; the heap
  // is the same while this stays.
  std::uint32_t HeapChanges() const { return heap_changes_; }

 private:
  Block* NewBlock(std::size_t capacity);
  void FreeBlocksAfter(Block* block);

  Block* first_ = nullptr;
  Block* last_ = nullptr;
  std::uint32_t heap_changes_ = 0;
};

}  // namespace velkore::glidevue
