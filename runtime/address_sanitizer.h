// Whether this build runs under the address sanitizer, for the allocators that
// then leave poisoned gaps between strings and between nodes, so that an
// access beyond one is caught. GCC tells of the sanitizer
// through __SANITIZE_ADDRESS__, clang through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VESK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_ADDRESS_SANITIZER 1
#endif
#endif
