/*
 * Builds a checker for output that ends in the memory report. It checks the report's form and the
 * sums its figures must meet, not the figures themselves.
 */
#include "memory_report_form.h"

#include <gtest/gtest.h>

#include <regex>

namespace suite_test {

std::function<void(const std::string& out)> EndsInMemoryReport(std::string before,
                                                                long heap_bytes,
                                                                long kept_bytes) {
  return [before = std::move(before), heap_bytes, kept_bytes](const std::string& out) {
    // Static, so the pattern is compiled once and then shared by every checker.
    static const std::regex kReport(
        "MEMORY USED ([0-9]+), FREE ([0-9]+)\nSTATE, (ERROR|LOW) ([0-9]+)/([0-9]+)\n$");
    std::smatch report;
    // Matching only from the end of `before` to the end of the output means nothing may follow the
    // report; a mismatch stops this check before the figures are read.
    ASSERT_TRUE(out.starts_with(before) &&
                std::regex_match(out.begin() + static_cast<long>(before.size()), out.end(),
                                 report, kReport))
        << "expected\n" << before << "then the memory report, got\n" << out;
    const long used = std::stol(report[1]);
    const long free = std::stol(report[2]);
    EXPECT_EQ(used + free, heap_bytes) << out;
    if (kept_bytes > 0) {
      EXPECT_EQ(report[3], "ERROR") << out;
      EXPECT_GE(used, kept_bytes) << out;
      // For a heap of 65536 bytes with 1000 kept, the line must read "STATE, ERROR 64536/64536".
      EXPECT_EQ(std::stol(report[4]), heap_bytes - kept_bytes) << out;
    } else {
      EXPECT_EQ(report[3], "LOW") << out;
      EXPECT_EQ(std::stol(report[4]), free) << out;
    }
    EXPECT_EQ(report[4], report[5]) << "largest block and free memory" << out;
  };
}

}  // namespace suite_test
