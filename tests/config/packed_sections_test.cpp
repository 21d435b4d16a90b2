/*
 * Checks that a config tree read with PackSections set acts like one read without it. Read loads
 * the same files into two TConfigFile trees, one packed and one open, with ClearOnLoad off so
 * every file in the list goes into one tree. ExpectSameAsOpen then compares them three ways: the
 * keys listed through VisitKeys, the bytes each writes to OUT.CFG, and the list items left once
 * UnpackSection has opened every packed section.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "config_file.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore;
using namespace std::string_literals;

using Keys = std::vector<std::string>;

// "SECTION/KEY=value|value" for every key, seen through VisitKeys (packed or open).
Keys Visited(const TConfigFile& config) {
  // VisitKeys is asked section by section, so this works whether or not a section has list-item
  // children; a key A with values 1 and more gives "S/A=1|more".
  Keys keys;
  for (const TListItem* section = config.Root.First; section; section = section->Next) {
    config.VisitKeys(
        *section, [&](std::string_view name, std::span<const std::string_view> values) {
          std::string line = std::string(section->NameView()) + "/" + std::string(name) + "=";
          for (std::size_t i = 0; i < values.size(); ++i)
            line += (i > 0 ? "|" : "") + std::string(values[i]);
          keys.push_back(line);
        });
  }
  return keys;
}

// The same for the list items alone, as programs walk an open tree.
Keys Items(const TConfigFile& config) {
  Keys keys;
  for (const TListItem* section = config.Root.First; section; section = section->Next) {
    // Reads children directly, and a packed section has none (see the check on T below), so only
    // an open or fully unpacked tree gives lines here.
    for (const TListItem* key = section->First; key; key = key->Next) {
      std::string line =
          std::string(section->NameView()) + "/" + std::string(key->NameView()) + "=";
      for (const TListItem* value = key->First; value; value = value->Next) {
        // The separator goes before every value but the first, found by comparing with key->First.
        line += (value != key->First ? "|" : "") + std::string(value->NameView());
      }
      keys.push_back(line);
    }
  }
  return keys;
}

void UnpackEverySection(TConfigFile& config) {
  for (TListItem* section = config.Root.First; section; section = section->Next) {
    // Unpacks in root order; afterwards Items can read the tree as it reads an open one.
    config.UnpackSection(*section);
  }
}

class PackedSections : public TempDriveTest {
 protected:
  // Reads the files in turn into one tree, packed or not, and writes it to OUT.CFG.
  std::unique_ptr<TConfigFile> Read(const std::vector<std::string>& files, bool pack) {
    auto config = std::make_unique<TConfigFile>("CONFIG");
    config->PackSections = pack;
    config->ClearOnLoad = false;
    for (const std::string& name : files) {
      config->SetFileName(name.c_str());
      EXPECT_TRUE(config->Load()) << name;
    }
    return config;
  }

  std::string Written(TConfigFile& config) {
    // Renames the tree to OUT.CFG, so this runs only after all Loads.
    config.SetFileName("OUT.CFG");
    EXPECT_TRUE(config.Write());
    return ReadHostFile("OUT.CFG");
  }

  // A packed tree shows, writes and opens to what an open one holds.
  void ExpectSameAsOpen(const std::vector<std::string>& files, const std::string& what) {
    auto open = Read(files, false);
    auto packed = Read(files, true);
    // The open tree's list items are the reference; the next check makes VisitKeys agree with them
    // on the open tree first, so a mismatch on the packed tree is blamed on packing.
    const Keys expected = Items(*open);
    EXPECT_EQ(Visited(*open), expected) << what;
    EXPECT_EQ(Visited(*packed), expected) << what;
    EXPECT_EQ(Written(*packed), Written(*open)) << what;
    // Unpacking comes last so the VisitKeys and Write checks above see the packed form.
    UnpackEverySection(*packed);
    EXPECT_EQ(Items(*packed), expected) << what;
  }
};

TEST_F(PackedSections, ReadWriteAndOpenAsOpenSectionsDo) {
  // Keys out of name order, redefined, appended to from afar, and append lines of their own.
  std::string shuffled = "[BIG]\r\n";
  std::vector<std::string> lines;
  // Every 97th key also gets an upper-case append line, and every 101st redefines key k/2 in mixed
  // case; k = 0 does both ("KEY0+=more 0", "Key0=again"), and k = 202 gives "Key101=again".
  for (int k = 0; k < 2000; ++k) {
    lines.push_back("key" + std::to_string(k) + " = value " + std::to_string(k));
    if (k % 97 == 0) lines.push_back("KEY" + std::to_string(k) + "+=more " + std::to_string(k));
    if (k % 101 == 0) lines.push_back("Key" + std::to_string(k / 2) + "=again");
  }
  // A fixed seed keeps the shuffled order the same on every run.
  std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
  for (const std::string& line : lines) shuffled += line + "\r\n";

  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"headers",
       "  [Colors]  \r\nA=1\r\n[ Colors ]\r\nB=2\r\n[]\r\nC=3\r\n[s]\r\nD=4\r\n[S]junk\r\nE=5\r\n"},
      {"names and values",
       "[S]\r\nName = Value \r\nA=B=C\r\n=x\r\nx\r\nA+B=1\r\nA++=2\r\n\ta\t=tab\r\nZ+ =3\r\n"},
      {"append lines",
       "[S]\r\nKEY=1\r\nKEY+=2\r\n+=3\r\nB+=new\r\nkey=4\r\n+=5\r\nB+=more\r\n[T]\r\n+=orphan\r\n"},
      {"before any header", "K=v\r\n+=w\r\n[S]\r\nA=1\r\n"},
      {"line ends", "\xEF\xBB\xBF[main]\rname=Box\nsize=3\r\n\r\n\n[more]\rx=1"},
      {"long lines",
       "[S]\r\nLONG=" + std::string(1000, 'x') + "\r\n" + std::string(300, 'K') + "=v\r\nNEXT=1"},
      {"odd bytes", "[S]\r\nA=\0\xFF\r\n\xE9t\xE9=\x01\r\n"s},
      {"sections met twice", "[B]\r\nX=1\r\n[A]\r\nY=2\r\n[b]\r\nX+=3\r\nW=0\r\n"},
      {"a big section out of order", shuffled},
  };
  for (const auto& c : cases) {
    MakeFile("A.CFG", c.text);
    ExpectSameAsOpen({"A.CFG"}, c.what);
  }
}

TEST_F(PackedSections, ReadingMoreFilesKeepsOpenSectionsOpen) {
  MakeFile("A.CFG", "[S]\r\nA=1\r\nC=3\r\n[T]\r\nX=1\r\nL=a\r\n");
  MakeFile("B.CFG", "[T]\r\nL+=b\r\nY=2\r\n[S]\r\nB=2\r\nA+=more\r\n[U]\r\nZ=9\r\n");
  ExpectSameAsOpen({"A.CFG", "B.CFG"}, "two files");

  // One section opened between the reads: the second file adds list items to it and
  // packed keys to the others.
  auto open = Read({"A.CFG"}, false);
  auto packed = Read({"A.CFG"}, true);
  // After a packed read, the section T has no children.
  EXPECT_EQ(packed->Root.Find("T")->First, nullptr) << "a packed section has no children";
  // Opened by the lower-case name "s"; FindKey then finds C, a key of S.
  packed->OpenSection("s");
  ASSERT_NE(packed->FindKey("C"), nullptr);
  for (TConfigFile* config : {open.get(), packed.get()}) {
    config->SetFileName("B.CFG");
    ASSERT_TRUE(config->Load());
  }
  // After B.CFG, S, the section opened, holds list items while T stays packed, yet both list and
  // write as the open tree does.
  EXPECT_NE(packed->Root.Find("S")->First, nullptr);
  EXPECT_EQ(packed->Root.Find("T")->First, nullptr);
  EXPECT_EQ(Visited(*packed), Items(*open));
  EXPECT_EQ(Written(*packed), Written(*open));
}

}  // namespace
}  // namespace suite_test
