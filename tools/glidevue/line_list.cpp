/*
 * Packs display lines into a chain of heap blocks linked both ways, each line stored as its length
 * byte, its characters and the length byte again, so Next steps forward from the leading byte and
 * Previous steps back from the trailing one. A line is a block pointer and an offset into it; Link
 * moves whole blocks between lists without copying bytes, so Lines taken earlier keep pointing at
 * the same bytes. NewBlock and FreeBlocksAfter each bump heap_changes_, which tells callers when
 * the heap may have changed. CutBackTo takes a Mark from End and drops what came after it.
 */
#include "line_list.h"

#include <algorithm>
#include <new>

#include "accounted_heap.h"

namespace velkore::glidevue {

// A block holds whole lines; the first is small so that a short text takes little of a
// small heap, and each next one twice as large up to a megabyte.
struct LineList::Block {
  Block* previous = nullptr;
  Block* next = nullptr;
  std::uint32_t used = 0;
  std::uint32_t capacity = 0;
  // The bytes follow the header directly, as NewBlock takes sizeof(Block) plus the capacity in one
  // allocation.
  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(this + 1); }
};

namespace {
constexpr std::size_t kFirstBlockBytes = 4096;
constexpr std::size_t kLargestBlockBytes = 1 << 20;
}  // namespace

LineList::~LineList() {
  CutBackTo(Mark{});
}

LineList::Block* LineList::NewBlock(std::size_t capacity) {
  void* memory = machine::HeapAllocate(sizeof(Block) + capacity);
  if (memory == nullptr) return nullptr;
  ++heap_changes_;
  Block* block = new (memory) Block;
  block->capacity = static_cast<std::uint32_t>(capacity);
  block->previous = last_;
  (last_ != nullptr ? last_->next : first_) = block;
  last_ = block;
  return block;
}

bool LineList::Append(std::string_view text) {
  // The length must fit one byte, so longer text is cut to 255 characters; "abc" takes five bytes:
  // 3, a, b, c, 3.
  const auto length = static_cast<std::uint32_t>(std::min(text.size(), kMaxLineLength));
  const std::uint32_t need = length + 2;
  // A line never spans two blocks: when the last block lacks room its tail stays unused and a new
  // block starts; sizes go 4096, 8192, 16384 and so on, capped at 1 MiB, and the first already
  // holds the largest line of 257 bytes.
  if (last_ == nullptr || last_->capacity - last_->used < need) {
    const std::size_t grown =
        last_ == nullptr ? kFirstBlockBytes : std::size_t{last_->capacity} * 2;
    if (NewBlock(std::min(grown, kLargestBlockBytes)) == nullptr) return false;
  }
  std::uint8_t* at = last_->Bytes() + last_->used;
  at[0] = static_cast<std::uint8_t>(length);
  // Characters to characters, so the copy is one call of the library's block move (a copy
  // into the unsigned bytes goes byte by byte); an empty view may hold no pointer at all.
  std::copy_n(text.data(), length, reinterpret_cast<char*>(at + 1));
  at[length + 1] = static_cast<std::uint8_t>(length);
  last_->used += need;
  return true;
}

LineList::Line LineList::First() const {
  return first_ != nullptr && first_->used > 0 ? Line(first_, 0) : Line();
}

LineList::Line LineList::Last() const {
  if (last_ == nullptr || last_->used == 0) return Line();
  // The trailing length byte finds the last line: with used 10 and a last byte of 3 it starts at
  // 10 - 3 - 2 = 5.
  const std::uint32_t length = last_->Bytes()[last_->used - 1];
  return Line(last_, last_->used - length - 2);
}

LineList::Line LineList::Next(Line line) const {
  if (!line) return line;
  const std::uint32_t after = line.offset_ + line.block_->Bytes()[line.offset_] + 2;
  if (after < line.block_->used) return Line(line.block_, after);
  Block* next = line.block_->next;
  return next != nullptr && next->used > 0 ? Line(next, 0) : Line();
}

LineList::Line LineList::Previous(Line line) const {
  if (!line) return line;
  Block* block = line.block_;
  std::uint32_t end = line.offset_;
  // At a block's start the previous line is the last one in the previous block, found from that
  // block's final byte.
  if (end == 0) {
    block = block->previous;
    if (block == nullptr) return Line();
    end = block->used;
  }
  const std::uint32_t length = block->Bytes()[end - 1];
  return Line(block, end - length - 2);
}

std::string_view LineList::Text(Line line) const {
  if (!line) return {};
  const std::uint8_t* at = line.block_->Bytes() + line.offset_;
  return {reinterpret_cast<const char*>(at + 1), at[0]};
}

LineList::Mark LineList::End() const {
  return last_ == nullptr ? Mark{} : Mark{last_, last_->used};
}

void LineList::FreeBlocksAfter(Block* block) {
  Block* doomed = block != nullptr ? block->next : first_;
  // One change is counted per cut, however many blocks it frees.
  if (doomed != nullptr) ++heap_changes_;
  while (doomed != nullptr) {
    Block* next = doomed->next;
    doomed->~Block();
    machine::HeapFree(doomed);
    doomed = next;
  }
  (block != nullptr ? block->next : first_) = nullptr;
  last_ = block;
}

void LineList::CutBackTo(Mark mark) {
  FreeBlocksAfter(mark.block);
  // The kept block is trimmed to the mark; the empty Mark frees every block, which the destructor
  // relies on.
  if (mark.block != nullptr) mark.block->used = mark.used;
}

bool LineList::HoldsAfter(Line line, Mark mark) const {
  if (!line) return false;
  // Within the mark's block, later lines lie at or past its used count; in any other block, a line
  // is later only if that block comes after the mark's.
  if (line.block_ == mark.block) return line.offset_ >= mark.used;
  for (Block* block = mark.block != nullptr ? mark.block->next : first_; block != nullptr;
       block = block->next) {
    if (block == line.block_) return true;
  }
  return false;
}

LineList::Line LineList::FirstAfter(Mark mark) const {
  if (mark.block == nullptr) return First();
  if (mark.used < mark.block->used) return Line(mark.block, mark.used);
  Block* next = mark.block->next;
  return next != nullptr && next->used > 0 ? Line(next, 0) : Line();
}

void LineList::Link(LineList& other, Block* before, Block* after) {
  if (other.first_ == nullptr) return;
  other.first_->previous = before;
  other.last_->next = after;
  (before != nullptr ? before->next : first_) = other.first_;
  (after != nullptr ? after->previous : last_) = other.last_;
  // Taking the other list's count keeps HeapChanges moving when blocks arrive from elsewhere.
  heap_changes_ += other.heap_changes_;
  other.first_ = other.last_ = nullptr;
  other.heap_changes_ = 0;
}

void LineList::Append(LineList& later) {
  Link(later, last_, nullptr);
}

void LineList::Prepend(LineList& earlier) {
  Link(earlier, nullptr, first_);
}

}  // namespace velkore::glidevue
