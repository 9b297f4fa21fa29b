// Exceptions of the runtime host. They never cross into the interpreter:
// initialize_clr_host() turns every one of them into a Python TypeError.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace velmor {
namespace host {

class BaseException : public std::exception {
public:
    explicit BaseException(uint32_t code);
    BaseException(uint32_t code, std::string text);
    explicit BaseException(std::string text);
    // The text is the message; what() appends ": " and strerror(code) when
    // the code is not 0, composed on first call.
    BaseException(std::string text, uint32_t code);
    ~BaseException() override = default;

    const char* what() const noexcept override;
    uint32_t error_code() const noexcept { return code_; }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
    uint32_t code_ = 0;
    mutable std::string what_;
    mutable bool composed_ = true;
};

class HostException : public BaseException {
public:
    using BaseException::BaseException;
};

}  // namespace host
}  // namespace velmor
