#include "velmor_standin/core.hpp"

#include <cstdio>
#include <cstring>

namespace velmor_standin {

namespace {

void put_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x110000) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    put_utf8(out, 0xFFFD);
  }
}

// Decodes one code point at s[i]; 3-byte forms of surrogates are accepted
// (they are what utf16_to_utf8 writes for lone surrogates). Invalid bytes
// come out as U+FFFD, one byte at a time.
uint32_t next_code_point(std::string_view s, size_t& i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  if (c < 0x80) {
    i += 1;
    return c;
  }
  if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
    uint32_t cp = ((c & 0x1Fu) << 6) | (b(i + 1) & 0x3Fu);
    i += 2;
    return cp;
  }
  if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
    uint32_t cp = ((c & 0x0Fu) << 12) | ((b(i + 1) & 0x3Fu) << 6) | (b(i + 2) & 0x3Fu);
    if (cp >= 0x800) {
      i += 3;
      return cp;
    }
  }
  if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    uint32_t cp = ((c & 0x07u) << 18) | ((b(i + 1) & 0x3Fu) << 12) | ((b(i + 2) & 0x3Fu) << 6) |
                  (b(i + 3) & 0x3Fu);
    if (cp >= 0x10000 && cp < 0x110000) {
      i += 4;
      return cp;
    }
  }
  i += 1;
  return 0xFFFD;
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = next_code_point(utf8, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    put_utf8(out, u);
  }
  return out;
}

std::string ucs_to_utf8(int width, const void* data, int64_t length) {
  std::string out;
  if (!data || length <= 0) return out;
  out.reserve(static_cast<size_t>(length));
  for (int64_t i = 0; i < length; ++i) {
    uint32_t cp;
    if (width == 1) {
      cp = static_cast<const uint8_t*>(data)[i];
    } else if (width == 2) {
      uint16_t v;
      std::memcpy(&v, static_cast<const char*>(data) + 2 * i, 2);
      cp = v;
    } else if (width == 4) {
      std::memcpy(&cp, static_cast<const char*>(data) + 4 * i, 4);
    } else {
      break;
    }
    put_utf8(out, cp);
  }
  return out;
}

std::string json_quote(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out.push_back('"');
  char buf[16];
  auto unit = [&](uint32_t u) {
    std::snprintf(buf, sizeof buf, "\\u%04x", u);
    out += buf;
  };
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = next_code_point(utf8, i);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || cp == 0x7F) {
          unit(cp);
        } else if (cp < 0x80) {
          out.push_back(static_cast<char>(cp));
        } else if (cp < 0x10000) {
          unit(cp);
        } else {
          cp -= 0x10000;
          unit(0xD800 + (cp >> 10));
          unit(0xDC00 + (cp & 0x3FF));
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string json_quote_or_null(const char* utf8_or_null) {
  return utf8_or_null ? json_quote(utf8_or_null) : std::string("null");
}

}  // namespace velmor_standin
