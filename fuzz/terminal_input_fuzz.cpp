// The terminal input parser and the input script on arbitrary bytes: the bytes arrive
// in reads of the sizes the first byte picks, with a silence after some of them, and the
// same bytes are read as a script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input_script.h"
#include "terminal_input_parser.h"

using velkore::machine::HostInput;
using velkore::machine::InputScript;
using velkore::machine::TerminalInputParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 16 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  TerminalInputParser parser;
  std::vector<HostInput> inputs;
  auto now = TerminalInputParser::Clock::time_point{};
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    parser.Feed(bytes.substr(at, chunk), now, inputs);
    now += std::chrono::milliseconds(data[0] & 0x80 ? 100 : 1);
    parser.Tick(now, inputs);
  }
  parser.Tick(now, inputs, true);

  std::vector<std::string> errors;
  InputScript script = InputScript::Parse(bytes, errors);
  HostInput input;
  // Each round passes more ticks than any wait lasts.
  for (std::uint32_t tick = 0; !script.Finished(); tick += 1u << 20) {
    while (script.Next(tick, input)) {
    }
  }
  return 0;
}
