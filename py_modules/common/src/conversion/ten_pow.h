// Powers of ten for the decimal writer.
#pragma once

#include <cstdint>

struct TenPow {
    // 10^n by repeated squaring; n up to 19 fits 64 bits.
    static uint64_t pow(uint32_t n);
};
