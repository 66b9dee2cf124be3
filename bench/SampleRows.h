#pragma once

// Rows like those of a real telephone list, for the benchmarks that build sheets directly.
namespace bench {

constexpr int kSampleRowCount = 6;
extern const char* const kSampleRows[kSampleRowCount][8];

} // namespace bench
