// Python decimal values written as managed Decimal words (Python -> managed).
#pragma once

#include <cstdint>

#include "py_base.h"

// Writes sign, digits and exponent of a DecimalTuple into the four words
// (low, middle, high, flags) of a managed Decimal, zeroed at construction.
// Digits beyond the managed precision (29 digits, scale at most 28) are
// rounded half to even over everything dropped.
class DecimalArgOutBuilder {
public:
    explicit DecimalArgOutBuilder(uint32_t* words);

    // true, or false with OverflowError, TypeError or ValueError set.
    bool build(PyObject* sign, PyObject* digits, PyObject* exponent);

private:
    bool read_exponent(PyObject* exponent);
    // Accumulates the first `kept` digits, then rounds on the rest; digit
    // indexes count from the first significant digit.
    bool accumulate(PyObject* digits, Py_ssize_t count, Py_ssize_t kept, bool exact_drop);
    bool digit_at(PyObject* digits, Py_ssize_t index, uint32_t* digit);
    void multiply_add(uint32_t factor, uint32_t addend);
    bool exceeds_96_bits() const;
    void clear_mantissa();

    uint32_t* words_;
    bool overflow_;
    uint32_t rounding_position_;  // (uint32_t)-1 for none
    int64_t exponent_;
    int32_t sign_;
    uint32_t taken_;
    Py_ssize_t first_;  // index of the first significant digit in the tuple
};
