#include "exceptions.h"

#include "pal.h"

namespace velmor {
namespace host {

BaseException::BaseException(uint32_t code) : code_(code) {}

BaseException::BaseException(uint32_t code, std::string text)
    : code_(code), what_(std::move(text)) {}

BaseException::BaseException(std::string text) : what_(std::move(text)) {}

BaseException::BaseException(std::string text, uint32_t code)
    : message_(std::move(text)), code_(code), composed_(false) {}

const char* BaseException::what() const noexcept {
    if (!composed_) {
        try {
            what_ = message_;
            if (code_ != 0) {
                what_ += ": ";
                what_ += pal::to_error_string(static_cast<int>(code_));
            }
        } catch (...) {
            // Out of memory while composing: fall back to the bare message.
            return message_.c_str();
        }
        composed_ = true;
    }
    return what_.c_str();
}

}  // namespace host
}  // namespace velmor
