#include "platform/HeapSettings.h"

// The C library's own header says which library it is: tested before it, __GLIBC__ is never
// defined.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void ApplyHeapSettings()
{
#if defined(__GLIBC__)
    // A plane fill on a board of about two metres works on arrays of up to some 50 MB, one
    // after another. Blocks above 32 MB the C library maps afresh each time, and the system
    // hands them over page by page; with the limit at 64 MB they come from the heap and are used
    // again where they are freed below its top. With a limit set the library no longer adapts
    // its limits, and each thread's heap gives back what is free at its top from 128 kB on:
    // the adaptive limit would keep up to 64 MB free there, where no other thread's blocks come
    // from, while a large board's triangulation needs the memory beside it.
    constexpr int kMapThreshold = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
#endif
}

void ReleaseFreeMemory()
{
#if defined(__GLIBC__)
    // The heap trims only its top by itself: a board's objects, freed all over the heap and on
    // the workers' heaps, would otherwise stay with the process (some 340 MB of a closed board
    // of about two metres).
    malloc_trim(0);
#endif
}
