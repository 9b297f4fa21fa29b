#include "netcore_version.h"

#include <cstring>

#include "pal.h"

namespace velmor {
namespace host {

namespace {
constexpr char kPrefix[] = "netcore";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
}  // namespace

VELMOR_STARTUP
bool split(const std::string& text, std::string& first, std::string& second) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos)
        return false;
    first = text.substr(0, dot);
    second = text.substr(dot + 1);
    return true;
}

VELMOR_STARTUP
bool try_parse_int(const std::string& text, int32_t& out) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    // std::stoi throws std::out_of_range for a number beyond 32 bits.
    out = static_cast<int32_t>(std::stoi(text));
    return true;
}

VELMOR_STARTUP
bool try_parse(const std::string& name, NetcoreVersion& out) {
    if (name.compare(0, kPrefixLength, kPrefix) != 0)
        return false;
    std::string major, minor;
    if (!split(name.substr(kPrefixLength), major, minor))
        return false;
    NetcoreVersion version;
    if (!try_parse_int(major, version.major) || !try_parse_int(minor, version.minor))
        return false;
    out = version;
    return true;
}

}  // namespace host
}  // namespace velmor
