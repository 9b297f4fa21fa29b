// Managed Decimal values to Python Decimal objects.
#include "decimal_arg_in_builder.h"

#include "py_base.h"
#include "py_genesis_conv.h"

// Each pass divides the whole mantissa by 10 and yields its lowest digit, so the digits are stored
// backwards from the end of digits_. The largest mantissa, 2^96 - 1, has 29 digits and fits the 32
// slots.
DecimalArgInBuilder::DecimalArgInBuilder(uint32_t* words)
    : words_(words), digits_{}, count_(0), exponent_((words[3] >> 16) & 0xFFu),
      sign_(words[3] >> 31) {
    // Long division of the 96-bit mantissa by 10, high word first.
    while (words_[0] != 0 || words_[1] != 0 || words_[2] != 0) {
        uint64_t remainder = 0;
        for (int i = 2; i >= 0; --i) {
            // The remainder is at most 9, so the quotient fits 32 bits. For 2^32 (words 0, 1, 0)
            // the middle word leaves remainder 1, then the low word becomes 429496729 and the
            // digit is 6.
            const uint64_t current = (remainder << 32) | words_[i];
            words_[i] = static_cast<uint32_t>(current / 10);
            remainder = current % 10;
        }
        digits_[kCapacity - 1 - count_] = static_cast<uint8_t>(remainder);
        ++count_;
    }
    if (count_ == 0) {
        digits_[kCapacity - 1] = 0;
        count_ = 1;
    }
}

extern "C" PyObject* fn_conv_clr_decimal_to_py_decimal(uint32_t* words) {
    DecimalArgInBuilder builder(words);
    PyObject* decimal_type = PyShImport_ImportTypeEx("decimal", PyWrpIdTypeName_Decimal);
    if (decimal_type == nullptr)
        return nullptr;
    PyObject* result = nullptr;
    PyObject* digits = PyTuple_New(builder.mantissa_length());
    if (digits != nullptr) {
        const uint8_t* digit = builder.mantissa_cbegin();
        bool filled = true;
        for (uint32_t i = 0; i < builder.mantissa_length() && filled; ++i) {
            PyObject* item = PyLong_FromLong(digit[i]);
            filled = item != nullptr;
            // The tuple takes over the item's reference, so the item is not released here.
            if (filled)
                PyTuple_SET_ITEM(digits, i, item);
        }
        if (filled) {
            // The scale becomes a negative exponent: mantissa 12345 with scale 2 gives (0, (1, 2,
            // 3, 4, 5), -2), which is 123.45.
            PyObject* parts = Py_BuildValue("(IOl)", builder.sign(), digits,
                                            -static_cast<long>(builder.exponent()));
            if (parts != nullptr) {
                result = PyObject_CallOneArg(decimal_type, parts);
                Py_DECREF(parts);
            }
        }
        Py_DECREF(digits);
    }
    Py_DECREF(decimal_type);
    return result;
}

extern "C" PyObject* fn_write_py_decimal(uint32_t* words) {
    return fn_conv_clr_decimal_to_py_decimal(words);
}
