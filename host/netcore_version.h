// Runtime folder names: "netcore" followed by "<major>.<minor>".
#pragma once

#include <cstdint>
#include <string>

namespace velmor {
namespace host {

struct NetcoreVersion {
    int32_t major = 0;
    int32_t minor = 0;

    bool operator<(const NetcoreVersion& other) const {
        return major < other.major || (major == other.major && minor < other.minor);
    }
};

struct NetcoreFolder {
    NetcoreVersion version;
    std::string name;  // the directory entry, not a path
};

// Splits `text` around its only "."; false when there is none or more than one.
bool split(const std::string& text, std::string& first, std::string& second);
// Non-empty, decimal digits only. A number beyond 32 bits throws
// std::out_of_range, which ends the host start-up.
bool try_parse_int(const std::string& text, int32_t& out);
// True when `name` is a runtime folder name.
bool try_parse(const std::string& name, NetcoreVersion& out);

}  // namespace host
}  // namespace velmor
