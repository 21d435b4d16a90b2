/*
 * Reads the container through TFile but shows it at its recorded length, with the recorded trailer
 * laid over its last 20 bytes; Rewrite only fails with access denied.
 */
#include "recorded_container.h"

#include <algorithm>

#include "dos_errors.h"

namespace velkore::reskeep {

TRecordedContainer::TRecordedContainer(const ImportRecord& record) : record_(record) {}

TRecordedContainer::~TRecordedContainer() { TearDown(); }

void TRecordedContainer::Reset() {
  // Opens with mode 0 (DOS read access), then restores the shared default so other files keep
  // theirs.
  const std::uint16_t saved_mode = DefaultOpenMode;
  DefaultOpenMode = 0;
  TFile::Reset();
  DefaultOpenMode = saved_mode;
}

void TRecordedContainer::Rewrite() { Check(machine::dos::kAccessDenied); }

std::int32_t TRecordedContainer::FileSize() {
  const std::int32_t size = TFile::FileSize();
  return Failed() ? size : record_.Length;
}

std::int32_t TRecordedContainer::HostSize() { return TFile::FileSize(); }

void TRecordedContainer::BlockRead(void* buffer, std::uint32_t count, std::uint32_t& done) {
  const std::int64_t from = Position();
  // Reads stop at the recorded end: Length 1000, position 990, count 64 reads 10 bytes.
  const std::int64_t within = std::clamp<std::int64_t>(record_.Length - from, 0, count);
  TFile::BlockRead(buffer, static_cast<std::uint32_t>(within), done);
  if (Failed() || !record_.HasTrailer) return;
  auto* bytes = static_cast<unsigned char*>(buffer);
  const std::int64_t trailer_start = record_.Length - kTrailerSize;
  // Patches the bytes that fall in the trailer: Length 1000 puts the trailer at 980, so a read
  // from 970 of 30 bytes takes bytes 10–29 from Trailer[0–19].
  for (std::int64_t at = std::max(from, trailer_start); at < from + done; ++at) {
    bytes[at - from] = record_.Trailer[at - trailer_start];
  }
}

}  // namespace velkore::reskeep
