#pragma once

// Rows like those of a real telephone list, for the benchmarks and tests that build sheets.
namespace tests {

constexpr int kSampleRowCount = 6;
extern const char* const kSampleRows[kSampleRowCount][8];

} // namespace tests
