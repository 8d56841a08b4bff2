#pragma once

#include <cstddef>
#include <functional>

// Runs work on a stack of its own of size bytes, on the calling thread, and returns when it
// is done, throwing on what work threw. The stack is mapped for the call and given back after
// it; std::bad_alloc when the system refuses the mapping. No thread is made, so a process at
// its thread limit still gets deep stacks.
void RunOnFreshStack(std::size_t size, const std::function<void()>& work);
