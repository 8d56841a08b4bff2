#pragma once

// Refuses new threads as the system does at its thread limit (ulimit -u), in tests that may run
// as root, whom that limit does not bind: the test binary's own pthread_create (ThreadLimit.cpp,
// linked into the binaries that use it) stands in for the C library's for every caller in the
// process, Qt's and the C++ library's included, and fails with EAGAIN once the process has the
// given number of threads.
namespace threadlimit {

// From now on at most threads threads; a negative number lifts the limit.
void SetLimit(int threads);

} // namespace threadlimit
