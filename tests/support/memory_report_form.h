// The exit memory report as tests check it. Its "MEMORY USED" figure counts the
// library's own blocks (the key map, lists, names), whose sizes are the host's, so a
// test checks the report's form and what its figures must add up to, not the figures.
#pragma once

#include <functional>
#include <string>

namespace suite_test {

// Output that is `before` followed by the report of a heap of `heap_bytes`:
// "MEMORY USED u, FREE f" with u + f = heap_bytes (the heap does not fragment), then
// "STATE, ERROR n/n" with n = heap_bytes - kept_bytes when kept_bytes were never given
// back, or "STATE, LOW f/f" when everything was.
std::function<void(const std::string& out)> EndsInMemoryReport(std::string before,
                                                                long heap_bytes,
                                                                long kept_bytes = 0);

}  // namespace suite_test
