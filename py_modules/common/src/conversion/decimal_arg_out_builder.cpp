// Python Decimal and DecimalTuple objects to managed Decimal values.
#include "decimal_arg_out_builder.h"

#include "py_genesis_conv.h"
#include "ten_pow.h"

namespace {

constexpr int64_t kMaxScale = 28;
// 2^96 - 1 is 79228162514264337593543950335, so some 29-digit coefficients fit the mantissa and
// others do not; build() retries the latter with 28 digits.
constexpr Py_ssize_t kMaxDigits = 29;
// Exponents beyond 64 bits are clamped here, far beyond any that gives a
// managed value.
constexpr int64_t kExponentClamp = INT64_MAX / 4;

// An exact zero digit (any other item is left to the digit reader).
bool is_zero_digit(PyObject* item) {
    if (!PyLong_Check(item))
        return false;
    int overflow = 0;
    return PyLong_AsLongAndOverflow(item, &overflow) == 0 && overflow == 0;
}

void raise_too_large() {
    PyErr_SetString(PyExc_OverflowError, "value too large for .Net decimal");
}

}  // namespace

DecimalArgOutBuilder::DecimalArgOutBuilder(uint32_t* words)
    : words_(words), overflow_(false), rounding_position_(static_cast<uint32_t>(-1)), exponent_(0),
      sign_(0), taken_(0), first_(0) {
    words_[0] = words_[1] = words_[2] = words_[3] = 0;
}

void DecimalArgOutBuilder::clear_mantissa() {
    words_[0] = words_[1] = words_[2] = 0;
    overflow_ = false;
    taken_ = 0;
}

// Replaces the 96-bit mantissa by mantissa * factor + addend, low word first. A product of two
// 32-bit values plus a 32-bit carry cannot exceed 64 bits. A carry out of the high word sets
// overflow_, which stays set until clear_mantissa(), and the words then hold only the low 96 bits.
void DecimalArgOutBuilder::multiply_add(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (int i = 0; i < 3; ++i) {
        const uint64_t current = static_cast<uint64_t>(words_[i]) * factor + carry;
        words_[i] = static_cast<uint32_t>(current);
        carry = current >> 32;
    }
    if (carry != 0)
        overflow_ = true;
}

bool DecimalArgOutBuilder::exceeds_96_bits() const {
    return overflow_;
}

// Python gives infinities and NaNs a letter instead of a number as exponent: F for infinity, n and
// N for quiet and signalling NaN. These have no managed form and end in OverflowError.
bool DecimalArgOutBuilder::read_exponent(PyObject* exponent) {
    if (PyUnicode_Check(exponent)) {
        if (PyUnicode_CompareWithASCIIString(exponent, "F") == 0) {
            PyErr_Format(PyExc_OverflowError, "value too large for .Net '%s'", "Decimal");
        } else if (PyUnicode_CompareWithASCIIString(exponent, "n") == 0 ||
                   PyUnicode_CompareWithASCIIString(exponent, "N") == 0) {
            PyErr_SetString(PyExc_OverflowError, "value is not a number");
        } else {
            PyErr_Format(PyExc_TypeError, "can't build '%s' from exponent value '%U'", "Decimal",
                         exponent);
        }
        return false;
    }
    if (!PyLong_Check(exponent)) {
        PyErr_Format(PyExc_TypeError, "unknown exponent type '%s'", Py_TYPE(exponent)->tp_name);
        return false;
    }
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(exponent, &overflow);
    if (value == -1 && PyErr_Occurred())
        return false;
    // An int beyond 64 bits comes back as -1 with the overflow flag and no error set, so it passes
    // the check above. The clamp leaves room to add a digit count to exponent_ without overflowing
    // 64 bits.
    exponent_ = overflow > 0 ? kExponentClamp : overflow < 0 ? -kExponentClamp : value;
    if (exponent_ > kExponentClamp)
        exponent_ = kExponentClamp;
    if (exponent_ < -kExponentClamp)
        exponent_ = -kExponentClamp;
    return true;
}

bool DecimalArgOutBuilder::digit_at(PyObject* digits, Py_ssize_t index, uint32_t* digit) {
    PyObject* item = PyTuple_GET_ITEM(digits, first_ + index);
    const long value = PyLong_Check(item) ? PyLong_AsLong(item) : -1;
    if (value < 0 || value > 9) {
        // A non-integer item or one outside 0 to 9 arrives here without an error, an int too large
        // for a long with OverflowError; both end as the same ValueError. Another pending error is
        // passed on.
        if (!PyErr_Occurred() || PyErr_ExceptionMatches(PyExc_OverflowError)) {
            PyErr_Clear();
            PyErr_SetString(PyExc_ValueError, "coefficient must be a tuple of digits");
        }
        return false;
    }
    *digit = static_cast<uint32_t>(value);
    return true;
}

// Starts from an empty mantissa on each call, so build() can run it a second time with fewer
// digits. With exact_drop false the dropped digits are ignored and the value is cut.
bool DecimalArgOutBuilder::accumulate(PyObject* digits, Py_ssize_t count, Py_ssize_t kept,
                                      bool exact_drop) {
    clear_mantissa();
    rounding_position_ = kept < count && exact_drop ? static_cast<uint32_t>(kept + 1)
                                                    : static_cast<uint32_t>(-1);
    // Nine digits at a time: one 32-bit multiply-and-add per group.
    uint32_t last_digit = 0;
    for (Py_ssize_t start = 0; start < kept; start += 9) {
        const Py_ssize_t end = start + 9 < kept ? start + 9 : kept;
        uint32_t value = 0;
        for (Py_ssize_t i = start; i < end; ++i) {
            if (!digit_at(digits, i, &last_digit))
                return false;
            value = value * 10 + last_digit;
        }
        // A group is at most 999999999, so it fits 32 bits. For 29 digits the groups are 9, 9, 9
        // and 2 long, and the last one shifts the mantissa by two decimal places only.
        multiply_add(static_cast<uint32_t>(TenPow::pow(static_cast<uint32_t>(end - start))), value);
        taken_ += static_cast<uint32_t>(end - start);
    }
    if (rounding_position_ == static_cast<uint32_t>(-1))
        return true;
    // Half to even over every dropped digit: the first decides unless it is
    // a 5, then any later non-zero digit rounds up, else the parity does.
    uint32_t first = 0;
    if (!digit_at(digits, kept, &first))
        return false;
    bool up = first > 5;
    if (first == 5) {
        bool rest = false;
        for (Py_ssize_t i = kept + 1; i < count; ++i) {
            uint32_t digit = 0;
            if (!digit_at(digits, i, &digit))
                return false;
            if (digit != 0) {
                rest = true;
                break;
            }
        }
        // last_digit is the last kept digit, or 0 when none is kept, and has the parity of the
        // mantissa: 25 cut to one digit stays 2, 35 becomes 4, and 251 becomes 3.
        up = rest || (last_digit & 1u) != 0;
    }
    // Adding one can itself carry past 96 bits, so the caller must check for overflow after
    // rounding as well.
    if (up)
        multiply_add(1, 1);
    return true;
}

// Limits the digits to the managed scale and precision, accumulates them, then applies what is
// left of the exponent. The flags word is written last; after a failure the mantissa words may
// hold a partial value.
bool DecimalArgOutBuilder::build(PyObject* sign, PyObject* digits, PyObject* exponent) {
    if (!read_exponent(exponent))
        return false;
    const long sign_value = PyLong_AsLong(sign);
    if (sign_value == -1 && PyErr_Occurred())
        return false;
    sign_ = sign_value != 0 ? 1 : 0;
    if (!PyTuple_Check(digits)) {
        PyErr_SetString(PyExc_ValueError, "coefficient must be a tuple of digits");
        return false;
    }
    // Leading zero digits carry no value: the digits counted against the
    // limits start at the first significant one (none for a zero).
    first_ = 0;
    while (first_ < PyTuple_GET_SIZE(digits) && is_zero_digit(PyTuple_GET_ITEM(digits, first_)))
        ++first_;
    const Py_ssize_t count = PyTuple_GET_SIZE(digits) - first_;
    // count + exponent_ is the number of digits before the decimal point: 12E+28 would have 30.
    // Zeros pass whatever their exponent, and a single digit is left to the scaling loop below,
    // which detects its overflow.
    if (count >= 2 && count + exponent_ > kMaxDigits) {
        raise_too_large();
        return false;
    }
    // Scale limit: positions below 10^-28 are dropped.
    Py_ssize_t kept = count;
    bool exact_drop = true;
    if (exponent_ < -kMaxScale) {
        const int64_t below = -kMaxScale - exponent_;
        // For 15E-29 one position is below the limit: 1 is kept, the dropped 5 is a tie, and the
        // odd 1 rounds up to 2E-28. For 9E-29 nothing is kept, yet the 9 still rounds up to 1E-28.
        kept = count > below ? static_cast<Py_ssize_t>(count - below) : 0;
        // When more positions are dropped than there are digits, the first
        // dropped position is a zero and the value rounds down.
        exact_drop = below <= count;
        exponent_ = -kMaxScale;
    }
    // Precision limit.
    if (kept > kMaxDigits) {
        // Each dropped digit raises the exponent by one: 31 digits with exponent -5 become 29
        // digits with exponent -3. The check on the integer digits above keeps the result at or
        // below 0.
        exponent_ += kept - kMaxDigits;
        kept = kMaxDigits;
    }
    if (!accumulate(digits, count, kept, exact_drop))
        return false;
    // Only a value with decimal places can give up a digit; at exponent 0 the integer itself is
    // too large.
    if (exceeds_96_bits() && exponent_ < 0) {
        // 29 digits beyond 2^96 - 1: one digit less, rounded again from the
        // digits themselves.
        exponent_ += 1;
        // Rounding the already rounded mantissa would round twice: an ending 3, 4, 9 would become
        // 35 and then 4, where the digits themselves give 3. A 28-digit mantissa fits 96 bits even
        // after rounding up.
        if (!accumulate(digits, count, kept - 1, true))
            return false;
    }
    if (exceeds_96_bits()) {
        raise_too_large();
        return false;
    }
    // This must come before the scaling loop: multiplying zero never overflows, so a huge exponent
    // would keep the loop running. Values rounded down to nothing also end here and lose their
    // sign.
    if (words_[0] == 0 && words_[1] == 0 && words_[2] == 0) {
        words_[3] = 0;  // +0, scale 0
        return true;
    }
    uint32_t scale = 0;
    if (exponent_ <= 0) {
        scale = static_cast<uint32_t>(-exponent_);
    } else {
        // The managed scale cannot be negative, so a positive exponent is multiplied into the
        // mantissa: 5E+3 becomes 5000 with scale 0. The loop stops at the first overflow, which
        // bounds it even for a clamped exponent.
        for (int64_t left = exponent_; left > 0 && !overflow_;) {
            const uint32_t step = left >= 9 ? 9 : static_cast<uint32_t>(left);
            multiply_add(static_cast<uint32_t>(TenPow::pow(step)), 0);
            left -= step;
        }
        if (overflow_) {
            raise_too_large();
            return false;
        }
    }
    // The scale starts at bit 16 and the sign is bit 31: -1.50 has mantissa 150 and flags
    // 0x80020000.
    words_[3] = scale << 16 | static_cast<uint32_t>(sign_) << 31;
    return true;
}

// ---------------------------------------------------------------------------

extern "C" int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, uint32_t* words) {
    // Constructing the builder zeroes the words, so they are 0 if an attribute cannot be read. The
    // parts are fetched by attribute without a type check, and each fetch is skipped once an
    // earlier one has failed.
    DecimalArgOutBuilder builder(words);
    PyObject* sign = PyObject_GetAttr(tuple, PyWrpIdDecimal_Sign);
    PyObject* digits = sign != nullptr ? PyObject_GetAttr(tuple, PyWrpIdDecimal_Digits) : nullptr;
    PyObject* exponent =
        digits != nullptr ? PyObject_GetAttr(tuple, PyWrpIdDecimal_Exponent) : nullptr;
    const bool built = exponent != nullptr && builder.build(sign, digits, exponent);
    Py_XDECREF(sign);
    Py_XDECREF(digits);
    Py_XDECREF(exponent);
    return built ? 1 : 0;
}

extern "C" int fn_conv_py_decimal_obj_to_clr_decimal(PyObject* decimal, uint32_t* words) {
    PyObject* tuple = PyObject_CallMethodNoArgs(decimal, PyWrpIdDecimal_AsTuple);
    if (tuple == nullptr)
        return 0;
    const int status = fn_conv_py_decimal_tuple_to_clr_decimal(tuple, words);
    Py_DECREF(tuple);
    return status;
}

namespace {

// 1 when `object` is an instance of decimal.<name>, 0 when not, -1 on error.
int is_decimal_instance(PyObject* object, PyObject* name) {
    PyObject* type = PyShImport_ImportTypeEx("decimal", name);
    if (type == nullptr)
        return -1;
    const int found = PyObject_IsInstance(object, type);
    Py_DECREF(type);
    return found;
}

}  // namespace

// Accepts instances of either type, subclasses included; a plain tuple is refused with TypeError.
// The words are not touched until one of the types has matched.
extern "C" int fn_conv_py_decimal_to_clr_decimal(PyObject* object, uint32_t* words) {
    int found = is_decimal_instance(object, PyWrpIdTypeName_DecimalTuple);
    if (found < 0)
        return 0;
    if (found == 1)
        return fn_conv_py_decimal_tuple_to_clr_decimal(object, words);
    found = is_decimal_instance(object, PyWrpIdTypeName_Decimal);
    if (found < 0)
        return 0;
    if (found == 1)
        return fn_conv_py_decimal_obj_to_clr_decimal(object, words);
    PyErr_Format(PyExc_TypeError, "can't build Decimal from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

extern "C" int fn_read_py_decimal(PyObject* object, uint32_t* words) {
    return fn_conv_py_decimal_to_clr_decimal(object, words);
}

extern "C" int fn_read_py_decimal_tuple(PyObject* tuple, uint32_t* words) {
    return fn_conv_py_decimal_tuple_to_clr_decimal(tuple, words);
}
