/*
 * Checks the configuration file reader and writer against real files in a temporary drive. Each
 * test loads text through LoadText or a TConfigFile of its own, changes sections and keys, writes,
 * and compares either the file's bytes or a flat picture of the tree made by Tree. Reading is
 * checked for header and key syntax, merge chains, huge, odd and foreign files. Writing is checked
 * for a fixed layout that does not depend on input order, and for leaving the old file, links and
 * permissions as they were when it fails or succeeds.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "config_file.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore;

// "SECTION/KEY=value|value" for every key of the tree, in order.
std::vector<std::string> Tree(const TConfigFile& config) {
  std::vector<std::string> keys;
  for (const TListItem* section = config.Root.First; section; section = section->Next) {
    // A section with no keys still shows up as "NAME/", so a test can see empty sections that the
    // writer leaves out.
    if (section->First == nullptr) keys.push_back(std::string(section->NameView()) + "/");
    for (const TListItem* key = section->First; key; key = key->Next) {
      std::string line = std::string(section->NameView()) + "/" + std::string(key->NameView()) + "=";
      for (const TListItem* value = key->First; value; value = value->Next) {
        // The values of a key are joined by '|', so "KEY=1" followed by "+=2" appears as
        // "KEY=1|2".
        if (value != key->First) line += "|";
        line += value->NameView();
      }
      keys.push_back(line);
    }
  }
  return keys;
}

class ConfigFile : public TempDriveTest {
 protected:
  // Every call makes a new TConfigFile named "CONFIG" over a fresh file of that name. A test that
  // reloads written text passes a second name, so it does not overwrite the file it reads from.
  std::unique_ptr<TConfigFile> LoadText(const std::string& text, const char* name = "A.CFG") {
    MakeFile(name, text);
    auto config = std::make_unique<TConfigFile>("CONFIG");
    config->SetFileName(name);
    config->Load();
    return config;
  }
};

TEST_F(ConfigFile, ReadsHeadersKeysAndAppendLines) {
  using Keys = std::vector<std::string>;
  // Header and key names are trimmed outside the brackets or around '=' and turned to upper case,
  // but values are not trimmed. "[ Colors ]" keeps its inner spaces and becomes " COLORS ", which
  // sorts before "*" because a space is below '*'. Lines before any header, under "[]", without
  // '=' or with an empty name are dropped. A "+=" line adds to the last key and does nothing in a
  // section without one. A second "key=" replaces every value, and "[s]" goes into the same
  // section as "[S]".
  const struct {
    const char* text;
    Keys keys;
  } cases[] = {
      {"  [Colors]  \r\nA=1\r\n", {"*/MERGE=", "COLORS/A=1"}},
      {"[ Colors ]\r\nA=1\r\n", {" COLORS /A=1", "*/MERGE="}},
      {"[]\r\nA=1\r\n", {"*/MERGE="}},
      {"[S]\r\nName = Value \r\n", {"*/MERGE=", "S/NAME= Value "}},
      {"[S]\r\nA=B=C\r\n=x\r\nx\r\n", {"*/MERGE=", "S/A=B=C"}},
      {"[S]\r\nKEY=1\r\nKEY+=2\r\n+=3\r\n", {"*/MERGE=", "S/KEY=1|2|3"}},
      {"[S]\r\nKEY=1\r\nKEY+=2\r\nkey=4\r\n", {"*/MERGE=", "S/KEY=4"}},
      {"[S]\r\nA+B=1\r\n", {"*/MERGE=", "S/A+B=1"}},
      {"K=before any header\r\n[S]\r\n\tTAB=t\r\n", {"*/MERGE=", "S/TAB=t"}},
      {"[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nC=3\r\n", {"*/MERGE=", "S/A=1", "S/C=3", "T/B=2"}},
      {"[S]\r\nA=1\r\n[T]\r\n+=orphan\r\n", {"*/MERGE=", "S/A=1", "T/"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tree(*LoadText(c.text)), c.keys) << c.text;
  }
}

TEST_F(ConfigFile, WritesTheSortedLayoutAndReadsItBack) {
  auto config = LoadText("[*]\r\nLANGUAGE=DEFAULT.LNG\r\n");
  config->OpenSection("list");
  config->SetValue("SIZE", "$10");
  config->SetValue("ITEMS", "one");
  config->FindKey("ITEMS")->Add(new TListItem("two"));
  config->FindKey("ITEMS")->Add(new TListItem("three"));
  config->OpenSection("EMPTY");
  EXPECT_TRUE(config->GetModified()) << "Load leaves MERGE behind";
  ASSERT_TRUE(config->Write());
  EXPECT_FALSE(config->GetModified());
  EXPECT_TRUE(config->GetLoaded());
  // In the layout, keys sit one tab in and append lines two tabs in, with a blank line before and
  // after a key's append lines. Sections are separated by a blank line and keys are in name order,
  // so ITEMS comes before SIZE. EMPTY has no keys and is not written at all.
  EXPECT_EQ(ReadHostFile("A.CFG"),
            "[*]\r\n\tLANGUAGE=DEFAULT.LNG\r\n\tMERGE=\r\n\r\n[LIST]\r\n\tITEMS=one\r\n\r\n"
            "\t\t+=two\r\n\t\t+=three\r\n\r\n\tSIZE=$10\r\n");
  auto written = Tree(*config);
  // EMPTY is missing from the file, so it is taken out of the tree before the reloaded file is
  // compared with it.
  std::erase(written, "EMPTY/");
  EXPECT_EQ(Tree(*LoadText(ReadHostFile("A.CFG"), "B.CFG")), written);

  // A name ending in '+' is written with a space before '='. Read back, it is trimmed to "A+" and
  // stays a key of its own rather than an append line.
  auto plus = LoadText("[S]\r\nA+ =1\r\n", "PLUS.CFG");
  ASSERT_TRUE(plus->Write());
  EXPECT_EQ(ReadHostFile("PLUS.CFG"), "[*]\r\n\tMERGE=\r\n\r\n[S]\r\n\tA+ =1\r\n")
      << "a name ending in '+' is kept apart from its '='";
  EXPECT_EQ(Tree(*LoadText(ReadHostFile("PLUS.CFG"), "PLUS2.CFG")),
            (std::vector<std::string>{"*/MERGE=", "S/A+=1"}));

  // This file is never loaded, so no "[*]" MERGE key is added, and the one keyless section gives
  // an empty file.
  TConfigFile empty("EMPTY");
  empty.SetFileName("E.CFG");
  empty.OpenSection("NOTHING");
  EXPECT_TRUE(empty.Write());
  EXPECT_EQ(ReadHostFile("E.CFG"), "") << "sections without keys write nothing";
}

TEST_F(ConfigFile, MergeChainsAndCycles) {
  // A merges B, B merges C, and C names A again in lower case. The chain ends there, so each file
  // is read once.
  MakeFile("B.CFG", "[*]\r\nMERGE=C.CFG\r\n[S]\r\nFROM=b\r\nLIST+=b\r\n");
  MakeFile("C.CFG", "[*]\r\nMERGE=a.cfg\r\n[S]\r\nLAST=c\r\n");
  auto config = LoadText("[*]\r\nMERGE=B.CFG\r\n[S]\r\nFROM=a\r\nLIST=a\r\n");
  // A later file in the chain wins for a plain key (FROM is b), while its "+=" line adds to the
  // earlier value (LIST is a|b).
  EXPECT_EQ(Tree(*config), (std::vector<std::string>{"*/MERGE=", "S/FROM=b", "S/LAST=c",
                                                     "S/LIST=a|b"}))
      << "C names A again, and the chain stops there";
  // The file name is left at the last file loaded in the chain.
  EXPECT_EQ(config->GetFileName(), ShortText("C.CFG"));

  // A merge target that does not exist leaves the keys already read, but loading a missing file by
  // itself returns false.
  auto missing = LoadText("[*]\r\nMERGE=NONE.CFG\r\n[S]\r\nK=v\r\n");
  EXPECT_EQ(Tree(*missing), (std::vector<std::string>{"*/MERGE=", "S/K=v"}));
  TConfigFile none("NONE");
  none.SetFileName("NOWHERE.CFG");
  EXPECT_FALSE(none.Load());
}

TEST_F(ConfigFile, TypedAccessors) {
  auto config = LoadText("[S]\r\nLIST=1, 2,3\r\nGAPS=1,,3\r\nFLAG=on\r\nODD=maybe\r\n");
  // The section name is trimmed and case-folded, so " s " opens the section written as "[S]".
  config->OpenSection(" s ");
  std::int16_t numbers[4] = {9, 9, 9, 9};
  // Asked for four numbers from a list of three, the fourth reads 0 and not the 9 already in the
  // array.
  config->GetIntegers("LIST", numbers, 4);
  EXPECT_EQ(std::vector<int>(numbers, numbers + 4), (std::vector<int>{1, 2, 3, 0}));
  // The empty field and the field after it both read 0, so "1,,3" gives 1, 0, 0.
  config->GetIntegers("GAPS", numbers, 3);
  EXPECT_EQ(std::vector<int>(numbers, numbers + 3), (std::vector<int>{1, 0, 0}));

  const std::int16_t written[] = {1, -1, 300, -2, 0};
  config->SetIntegers("OUT", written, 5);
  // Each number is written as '$' and hex digits, at least two of them, and negatives as their
  // 32-bit form. For example 300 is $012C and -1 is $FFFFFFFF, and both read back as the same
  // short values.
  EXPECT_EQ(config->GetValue("OUT", ""), ShortText("$01,$FFFFFFFF,$012C,$FFFFFFFE,$00"));
  std::int16_t back[5] = {};
  config->GetIntegers("OUT", back, 5);
  EXPECT_EQ(std::vector<int>(back, back + 5), (std::vector<int>{1, -1, 300, -2, 0}));

  const ShortText names[] = {"OFF", "ON"};
  // "on" matches the name "ON" at index 1 whatever its case. "maybe" matches no name, so the
  // default of 0 comes back.
  EXPECT_EQ(config->GetChoice("FLAG", 0, names, 1), 1);
  EXPECT_EQ(config->GetChoice("ODD", 0, names, 1), 0);
  config->SetChoice("NEW", 1, names, 1);
  EXPECT_EQ(config->GetValue("NEW", ""), ShortText("ON"));

  config->SetCodes("FRAME", "AB");
  // Each character is written as '$' and two hex digits, so 'A' becomes $41.
  EXPECT_EQ(config->GetValue("FRAME", ""), ShortText("$41$42"));
  EXPECT_EQ(config->GetCodes("FRAME", ""), ShortText("AB"));

  config->SetModified(false);
  EXPECT_EQ(config->GetValue("MISSING", "x"), ShortText("x"));
  EXPECT_FALSE(config->GetModified()) << "without AutoAdd nothing is stored";
  // With AutoAdd on, a missing key is stored with the default and marks the file modified. FindKey
  // then finds it in any case.
  config->SetAutoAdd(true);
  EXPECT_EQ(config->GetValue("MISSING", "x"), ShortText("x"));
  EXPECT_TRUE(config->GetModified());
  EXPECT_NE(config->FindKey("missing"), nullptr);

  config->DeleteKey("MISSING");
  EXPECT_EQ(config->FindKey("MISSING"), nullptr);
  config->DeleteSection();
  // Once the open section is deleted, Section is null and every lookup gives its default.
  EXPECT_EQ(config->Section, nullptr);
  EXPECT_EQ(config->GetValue("LIST", "gone"), ShortText("gone"));
}

TEST_F(ConfigFile, AFailedWriteLeavesTheOldFileIntact) {
  auto config = LoadText("[S]\r\nOLD=kept\r\n");
  config->OpenSection("S");
  // These 200 values of 100 characters come to about 20,000 bytes, well past the 1,000 bytes the
  // disk takes in the block below.
  for (int i = 0; i < 200; ++i) config->SetValue(IntStr(i), std::string(100, 'v'));

  bool written = true;
  {
    // The disk limit lasts only for this block, so the checks after it read the file as it is left
    // on disk.
    const DiskFullAfter full(1000);
    written = config->Write();
  }

  EXPECT_FALSE(written);
  EXPECT_TRUE(config->GetModified());
  EXPECT_EQ(ReadHostFile("A.CFG"), "[S]\r\nOLD=kept\r\n");
  int files = 0;
  // Exactly one entry in the drive means the write left no temporary or partial file next to
  // A.CFG.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root_)) ++files;
  EXPECT_EQ(files, 1) << "no half-written file is left beside it";
}

// A file of 2 GiB or more is past the sizes a file object tells: it is refused, never
// read as an empty file that a write would then put in its place.
TEST_F(ConfigFile, FilesOf2GiBOrMoreAreRefusedNotReadAsEmpty) {
  const std::string text = "[S]\r\nA=1\r\n";
  // The second size is 10 more than 2^32, so a size kept in 32 bits would wrap to 10 and look like
  // a small, valid file.
  for (const std::uintmax_t size : {std::uintmax_t{1} << 31, (std::uintmax_t{1} << 32) + 10}) {
    SCOPED_TRACE(size);
    MakeFile("BIG.CFG", text);
    std::filesystem::resize_file(root_ / "BIG.CFG", size);
    auto config = std::make_unique<TConfigFile>("CONFIG");
    config->SetFileName("BIG.CFG");
    EXPECT_FALSE(config->Load());
    EXPECT_TRUE(config->TooLarge);
    // After a refused load the tree holds only the MERGE key, and a load of a normal file
    // afterwards clears TooLarge.
    EXPECT_EQ(Tree(*config), std::vector<std::string>{"*/MERGE="});
    MakeFile("BIG.CFG", text);
    EXPECT_TRUE(config->Load());
    EXPECT_FALSE(config->TooLarge);
  }
}

TEST_F(ConfigFile, FilesFromOtherEditorsKeepEveryKeyWhenWrittenBack) {
  const std::string written = "[*]\r\n\tMERGE=\r\n\r\n[MAIN]\r\n\tNAME=Box\r\n\tSIZE=4\r\n\r\n[MORE]\r\n\tX=1\r\n";
  // The same settings come with LF line ends, with CR only and no final line end, and with a UTF-8
  // byte order mark. All three must give the same file, with upper-case names and CR LF line ends.
  for (const char* text : {"[main]\nname=Box\nsize=3\n[more]\nx=1\n",
                           "[main]\rname=Box\rsize=3\r[more]\rx=1",
                           "\xEF\xBB\xBF[main]\r\nname=Box\r\nsize=3\r\n[more]\r\nx=1\r\n"}) {
    auto config = LoadText(text);
    config->OpenSection("MAIN");
    config->SetValue("SIZE", "4");
    ASSERT_TRUE(config->Write()) << text;
    EXPECT_EQ(ReadHostFile("A.CFG"), written) << text;
  }
}

TEST_F(ConfigFile, WritingRefusesReadOnlyFilesAndKeepsHardLinks) {
  auto config = LoadText("[S]\r\nA=1\r\n");
  // B.CFG is a second name for the same file. Seeing the write through it means the file was
  // rewritten in place and not replaced.
  std::filesystem::create_hard_link(root_ / "A.CFG", root_ / "B.CFG");
  config->OpenSection("S");
  config->SetValue("B", "2");
  ASSERT_TRUE(config->Write());
  const std::string both = "[*]\r\n\tMERGE=\r\n\r\n[S]\r\n\tA=1\r\n\tB=2\r\n";
  EXPECT_EQ(ReadHostFile("B.CFG"), both) << "both names see the change";

  // A read-only file makes Write fail and leaves the content that both names share untouched.
  std::filesystem::permissions(root_ / "A.CFG", std::filesystem::perms(0444));
  config->SetValue("C", "3");
  EXPECT_FALSE(config->Write());
  EXPECT_EQ(ReadHostFile("A.CFG"), both);
}

TEST_F(ConfigFile, WritingKeepsPermissionsAndWritesThroughLinks) {
  MakeFile("REAL/SETTINGS.CFG", "[S]\r\nA=1\r\n");
  std::filesystem::permissions(root_ / "REAL/SETTINGS.CFG", std::filesystem::perms(0640));
  std::filesystem::create_symlink(root_ / "REAL/SETTINGS.CFG", root_ / "LINK.CFG");
  auto config = std::make_unique<TConfigFile>("CONFIG");
  config->SetFileName("LINK.CFG");
  // With merging off, no "[*]" MERGE key is added, so the written file holds only the "[S]"
  // section.
  config->FollowMerge = false;
  ASSERT_TRUE(config->Load());
  config->OpenSection("S");
  config->SetValue("B", "2");
  ASSERT_TRUE(config->Write());
  // The write goes to the file the link points to; the link itself stays a symbolic link, and the
  // target keeps its 0640 permissions.
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "LINK.CFG"));
  EXPECT_EQ(ReadHostFile("REAL/SETTINGS.CFG"), "[S]\r\n\tA=1\r\n\tB=2\r\n");
  EXPECT_EQ(std::filesystem::status(root_ / "REAL/SETTINGS.CFG").permissions(),
            std::filesystem::perms(0640));
}

}  // namespace
}  // namespace suite_test

namespace suite_test {
namespace {

TEST_F(ConfigFile, OddInputNeverBreaksTheReader) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
  // Keys in name order: a sorted list walks linearly, so a big file out of order is slow.
  std::string many_keys = "[BIG]\r\n";
  // The numbers are zero-padded to eight digits, so the order of the numbers is also the order of
  // the names.
  for (int key = 0; many_keys.size() < 10 * 1024 * 1024; ++key) {
    char name[16];
    std::snprintf(name, sizeof name, "KEY%08d=", key);
    many_keys += name + std::string(40, 'v') + "\r\n";
  }
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a 1000-character line", "[S]\r\nLONG=" + std::string(1000, 'x') + "\r\nNEXT=1\r\n"},
      {"binary garbage", garbage},
      {"a header without ']'", "[OPEN\r\nA=1\r\n"},
      {"lines without CR", "[S]\nA=1\nB=2"},
      {"ten megabytes of keys", many_keys},
  };
  for (const auto& c : cases) {
    auto config = LoadText(c.text);
    EXPECT_TRUE(config->GetLoaded()) << c.what;
    config->SetFileName("BACK.CFG");
    EXPECT_TRUE(config->Write()) << c.what;
  }
  // Reloaded by itself, so the cut long value and the key after it can be looked at.
  auto config = LoadText("[S]\r\nLONG=" + std::string(1000, 'x') + "\r\nNEXT=1\r\n");
  config->OpenSection("S");
  EXPECT_EQ(config->GetValue("LONG", "").Length(), 250) << "a line is cut at 255 characters";
  EXPECT_EQ(config->GetValue("NEXT", ""), ShortText("1")) << "and the next line is read whole";
}

}  // namespace
TEST_F(ConfigFile, KeysInAnyOrderAreWrittenAsFromNameOrder) {
  // Blocks of a key line and, now and then, its append lines; the same blocks in name
  // order and shuffled.
  std::vector<std::string> blocks;
  for (int k = 0; k < 3000; ++k) {
    std::string block = "\tKEY" + std::to_string(k) + "=value " + std::to_string(k) + "\r\n";
    // Every 97th key gets two append lines: keys 0, 97, 194 and so on.
    if (k % 97 == 0) block += "\t\t+=more " + std::to_string(k) + "\r\n\t\t+=last\r\n";
    blocks.push_back(block);
  }
  const auto key_name = [](const std::string& block) { return block.substr(0, block.find('=')); };
  std::sort(blocks.begin(), blocks.end(),
            [&](const auto& a, const auto& b) { return key_name(a) < key_name(b); });
  auto shuffled = blocks;
  // The fixed seed gives the same shuffled order on every run.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(14));
  const auto file = [](const std::vector<std::string>& keys) {
    std::string text = "[MAIN]\r\n";
    for (const auto& block : keys) text += block;
    return text + "[OTHER]\r\nB=2\r\nA=1\r\n";
  };
  // Both files must be written to the same bytes, so the output depends only on the names and not
  // on the order the keys came in.
  for (const auto& [keys, name] : {std::pair{blocks, "SORTED"}, std::pair{shuffled, "RANDOM"}}) {
    auto config = LoadText(file(keys), (std::string(name) + ".CFG").c_str());
    config->SetFileName((std::string(name) + ".OUT").c_str());
    ASSERT_TRUE(config->Write()) << name;
  }
  const std::string written = ReadHostFile("SORTED.OUT");
  // KEY97 must keep its append lines, with the blank lines around them.
  EXPECT_NE(written.find("\tKEY97=value 97\r\n\r\n\t\t+=more 97\r\n\t\t+=last\r\n\r\n"), std::string::npos);
  EXPECT_EQ(ReadHostFile("RANDOM.OUT"), written);
}

}  // namespace suite_test
