#pragma once

// Whether this build runs under AddressSanitizer or ThreadSanitizer, which bring their own heap
// and map their shadow memory as they go.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
