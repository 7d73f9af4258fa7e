// Entry of the store fuzz target, shared by the libFuzzer build and the
// corpus replay test.
//
// Input: a 4-byte little-endian length n, then n bytes of data file, then the
// rest as index file (n is cut to what is there). Both are written to a
// private folder and run through open, walks, statistics, B-tree searches and
// traversals, and a few writes. Failures of the exception family are the
// expected answer to damage; anything else (a crash, a hang, a sanitizer
// report, another exception) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
