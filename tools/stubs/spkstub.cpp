// SPKSTUB: stands in for the speaker audio utility and only announces itself.
#include <cstdio>

int main() {
  std::fputs("Placeholder application for Vantorel PC Speaker Audio Utility\n", stdout);
  return 0;
}
