/*
 * Checks the object base class: names and dotted paths through a parent, how names and objects
 * draw on the accounted heap, class-name queries up the ancestry, and the heap's low-water marks.
 */
#include <gtest/gtest.h>

#include "file_object.h"
#include "object.h"

namespace velkore {
namespace {

TEST(TObject, NamesPathsAndDefaults) {
  TObject parent("A");
  TObject child("B");
  EXPECT_EQ(child.GetPath(), ShortText("B"));
  child.SetParent(&parent);
  EXPECT_EQ(child.GetPath(), ShortText("A.B"));
  EXPECT_TRUE(child.GetAutoDispose());
  child.SetName("");
  EXPECT_EQ(child.GetName(), ShortText(""));
  // An empty name still leaves the parent's name and the dot in the path.
  EXPECT_EQ(child.GetPath(), ShortText("A."));
}

TEST(TObject, SettingTheSameNameTakesNoMemory) {
  TObject object("SAME");
  const std::int32_t before = FreeMemoryNow();
  object.SetName("SAME");
  EXPECT_EQ(FreeMemoryNow(), before);
  object.SetName("LONGER NAME");
  // The new name has 11 characters and the old one 4, so free memory falls by exactly 7.
  EXPECT_EQ(FreeMemoryNow(), before - 7);
}

TEST(TObject, ObjectsLiveOnTheAccountedHeap) {
  const std::int32_t before = FreeMemoryNow();
  auto* file = new TFile();
  EXPECT_LT(FreeMemoryNow(), before);
  delete file;
  EXPECT_EQ(FreeMemoryNow(), before);
}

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
  // A query naming the object's class or one of its ancestors comes back as asked. An empty query
  // gives the object's own class, and any other query gives TObject.
  for (const auto& c : cases) {
    EXPECT_EQ(c.object->ClassName(c.query), ShortText(c.answer)) << c.query;
  }
  EXPECT_TRUE(file.IsA("TAbstractFile"));
  EXPECT_TRUE(file.IsA("TObject"));
  EXPECT_FALSE(file.IsA(""));
  EXPECT_FALSE(persistent.IsA("TFile"));
}

TEST(MemoryAvailable, KeepsLowWaterMarks) {
  StartHeapAccounting();
  const HeapAccounting start = Heap;
  {
    TObject object("a name for the heap");
    EXPECT_TRUE(MemoryAvailable(0));
    EXPECT_LT(Heap.LowestFreeMemory, start.StartFreeMemory);
  }
  EXPECT_EQ(FreeMemoryNow(), start.StartFreeMemory);
  // Asking for the whole largest free block is refused.
  EXPECT_FALSE(MemoryAvailable(LargestBlockNow())) << "strictly larger than the size asked";
}

}  // namespace
}  // namespace velkore
