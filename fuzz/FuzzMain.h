#pragma once

#include "FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The body of every fuzz program: a check that finds something wrong stops the run with what it
// found, so the fuzzer keeps the input.
inline int RunFuzzCheck(std::string (*check)(std::string_view), const uint8_t* data, size_t size)
{
    const std::string failure = check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

#define ZENDREL_FUZZ_TARGET(check)                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                        \
    {                                                                                              \
        return RunFuzzCheck(&FuzzChecks::check, data, size);                                       \
    }
