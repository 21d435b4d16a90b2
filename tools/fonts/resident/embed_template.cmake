# cmake -DINPUT=image.bin -DOUTPUT=header.h -DSIZE=n -P embed_template.cmake
# Turns the assembled resident font program into a C++ array, refusing an image whose
# size is not the one PINFONT's offsets are made for.
file(SIZE "${INPUT}" actual_size)
if(NOT actual_size EQUAL SIZE)
  message(FATAL_ERROR "${INPUT} is ${actual_size} bytes, the resident font program must be ${SIZE}")
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from resident_font.asm by embed_template.cmake; do not edit.\n"
  "#pragma once\n\n#include <array>\n#include <cstdint>\n\n"
  "namespace velkore::fonts::generated {\n\n"
  "inline constexpr std::array<std::uint8_t, ${SIZE}> kResidentFontProgram = {\n    ${bytes}\n};\n\n"
  "}  // namespace velkore::fonts::generated\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
