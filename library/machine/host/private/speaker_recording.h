// What the PC speaker played, written as a WAV file (VPC_SOUND=wav:FILE): the square
// wave of each frequency for as long as the machine's clock says it sounded, silence in
// between, the phase running on through changes as the timer's output does. This is how
// tests hear a program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velkore::machine {

class SpeakerRecording {
 public:
  explicit SpeakerRecording(std::string path);

  // The speaker changed to `hertz` (0: silent) at machine time `machine_ns`.
  void Sound(double hertz, std::int64_t machine_ns);
  // Writes everything up to `machine_ns` to the file: 8-bit mono PCM at 22050 Hz. A file
  // that cannot be written whole is named on standard error; false then.
  bool Finish(std::int64_t machine_ns);

 private:
  struct Change {
    std::int64_t at_ns;
    double hertz;
  };
  std::string path_;
  std::int64_t start_ns_ = -1;  // the first change: the recording starts there
  std::vector<Change> changes_;
};

}  // namespace velkore::machine
