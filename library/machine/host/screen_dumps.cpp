/*
 * Keeps the final screen's paths from the settings in one static that PrepareFinalScreenFiles
 * fills and WriteFinalScreenFiles reads, so the prepare call must come first or nothing is
 * written; DumpScreen instead picks its files by the name's suffix, under VPC_DUMP_DIR when set.
 */
#include "screen_dumps.h"

#include <string>
#include <string_view>

#include "display_settings.h"
#include "screen_snapshot.h"

namespace velkore::machine {
namespace {

struct FinalScreenFiles {
  std::string text_path, png_path;
};

FinalScreenFiles& FinalFiles() {
  static FinalScreenFiles files;
  return files;
}

}  // namespace

void PrepareFinalScreenFiles() {
  FinalScreenFiles& f = FinalFiles();
  f.text_path = display_settings::Get("VPC_SCREEN_TEXT");
  f.png_path = display_settings::Get("VPC_SCREEN_PNG");
  display_settings::RequireWritable("VPC_SCREEN_TEXT", f.text_path);
  display_settings::RequireWritable("VPC_SCREEN_PNG", f.png_path);
}

void WriteFinalScreenFiles() {
  const FinalScreenFiles& f = FinalFiles();
  // With neither path set, no snapshot is taken at all.
  if (!f.text_path.empty() || !f.png_path.empty()) {
    WriteScreenFiles(TakeSnapshot(), f.text_path, f.png_path);
  }
}

bool DumpScreen(const std::string& name) {
  const std::string directory = display_settings::Get("VPC_DUMP_DIR");
  const std::string base = directory.empty() ? name : directory + "/" + name;
  const auto ends_with = [&name](std::string_view suffix) {
    // Strictly longer, so a bare ".txt" is not a suffix match and gives ".txt.txt" and ".txt.png".
    return name.size() > suffix.size() && name.ends_with(suffix);
  };
  if (ends_with(".txt")) return WriteScreenFiles(TakeSnapshot(), base, {});
  if (ends_with(".png")) return WriteScreenFiles(TakeSnapshot(), {}, base);
  return WriteScreenFiles(TakeSnapshot(), base + ".txt", base + ".png");
}

}  // namespace velkore::machine
