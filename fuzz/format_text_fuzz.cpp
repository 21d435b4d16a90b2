// Feeds arbitrary format strings and argument lists to FormatText.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

#include "format_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const velkore::ShortText format(input.ConsumeRandomLengthString(300));
  std::vector<velkore::FormatArg> args;
  // Builds from 0 to 12 arguments. Each argument is a bool, an int32, a double, or a string of up
  // to 300 characters, depending on one selector byte.
  const int count = input.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < count; ++i) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        args.emplace_back(input.ConsumeBool());
        break;
      case 1:
        args.emplace_back(input.ConsumeIntegral<std::int32_t>());
        break;
      case 2:
        args.emplace_back(input.ConsumeFloatingPoint<double>());
        break;
      default:
        args.emplace_back(velkore::ShortText(input.ConsumeRandomLengthString(300)));
        break;
    }
  }
  const velkore::ShortText result = velkore::FormatText(format, args);
  // Without a definitions part the format is its own result.
  if (format.View().find(';') == std::string_view::npos && !(result == format)) std::abort();
  return 0;
}
