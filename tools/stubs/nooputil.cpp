// NOOPUTIL: does nothing; without arguments it says so.
#include <cstdio>

int main(int argc, char**) {
  if (argc < 2) {
    std::fputs(
        "Vantorel Nothing Utility\n"
        "\n"
        "This program does nothing at all and never will.\n"
        "To hide this message, just give it parameters.\n",
        stdout);
  }
  return 0;
}
