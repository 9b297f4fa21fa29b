// Managed Decimal values read into their decimal digits (managed -> Python).
#pragma once

#include <cstdint>

// Reads the four words (low, middle, high, flags) of a managed Decimal at
// construction; the three mantissa words are consumed (0 afterwards).
class DecimalArgInBuilder {
public:
    explicit DecimalArgInBuilder(uint32_t* words);

    // Most significant digit first; a zero mantissa is the single digit 0.
    const uint8_t* mantissa_cbegin() const { return digits_ + (kCapacity - count_); }
    uint32_t mantissa_length() const { return count_; }
    uint32_t exponent() const { return exponent_; }  // the scale
    uint32_t sign() const { return sign_; }

private:
    static constexpr uint32_t kCapacity = 32;
    uint32_t* words_;
    uint8_t digits_[kCapacity];
    uint32_t count_;
    uint32_t exponent_;
    uint32_t sign_;
};
