/*
 * Checks TListItem, a tree node whose children form a doubly linked list with First, Last, Count,
 * a Find cursor named Current and an optional Sorted mode. Names lists the children, and
 * ExpectConsistent checks the Prev links, the parent pointers, Last and Count after every change.
 * The tests cover where a sorted list puts each name, moving a child between lists, how Find moves
 * the cursor, renaming, clearing a whole tree, and lists whose children are not in name order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "list_item.h"

namespace velkore {
namespace {

// The names of a list's children, in order, joined by spaces.
std::string Names(const TListItem& list) {
  std::string names;
  for (const TListItem* child = list.First; child != nullptr; child = child->Next) {
    if (!names.empty()) names += ' ';
    names += child->GetName().View();
  }
  return names;
}

// Checks the links both ways and the count.
void ExpectConsistent(const TListItem& list) {
  int count = 0;
  const TListItem* previous = nullptr;
  // A list is walked forwards only, so each child's Prev must be the child before it and the last
  // one reached must be Last.
  for (const TListItem* child = list.First; child != nullptr; child = child->Next, ++count) {
    EXPECT_EQ(child->Prev, previous);
    EXPECT_EQ(child->GetParent(), &list);
    previous = child;
  }
  EXPECT_EQ(list.Last, previous);
  EXPECT_EQ(list.Count, count);
}

TListItem* Add(TListItem& list, const char* name) {
  auto* item = new TListItem(name);
  list.Add(item);
  return item;
}

TEST(TListItem, SortedListsKeepByteOrderAndEqualNamesInArrivalOrder) {
  TListItem list("LIST");
  list.Sorted = true;
  // The order is by byte value, so lower-case "a" comes after "Z". A second "B" goes after the
  // first one already there.
  for (const char* name : {"B", "A", "C", "a", "Z"}) Add(list, name);
  TListItem* second_b = Add(list, "B");
  EXPECT_EQ(Names(list), "A B B C Z a");
  EXPECT_EQ(list.IndexOf(second_b), 2) << "a second B goes after the first";
  ExpectConsistent(list);
}

TEST(TListItem, AddingAnItemAgainMovesItToTheEnd) {
  TListItem list("LIST");
  TListItem* a = Add(list, "A");
  Add(list, "B");
  // Adding a child that is already in the list takes it out and puts it at the end, so Count stays
  // at 2.
  list.Add(a);
  EXPECT_EQ(Names(list), "B A");
  EXPECT_EQ(list.Count, 2);
  TListItem other("OTHER");
  // Adding it to another list takes it out of this one first.
  other.Add(a);
  EXPECT_EQ(Names(list), "B");
  EXPECT_EQ(Names(other), "A");
  list.Remove(a);
  EXPECT_EQ(Names(other), "A") << "removing an item of another list changes nothing";
  ExpectConsistent(list);
  ExpectConsistent(other);
}

TEST(TListItem, FindUsesAndMovesTheCursor) {
  TListItem list("LIST");
  // Find on an empty list returns null and leaves the cursor null.
  EXPECT_EQ(list.Find("X"), nullptr);
  EXPECT_EQ(list.Current, nullptr);
  list.Sorted = true;
  for (const char* name : {"D", "B", "A", "C", "E"}) Add(list, name);
  for (const char* name : {"C", "A", "E", "B", "D", "A"}) {
    const TListItem* found = list.Find(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->GetName(), ShortText(name));
    EXPECT_EQ(list.Current, found);
  }
  EXPECT_EQ(list.Find("BB"), nullptr);
  EXPECT_EQ(list.Current, nullptr) << "a failed Find forgets the cursor";
  EXPECT_EQ(list.Find("b"), nullptr) << "names are compared exactly";

  TListItem* e = list.Find("E");
  list.Remove(e);
  // Removing a child that the cursor is on moves the cursor to the next child. E was last, so the
  // cursor becomes null; removing C leaves it on D.
  EXPECT_EQ(list.Current, nullptr) << "removing the last child moves the cursor past it";
  // Remove does not free the child, so the test deletes it.
  delete e;
  TListItem* c = list.Find("C");
  list.Remove(c);
  EXPECT_EQ(list.Current->GetName(), ShortText("D"));
  delete c;
  ExpectConsistent(list);
}

TEST(TListItem, PositionsAndRenaming) {
  TListItem list("LIST");
  list.Sorted = true;
  TListItem* b = Add(list, "B");
  Add(list, "C");
  TListItem loose("LOOSE");
  // An item that is not a child gives -1 from IndexOf, while a loose item's own Index is 0.
  EXPECT_EQ(list.IndexOf(&loose), -1);
  EXPECT_EQ(loose.Index(), 0);
  EXPECT_EQ(b->Index(), 0);
  b->SetName("D");
  EXPECT_EQ(Names(list), "C D") << "a renamed child of a sorted list moves";
  list.Sorted = false;
  b->SetName("A");
  EXPECT_EQ(Names(list), "C A") << "in an unsorted list it stays";
  ExpectConsistent(list);
}

TEST(TListItem, ClearDestroysTheWholeTreeAndSparesEmbeddedMemory) {
  const std::int32_t before = FreeMemoryNow();
  {
    TListItem root("ROOT");
    TListItem* child = Add(root, "CHILD");
    Add(*child, "GRANDCHILD");
    TListItem embedded("EMBEDDED");
    // With auto-dispose off, Clear does not free this item, but it still clears the item's own
    // children.
    embedded.SetAutoDispose(false);
    root.Add(&embedded);
    Add(embedded, "INSIDE");
    root.Data = 42;
    root.Clear();
    EXPECT_EQ(root.Count, 0);
    EXPECT_EQ(root.First, nullptr);
    EXPECT_EQ(embedded.Count, 0) << "the embedded item was done with, not freed";
    EXPECT_EQ(root.Data, 42);
  }
  // Equal free memory before and after shows that Clear and the destructors freed every heap item
  // and name.
  EXPECT_EQ(FreeMemoryNow(), before) << "every item and name was given back";
}

}  // namespace
TEST(TListItem, NamesInAnyOrderEndInNameOrderAndAreFound) {
  // 3,000 names in a scrambled order, each of 1,000 names three times.
  std::vector<std::pair<std::string, int>> arrivals;
  // As 7919 and 1000 share no factor, i * 7919 % 1000 covers each of 0 to 999 once per 1000 values
  // of i. Over 3000 arrivals, each of the 1,000 names comes three times.
  for (int i = 0; i < 3000; ++i) arrivals.emplace_back("K" + std::to_string(i * 7919 % 1000), i);
  TListItem list("LIST");
  list.Sorted = true;
  for (const auto& [name, arrival] : arrivals) Add(list, name.c_str())->Data = arrival;

  auto expected = arrivals;
  // A stable sort keeps the arrival order of equal names, which is the order the sorted list must
  // show.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const TListItem* child = list.First;
  for (const auto& [name, arrival] : expected) {
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->NameView(), name);
    EXPECT_EQ(child->Data, arrival) << "equal names keep their arrival order";
    child = child->Next;
  }
  ExpectConsistent(list);

  // Find gives the first of equal names; with it gone, the next one.
  for (int i = 999; i >= 0; i -= 7) {
    const std::string name = "K" + std::to_string(i);
    TListItem* first = list.Find(name.c_str());
    ASSERT_NE(first, nullptr) << name;
    // A child before the one found has a smaller name, so Find gave the first of the equal names.
    EXPECT_TRUE(first->Prev == nullptr || first->Prev->NameView() < name) << name;
    list.Remove(first);
    delete first;
    TListItem* next = list.Find(name.c_str());
    ASSERT_NE(next, nullptr) << name;
    EXPECT_EQ(next->NameView(), name);
  }
  EXPECT_EQ(list.Find("K1000"), nullptr);
  ExpectConsistent(list);
}

TEST(TListItem, AListOutOfNameOrderIsWalkedAsBefore) {
  // Children that came before the list was sorted.
  TListItem list("LIST");
  for (const char* name : {"C", "A"}) Add(list, name);
  list.Sorted = true;
  // In a list that became sorted late, B goes before the first greater child, C, even though A
  // comes after it.
  Add(list, "B");
  EXPECT_EQ(Names(list), "B C A") << "B goes before the first greater child";
  EXPECT_EQ(list.Find("A")->NameView(), "A");

  // A child renamed in place while the list was unsorted.
  TListItem renamed("RENAMED");
  renamed.Sorted = true;
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) Add(renamed, name);
  TListItem* b = renamed.Find("B");
  renamed.Sorted = false;
  // Renamed while unsorted, the child stays in second place under a name greater than the names
  // after it.
  b->SetName("Z");
  renamed.Sorted = true;
  EXPECT_EQ(renamed.Find("B"), nullptr);
  EXPECT_EQ(renamed.Find("Z"), b);
  // B again goes before the first greater child, Z, and lands second.
  Add(renamed, "B");
  EXPECT_EQ(Names(renamed), "A B Z C D E F G H");

  // Sorted again once the children are back in order.
  renamed.Remove(b);
  delete b;
  // With Z gone the children are in order again, and AB lands between A and B.
  Add(renamed, "AB");
  EXPECT_EQ(Names(renamed), "A AB B C D E F G H");
  EXPECT_EQ(renamed.Find("G")->NameView(), "G");
  ExpectConsistent(list);
  ExpectConsistent(renamed);
}

}  // namespace velkore
