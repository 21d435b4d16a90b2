/*
 * Tests for TObject and its descendants: names and dotted paths, the accounting of every
 * allocation on a heap whose free memory FreeMemoryNow reports, a debug-build check that freeing
 * an object whose class skipped its teardown aborts, ClassName and IsA lookups along the ancestry,
 * and the low-water marks that MemoryAvailable keeps. Many tests compare FreeMemoryNow before and
 * after, so each one must free everything it allocates, or later readings in the same test are
 * off.
 */
#include "object.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "accounted_heap.h"
#include "file_object.h"

namespace velkore {
namespace {

// Once the name is emptied, the path still keeps the parent's name and the dot, giving "A.".
TEST(TObject, NamesPathsAndDefaults) {
  TObject parent("A");
  TObject child("B");
  EXPECT_EQ(child.GetPath(), ShortText("B"));
  child.SetParent(&parent);
  EXPECT_EQ(child.GetPath(), ShortText("A.B"));
  EXPECT_TRUE(child.GetAutoDispose());
  child.SetName("");
  EXPECT_EQ(child.GetName(), ShortText(""));
  EXPECT_EQ(child.GetPath(), ShortText("A."));
}

// "LONGER NAME" has 11 characters and "SAME" has 4, so free memory drops by exactly the difference
// of 7, while an unchanged name costs nothing.
TEST(TObject, SettingTheSameNameTakesNoMemory) {
  TObject object("SAME");
  const std::int32_t before = FreeMemoryNow();
  object.SetName("SAME");
  EXPECT_EQ(FreeMemoryNow(), before);
  object.SetName("LONGER NAME");
  EXPECT_EQ(FreeMemoryNow(), before - 7);
}

TEST(TObject, ObjectsLiveOnTheAccountedHeap) {
  const std::int32_t before = FreeMemoryNow();
  auto* file = new TFile();
  EXPECT_LT(FreeMemoryNow(), before);
  delete file;
  EXPECT_EQ(FreeMemoryNow(), before);
}

// A class with something to release in Done whose destructor does not run the teardown.
class ForgetsItsTeardown : public TPersistent {
 public:
  ForgetsItsTeardown() : TPersistent("FORGETFUL") {}
  // This passes the call up the chain, but the class has no destructor that calls TearDown.
  void Done() override { TPersistent::Done(); }
};

// One that runs it, and one that leaves its own Done out of the chain.
class TearsDown : public ForgetsItsTeardown {
 public:
  ~TearsDown() override { TearDown(); }
};
class SkipsTheParentsDone : public TFile {
 public:
  ~SkipsTheParentsDone() override { TearDown(); }
  // This empty override never calls TFile::Done, so the parent's part of the teardown is cut out
  // of the chain.
  void Done() override {}
};

TEST(TObjectDeathTest, FreeingAnObjectWhoseClassSkipsItsTeardownFailsLoudly) {
#ifdef NDEBUG
  GTEST_SKIP() << "a check of debug builds";
#endif
  // The ".*" lets any text stand between the class name and the message.
  EXPECT_DEATH(delete new ForgetsItsTeardown(), "ForgetsItsTeardown.* without its own teardown");
  EXPECT_DEATH(delete new SkipsTheParentsDone(), "SkipsTheParentsDone.* without its own teardown");
}

// These are three quiet cases: a destructor that calls TearDown, Done called before delete, and
// plain TObject and TPersistent. Free memory returning to its start shows that each of them gave
// back all it took.
TEST(TObject, FreeingAfterTheTeardownRanIsQuiet) {
  const std::int32_t before = FreeMemoryNow();
  delete new TearsDown();
  auto* early = new ForgetsItsTeardown();
  early->Done();  // as an owner ends an object while it is whole
  delete early;
  delete new TObject("PLAIN");
  delete new TPersistent("PLAIN");
  EXPECT_EQ(FreeMemoryNow(), before);
}

// An empty query answers the object's own class, an ancestor's name answers that name, and a name
// outside the ancestry answers "TObject".
TEST(ClassName, AnswersOwnNameAncestorsOrTObject) {
  TFile file;
  TPersistent persistent("P");
  const struct {
    const TObject* object;
    const char* query;
    const char* answer;
  } cases[] = {
      {&file, "", "TFile"},
      {&file, "TAbstractFile", "TAbstractFile"},
      {&file, "TObject", "TObject"},
      {&file, "TPersistent", "TObject"},
      {&persistent, "", "TPersistent"},
      {&persistent, "TFile", "TObject"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.object->ClassName(c.query), ShortText(c.answer)) << c.query;
  }
  EXPECT_TRUE(file.IsA("TAbstractFile"));
  EXPECT_TRUE(file.IsA("TObject"));
  EXPECT_FALSE(file.IsA(""));
  EXPECT_FALSE(persistent.IsA("TFile"));
}

// StartHeapAccounting resets the record in Heap, and the copy keeps its starting values. The
// object inside the block pushes LowestFreeMemory below the start, and that mark stays after the
// object's memory returns.
TEST(MemoryAvailable, KeepsLowWaterMarks) {
  StartHeapAccounting();
  const HeapAccounting start = Heap;
  {
    TObject object("a name for the heap");
    EXPECT_TRUE(MemoryAvailable(0));
    EXPECT_LT(Heap.LowestFreeMemory, start.StartFreeMemory);
  }
  EXPECT_EQ(FreeMemoryNow(), start.StartFreeMemory);
  EXPECT_FALSE(MemoryAvailable(LargestBlockNow())) << "strictly larger than the size asked";
}

// A heap of 2 GiB or more is described by the largest signed 32-bit size, never by a
// negative one that no request would fit.
TEST(MemoryAvailable, SeesAHeapBeyondTwoGigabytesAsTheLargestSize) {
  // 3145728 KiB is 3 GiB. The variable is removed again right after InitHeap, and the final
  // InitHeap runs without it, so later tests get the ordinary heap.
  setenv("VPC_HEAP_KB", "3145728", 1);  // 3 GiB
  machine::InitHeap();
  unsetenv("VPC_HEAP_KB");
  StartHeapAccounting();
  EXPECT_EQ(FreeMemoryNow(), INT32_MAX);
  EXPECT_EQ(Heap.StartLargestBlock, INT32_MAX);
  EXPECT_TRUE(MemoryAvailable(1024));
  machine::InitHeap();
}

}  // namespace
}  // namespace velkore
