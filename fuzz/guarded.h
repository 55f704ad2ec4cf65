// A machine record between two guard regions. While a target runs, the
// guards are poisoned, so AddressSanitizer stops at the first access there;
// their pattern is also compared afterwards, for a build without it.
#pragma once

#include "check.h"
#include "core/machine.h"

#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define ZEB_FUZZ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZEB_FUZZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef ZEB_FUZZ_POISON
#define ZEB_FUZZ_POISON(p, n) ((void)(p), (void)(n))
#define ZEB_FUZZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

constexpr uint8_t GuardByte = 0xA5;

struct alignas(64) TGuardedMachine {
    uint8_t Before[64];
    TMachine M;
    uint8_t After[64];

    void Arm() {
        std::memset(Before, GuardByte, sizeof Before);
        std::memset(After, GuardByte, sizeof After);
        ZEB_FUZZ_POISON(Before, sizeof Before);
        ZEB_FUZZ_POISON(After, sizeof After);
    }
    void Disarm() {
        ZEB_FUZZ_UNPOISON(Before, sizeof Before);
        ZEB_FUZZ_UNPOISON(After, sizeof After);
        for (uint8_t b : Before)
            FUZZ_CHECK(b == GuardByte);
        for (uint8_t b : After)
            FUZZ_CHECK(b == GuardByte);
    }
};
