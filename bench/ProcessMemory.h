#pragma once

namespace bench {

// A memory figure of this process from /proc/self/status, in MB: "VmRSS:" what it holds now,
// "VmHWM:" its peak since the last reset; 0 where the system does not tell.
double statusMegabytes(const char* field);

// Starts a new peak from the present size, so that earlier work does not count.
void resetPeakMemory();

} // namespace bench
