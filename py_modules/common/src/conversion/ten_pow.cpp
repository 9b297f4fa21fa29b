#include "ten_pow.h"

uint64_t TenPow::pow(uint32_t n) {
    uint64_t result = 1;
    uint64_t base = 10;
    while (n != 0) {
        if (n & 1u)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return result;
}
