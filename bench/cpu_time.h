#pragma once
// Timing helpers of the whole-scenario benchmarks.
#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

// CPU time of this thread, ms: other work on the machine does not count.
inline double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
