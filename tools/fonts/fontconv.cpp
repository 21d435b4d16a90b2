// FONTCONV: converts a font between the font file and the formats the rest of the world
// keeps text fonts in: PSF (the Linux console), BDF and PCF (X11 and its tools), GNU
// Unifont's hex and a PNG picture of all the glyphs. Hex and PCF are read and written
// only whole (a font file goes through its code page 437 characters). Each file's format is named by its extension; a further
// ".gz" means gzip. A conversion to or from a font file goes through the font file's
// model: the glyphs in code page 437 order, 8 pixels wide and 1 to 32 rows high. One
// among the other formats keeps the font whole (1 to 32 pixels by 1 to 32 rows, up to
// 512 glyphs in their own order, with their Unicode); a PSF or BDF written in its own
// format keeps the file's layout, so it comes back byte for byte.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "bdf_font.h"
#include "font_sheet.h"
#include "font_tool.h"
#include "gzip_data.h"
#include "hex_font.h"
#include "machine_services.h"
#include "otb_font.h"
#include "outline_font.h"
#include "pcf_font.h"
#include "psf_font.h"
#include "standard_options.h"

namespace velkore::fonts {
namespace {

enum class Format { kFontFile, kPsf, kBdf, kSheet, kHex, kPcf, kOtb, kOutline };

// The formats read and written only as a whole font, never through the font file's model.
bool WholeFontOnly(Format format) {
  return format == Format::kHex || format == Format::kPcf || format == Format::kOtb ||
         format == Format::kOutline;
}

struct FormatName {
  std::string_view extension;  // lower case, without the dot
  Format format;
  std::string_view name;  // as the messages say it
};

constexpr std::array<FormatName, 15> kFormats = {{
    {"fnt", Format::kFontFile, "Velkore font file"},
    {"psf", Format::kPsf, "PSF font"},
    {"psfu", Format::kPsf, "PSF font"},
    {"bdf", Format::kBdf, "BDF font"},
    {"png", Format::kSheet, "font sheet"},
    {"hex", Format::kHex, "hex font"},
    {"pcf", Format::kPcf, "PCF font"},
    {"otb", Format::kOtb, "OpenType bitmap font"},
    {"ttf", Format::kOutline, "outline font"},
    {"ttc", Format::kOutline, "outline font"},
    {"otf", Format::kOutline, "outline font"},
    {"pfa", Format::kOutline, "outline font"},
    {"pfb", Format::kOutline, "outline font"},
    {"woff", Format::kOutline, "outline font"},
    {"woff2", Format::kOutline, "outline font"},
}};

constexpr std::array<std::string_view, 21> kUsage = {
    "Usage: FONTCONV input output [/1] [/L] [/Wn] [/Hn] [/C:set]",
    "Converts a font; each file's extension names its format:",
    "  .FNT        Velkore font file",
    "  .PSF .PSFU  Linux console font (PSF2 is written; /1 writes PSF1)",
    "  .BDF        BDF bitmap font",
    "  .PNG        picture of the glyphs (/L writes their codes beside them)",
    "  .HEX        GNU Unifont hex font (glyphs of 8x16 or 16x16)",
    "  .PCF        X11 compiled bitmap font",
    "  .OTB        OpenType bitmap font, as desktops load (written only)",
    "  .TTF .OTF .TTC .PFA .PFB .WOFF .WOFF2",
    "              outline font, rendered into a cell (read only):",
    "              /Wn  the cell's width, 1 to 32 (8 unless given)",
    "              /Hn  the cell's height, 1 to 32 (16 unless given)",
    "              /C:set  the characters: cp437 (unless given), latin1, linux,",
    "                   or a file of code points and ranges (U+0020-U+007E), one a line",
    "              Into a .FNT: width 8 and code page 437 only.",
    "A further .GZ reads or writes the file compressed with gzip.",
    "Into a .FNT, PSF and BDF glyphs are put in code page 437 order through their",
    "Unicode characters; fonts without a Unicode table are taken in their own order.",
    "Among PSF, BDF, PNG, HEX, PCF and OTB every glyph goes, up to 512 of up to 32x32 pixels, in",
    "its own order and with its Unicode.",
};

const std::string kProgramName = "fontconv: ";

// What a file name says: the format and whether it is compressed.
struct FileKind {
  const FormatName* format = nullptr;
  bool gzip = false;
};

// The last extension of the file name, in lower case, which it takes off `name`.
std::string LowerExtension(std::string_view& name) {
  const auto dot = name.find_last_of(".\\/");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  name = name.substr(0, dot);
  return extension;
}

FileKind KindOf(std::string_view name) {
  FileKind kind;
  std::string extension = LowerExtension(name);
  if (extension == "gz") {
    kind.gzip = true;
    extension = LowerExtension(name);
  }
  for (const FormatName& format : kFormats) {
    if (format.extension == extension) kind.format = &format;
  }
  return kind;
}

struct Options {
  std::string input, output;
  bool psf1 = false;
  bool labels = false;
  // An outline font's cell and characters.
  int width = 8, height = 16;
  bool cell_given = false;
  std::string coverage;  // a set's name or a file's; empty for cp437
};

// "/W8", "/H16": a size option's number, or -1 when the argument is not one.
int SizeOption(const std::string& argument, char letter) {
  if (argument.size() < 3 || argument.size() > 4 || argument[0] != '/' ||
      std::toupper(static_cast<unsigned char>(argument[1])) != letter) {
    return -1;
  }
  int value = 0;
  for (std::size_t i = 2; i < argument.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(argument[i]))) return -1;
    value = value * 10 + (argument[i] - '0');
  }
  return value;
}

// A switch is "/" and one character (a host path has a second "/"); answers the
// error for an unknown one or for other than two names.
std::string ParseArguments(int argc, char** argv, Options& options) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const char letter =
        argument.size() == 2 && argument[0] == '/'
            ? static_cast<char>(std::toupper(static_cast<unsigned char>(argument[1])))
            : '\0';
    if (const int width = SizeOption(argument, 'W'); width >= 0) {
      options.width = width;
      options.cell_given = true;
    } else if (const int height = SizeOption(argument, 'H'); height >= 0) {
      options.height = height;
      options.cell_given = true;
    } else if (argument.size() > 3 && argument[0] == '/' && std::toupper(argument[1]) == 'C' &&
               argument[2] == ':') {
      options.coverage = argument.substr(3);
    } else if (letter == '1') {
      options.psf1 = true;
    } else if (letter == 'L') {
      options.labels = true;
    } else if (letter != '\0') {
      return "Unknown option " + argument + ".";
    } else {
      names.push_back(argument);
    }
  }
  if (names.size() != 2) return "Name one font file to read and one to write.";
  options.input = names[0];
  options.output = names[1];
  return {};
}

std::string CheckKinds(const Options& options, const FileKind& input, const FileKind& output) {
  if (input.format == nullptr) {
    return "The input's extension names no font format: " + options.input;
  }
  if (output.format == nullptr) {
    return "The output's extension names no font format: " + options.output;
  }
  if ((input.gzip && input.format->format == Format::kFontFile) ||
      (output.gzip && output.format->format == Format::kFontFile)) {
    return "A Velkore font file is read and written uncompressed.";
  }
  if (input.format->format == Format::kOtb) return "FONTCONV writes OTB fonts; it does not read them.";
  if (output.format->format == Format::kOutline) {
    return "FONTCONV reads outline fonts; it does not write them.";
  }
  if ((options.cell_given || !options.coverage.empty()) && input.format->format != Format::kOutline) {
    return "/W, /H and /C are for an outline font's input.";
  }
  if (output.format->format == Format::kFontFile && !options.coverage.empty() &&
      options.coverage != "cp437") {
    return "A Velkore font file holds the code page 437 characters; /C is not for it.";
  }
  if (options.psf1 && output.format->format != Format::kPsf) return "/1 is for a PSF output.";
  if (options.labels && output.format->format != Format::kSheet) return "/L is for a PNG output.";
  return {};
}

void Notice(std::string_view text) {
  machine::console::ErrorLine(kProgramName + std::string(text));
}

// The whole input, uncompressed; nullopt when it was said why not.
std::optional<std::string> ReadInput(const std::string& path, int& exit_code) {
  exit_code = kToolFailure;
  ToolFile file;
  if (!file.OpenForReading(path)) {
    PrintLine("Error opening font file.");
    return std::nullopt;
  }
  const long size = file.Size();
  if (static_cast<unsigned long>(size) > kLargestFontInput) {
    ReportError("The file is larger than " + std::to_string(kLargestFontInput / (1024 * 1024)) +
                " MiB.");
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!file.Read(bytes.data(), bytes.size()) || !file.Close()) {
    ReportError("Reading font file.");
    return std::nullopt;
  }
  const auto view = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!IsGzip(view)) return bytes;
  std::string content, error;
  if (!Gunzip(view, kLargestFontInput, content, error)) {
    ReportError(error);
    return std::nullopt;
  }
  return content;
}

// Reads a PSF or BDF font or a sheet; false when it was said why there is none.
bool ReadForeignFont(const Options& options, Format format, FontFileParts& font, int& exit_code) {
  const std::optional<std::string> bytes = ReadInput(options.input, exit_code);
  if (!bytes) return false;
  const auto view = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  ForeignRead read = format == Format::kPsf   ? ReadPsf(view)
                     : format == Format::kBdf ? ReadBdf(view)
                                              : ReadFontSheet(view);
  if (!read.Succeeded()) {
    exit_code = ReportError(read.error);
    return false;
  }
  for (const std::string& notice : read.notices) Notice(notice);
  font = std::move(read.font);
  PrintDimensions(font.header);
  return true;
}

bool ReadFont(const Options& options, Format format, ToolFont& font, int& exit_code) {
  if (format != Format::kFontFile) return ReadForeignFont(options, format, font, exit_code);
  return ReadToolFontFile(options.input, {.usage = "", .print_lines = false}, font, exit_code);
}

std::string Encode(const FontFileParts& font, Format format, const Options& options) {
  switch (format) {
    case Format::kPsf:
      return WritePsf(font, options.psf1 ? PsfVersion::kPsf1 : PsfVersion::kPsf2);
    case Format::kBdf:
      return WriteBdf(font, UntitledName(options.output));
    case Format::kSheet:
      return machine::EncodePng(FontSheet(font, options.labels));
    case Format::kFontFile:
    case Format::kHex:
    case Format::kPcf:
    case Format::kOtb:
    case Format::kOutline:  // written whole (WriteGlyphFont), never from the font file's model
      break;
  }
  return {};
}

int WriteFont(ToolFont& font, const FileKind& kind, const Options& options) {
  PrintLine();
  PrintQuotedName("Creating " + std::string(kind.format->name) + " ", options.output);
  if (kind.format->format == Format::kFontFile) {
    font.path = options.output;
    return WriteToolFont(font, false);
  }
  if (kind.format->format != Format::kBdf) {
    for (const std::string& notice : DroppedLineNotices(font.lines, kind.format->name)) {
      Notice(notice);
    }
  }
  std::string bytes = Encode(font, kind.format->format, options);
  if (kind.gzip && !bytes.empty()) bytes = Gzip(bytes);
  // Only a library without memory gives nothing back: every format has bytes to write.
  if (bytes.empty()) return ReportError("The font could not be encoded.");
  ToolFile file;
  if (!file.Create(options.output)) {
    PrintLine("Error creating font file.");
    return kToolFailure;
  }
  if (!file.Write(bytes.data(), bytes.size()) || !file.Close()) {
    return ReportError("Writing font file.");
  }
  return kToolSuccess;
}

// The characters the options ask of an outline font; false when it was said why not.
bool Coverage(const Options& options, std::vector<char32_t>& codes, int& exit_code) {
  const std::string name = options.coverage.empty() ? "cp437" : options.coverage;
  if (NamedCoverage(name, codes)) return true;
  ToolFile file;
  if (!file.OpenForReading(name)) {
    exit_code = ReportError("/C names no set (" + std::string(kCoverageSetNames) +
                            ") and no file that can be opened: " + name);
    return false;
  }
  const long size = file.Size();
  if (static_cast<unsigned long>(size) > kLargestFontInput) {
    exit_code = ReportError("The character list is larger than " +
                            std::to_string(kLargestFontInput / (1024 * 1024)) + " MiB.");
    return false;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!file.Read(text.data(), text.size()) || !file.Close()) {
    exit_code = ReportError("Reading the character list.");
    return false;
  }
  if (const std::string error = ParseCoverage(text, codes); !error.empty()) {
    exit_code = ReportError(error);
    return false;
  }
  return true;
}

// The missing characters in one line: how many, then each.
void NoticeMissing(const std::vector<char32_t>& missing) {
  if (missing.empty()) return;
  std::string line = "the font has no glyph for " + std::to_string(missing.size()) +
                     " characters, left blank:";
  for (const char32_t c : missing) line += ' ' + fonts::CodePointName(c);
  Notice(line);
}

// An outline font rendered into the options' cell, with a notice of what it lacks.
GlyphFontRead RenderOutline(const Options& options, Bytes bytes, const std::vector<char32_t>& codes) {
  OutlineRender render = RenderOutlineFont(bytes, options.width, options.height, codes);
  NoticeMissing(render.missing);
  return {.font = std::move(render.font), .error = std::move(render.error)};
}

// A font PSF, BDF and sheets keep whole, or an outline font rendered: read in full, for a
// conversion among them.
bool ReadGlyphFont(const Options& options, Format format, GlyphFont& font, int& exit_code) {
  const std::optional<std::string> bytes = ReadInput(options.input, exit_code);
  if (!bytes) return false;
  const auto view = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  std::vector<char32_t> codes;
  if (format == Format::kOutline && !Coverage(options, codes, exit_code)) return false;
  GlyphFontRead read = format == Format::kOutline ? RenderOutline(options, view, codes)
                       : format == Format::kPsf   ? ReadPsfFont(view)
                       : format == Format::kBdf ? ReadBdfFont(view)
                       : format == Format::kHex ? ReadHexFont(view)
                       : format == Format::kPcf ? ReadPcfFont(view)
                                                : ReadGlyphSheet(view);
  if (!read.Succeeded()) {
    exit_code = ReportError(read.error);
    return false;
  }
  font = std::move(read.font);
  // As a font file's dimensions are told, and the glyph count where it is not 256.
  PrintLine("Font dimensions: " + std::to_string(font.width) + "x" + std::to_string(font.height));
  PrintLine("Font size: " + std::to_string(font.bitmap.size()));
  if (font.GlyphCount() != kGlyphCount) PrintLine("Glyphs: " + std::to_string(font.GlyphCount()));
  return true;
}

// The font in `to`: as it is when it came in that format (its file's layout kept), else
// converted.
GlyphFont InFormat(const GlyphFont& font, GlyphFontFormat to) {
  return font.format == to && (!font.psf.header.empty() || !font.bdf.head.empty())
             ? font
             : font.Converted(to);
}

bool HasCodes(const GlyphFont& font) {
  return std::any_of(font.codes.begin(), font.codes.end(),
                     [](const GlyphCodes& codes) { return !codes.Empty(); });
}

// The bytes of the font in the output's format, or empty when it was said why it has none.
std::string EncodeGlyphFont(const GlyphFont& font, Format format, const Options& options) {
  if (format == Format::kSheet) {
    if (HasCodes(font)) Notice("a font sheet has no place for the glyphs' Unicode; it is left out");
    return machine::EncodePng(GlyphSheet(font, options.labels));
  }
  if (format == Format::kHex) {
    if (const std::string refusal = HexRefusal(font); !refusal.empty()) {
      ReportError(refusal);
      return {};
    }
    if (const std::string notice = HexLeftOutCodes(font); !notice.empty()) Notice(notice);
    return WriteHexFont(font);
  }
  if (format == Format::kOtb) {
    if (const std::string notice = OtbLeftOutCodes(font); !notice.empty()) Notice(notice);
    return WriteOtbFont(font, UntitledName(options.output));
  }
  if (format == Format::kPcf) {
    if (const std::string notice = PcfLeftOutCodes(font); !notice.empty()) Notice(notice);
    return WritePcfFont(font, UntitledName(options.output));
  }
  if (format == Format::kBdf) {
    const GlyphFont bdf = InFormat(font, GlyphFontFormat::kBdf);
    if (const std::string notice = BdfLeftOutCodes(bdf); !notice.empty()) Notice(notice);
    return WriteBdfFont(bdf, UntitledName(options.output));
  }
  const GlyphFont psf =
      InFormat(font, options.psf1 ? GlyphFontFormat::kPsf1 : GlyphFontFormat::kPsf2);
  if (const std::string refusal = PsfRefusal(psf, psf.format); !refusal.empty()) {
    ReportError(refusal);
    return {};
  }
  return WritePsfFont(psf);
}

// Writes the whole font in the output's format.
int WriteGlyphFont(const GlyphFont& font, const Options& options, const FileKind& output) {
  PrintLine();
  PrintQuotedName("Creating " + std::string(output.format->name) + " ", options.output);
  std::string bytes = EncodeGlyphFont(font, output.format->format, options);
  if (bytes.empty()) return kToolFailure;
  if (output.gzip) bytes = Gzip(bytes);
  if (bytes.empty()) return ReportError("The font could not be encoded.");
  ToolFile file;
  if (!file.Create(options.output)) {
    PrintLine("Error creating font file.");
    return kToolFailure;
  }
  if (!file.Write(bytes.data(), bytes.size()) || !file.Close()) {
    return ReportError("Writing font file.");
  }
  return kToolSuccess;
}

// A conversion among PSF, BDF, sheets, hex, PCF and OTB, the font whole.
int ConvertGlyphFont(const Options& options, Format input, const FileKind& output) {
  GlyphFont font;
  int exit_code = kToolSuccess;
  if (!ReadGlyphFont(options, input, font, exit_code)) return exit_code;
  return WriteGlyphFont(font, options, output);
}

// A whole font's glyphs in code page 437 order, through their code points, for a font
// file; false when it was said why the font has no such form.
bool FontFileOf(const GlyphFont& font, FontFileParts& parts, int& exit_code) {
  if (const std::string error = GlyphSizeError(font.width, font.height); !error.empty()) {
    exit_code = ReportError(error);
    return false;
  }
  ForeignRead read;
  Cp437GlyphSet glyphs(font.height);
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    for (const char32_t c : font.codes[glyph].singles) {
      const int code = Cp437GlyphOf(c);
      if (code < 0) continue;
      if (std::uint8_t* rows = glyphs.TakeRows(code)) {
        for (int y = 0; y < font.height; ++y) rows[y] = font.Glyph(glyph)[y * font.RowBytes()];
      }
    }
  }
  glyphs.Finish(read);
  for (const std::string& notice : read.notices) Notice(notice);
  parts = std::move(read.font);
  parts.lines = font.lines;
  return true;
}

// Between the font file and a format only read and written whole.
int ConvertThroughGlyphFont(const Options& options, Format input, const FileKind& output) {
  int exit_code = kToolSuccess;
  if (input == Format::kFontFile) {
    ToolFont font;
    if (!ReadFont(options, input, font, exit_code)) return exit_code;
    // PCF and OTB name their family after the TITLE line; hex keeps no metadata.
    if (output.format->format == Format::kHex) {
      for (const std::string& notice : DroppedLineNotices(font.lines, output.format->name)) {
        Notice(notice);
      }
    }
    return WriteGlyphFont(GlyphFontOfFontFile(font, GlyphFontFormat::kPsf2), options, output);
  }
  GlyphFont whole;
  ToolFont font;
  if (!ReadGlyphFont(options, input, whole, exit_code) || !FontFileOf(whole, font, exit_code)) {
    return exit_code;
  }
  return WriteFont(font, output, options);
}

std::string UsageText() {
  std::string text;
  for (const std::string_view line : kUsage) {
    text += line;
    text += '\n';
  }
  return text;
}

const machine::ProgramUsage kProgramUsage(UsageText);

int Run(int argc, char** argv) {
  if (argc < 2) {
    for (const std::string_view line : kUsage) PrintLine(line);
    return kToolSuccess;
  }
  Options options;
  if (const std::string error = ParseArguments(argc, argv, options); !error.empty()) {
    return ReportError(error);
  }
  const FileKind input = KindOf(options.input), output = KindOf(options.output);
  if (const std::string error = CheckKinds(options, input, output); !error.empty()) {
    return ReportError(error);
  }
  PrintQuotedName("Reading " + std::string(input.format->name) + " ", options.input);
  if (input.format->format != Format::kFontFile && output.format->format != Format::kFontFile) {
    return ConvertGlyphFont(options, input.format->format, output);
  }
  if (WholeFontOnly(input.format->format) || WholeFontOnly(output.format->format)) {
    return ConvertThroughGlyphFont(options, input.format->format, output);
  }
  ToolFont font;
  int exit_code = kToolSuccess;
  if (!ReadFont(options, input.format->format, font, exit_code)) return exit_code;
  return WriteFont(font, output, options);
}

}  // namespace
}  // namespace velkore::fonts

int main(int argc, char** argv) { velkore::fonts::RunTool(argc, argv, velkore::fonts::Run); }
