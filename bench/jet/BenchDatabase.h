#pragma once
// The benchmark database: `jxc-admin demo` over three years, made once and kept
// under the build directory. JXC_BENCH_SCALE sets the scale (default 83, about
// 1,000,000 document lines; a smaller scale makes a quick run).

#include <QString>

namespace jxc::bench {

// Path of the cached database for the scale in use; creates it when missing.
// Throws std::runtime_error when jxc-admin fails.
QString demoDatabase();
double demoScale();

} // namespace jxc::bench
