// Windows over a real file tree: the application of WindowTest with a temporary host
// directory mounted as drive D: and made current, and readers of a list's rows.
#pragma once

#include <string>
#include <vector>

#include "temp_drive.h"
#include "window_fixture.h"

namespace window_test {

class DriveWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.Mount());
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    drive.Unmount();
  }
  suite_test::TempDrive drive;
};

// The names of a list's items, in order.
inline std::vector<std::string> Names(const TListItem& list) {
  std::vector<std::string> names;
  for (const TListItem* item = list.First; item != nullptr; item = item->Next)
    names.emplace_back(item->NameView());
  return names;
}

}  // namespace window_test
