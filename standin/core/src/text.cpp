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

namespace {

void skip_space(std::string_view s, size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A JSON string literal at s[i] (the opening quote), as UTF-16.
bool read_json_string(std::string_view s, size_t& i, std::u16string& out) {
  if (i >= s.size() || s[i] != '"') return false;
  ++i;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      size_t start = i;
      while (i < s.size() && s[i] != '"' && s[i] != '\\' && static_cast<unsigned char>(s[i]) >= 0x20)
        ++i;
      out += utf8_to_utf16(s.substr(start, i - start));
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i++]) {
      case '"': out += u'"'; break;
      case '\\': out += u'\\'; break;
      case '/': out += u'/'; break;
      case 'b': out += u'\b'; break;
      case 'f': out += u'\f'; break;
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
      case 'u': {
        if (i + 4 > s.size()) return false;
        unsigned unit = 0;
        for (int k = 0; k < 4; ++k) {
          int d = hex_digit(s[i + k]);
          if (d < 0) return false;
          unit = unit * 16 + static_cast<unsigned>(d);
        }
        i += 4;
        out += static_cast<char16_t>(unit);
        break;
      }
      default: return false;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<std::u16string>> parse_json_string_array(std::string_view json) {
  std::vector<std::u16string> items;
  size_t i = 0;
  skip_space(json, i);
  if (i >= json.size() || json[i] != '[') return std::nullopt;
  ++i;
  skip_space(json, i);
  if (i < json.size() && json[i] == ']') {
    ++i;
  } else {
    for (;;) {
      skip_space(json, i);
      std::u16string item;
      if (!read_json_string(json, i, item)) return std::nullopt;
      items.push_back(std::move(item));
      skip_space(json, i);
      if (i < json.size() && json[i] == ',') {
        ++i;
        continue;
      }
      if (i < json.size() && json[i] == ']') {
        ++i;
        break;
      }
      return std::nullopt;
    }
  }
  skip_space(json, i);
  if (i != json.size()) return std::nullopt;
  return items;
}

}  // namespace velmor_standin
