#pragma once

// Asks for the cache line at `address` ahead of its use: for walks over records that lie all over
// memory (sorted rows, a category's links). Only a hint; where the compiler has none, nothing.
inline void Prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}
