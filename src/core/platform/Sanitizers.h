#pragma once

// ZENDREL_ADDRESS_SANITIZER is 1 in a build under the address sanitizer (GCC or clang), else 0.
// Memory the program manages itself (blocks of links, mapped blocks) then comes from the heap
// one piece at a time, so the sanitizer still sees a read past an end or a use after a delete.
#if defined(__SANITIZE_ADDRESS__)
#define ZENDREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZENDREL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZENDREL_ADDRESS_SANITIZER
#define ZENDREL_ADDRESS_SANITIZER 0
#endif
