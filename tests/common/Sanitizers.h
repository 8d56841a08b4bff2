#pragma once

// Whether this build runs under AddressSanitizer or ThreadSanitizer, which bring their own heap
// and map their shadow memory as they go. Read at run time rather than as a constant, so that a
// test such a build skips is still compiled whole there: scripts/check-unused.py reads the
// calls of that build.
inline bool UnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static const volatile bool under = true;
#else
    static const volatile bool under = false;
#endif
    return under;
}
