// WrpNs_System.WrpNs_Drawing.WrpCs_Color_ADFCB9C9.
//
// Every member answers from the eight-byte payload alone. The state says what
// the components cannot: 0 a colour made from components, 1 the empty
// colour; otherwise (known colour value << 8) | flags, flags 0x02 known,
// 0x04 named, 0x08 system.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "value_types.hpp"

namespace velmor_standin::managed::gravia {
namespace {

// The cls part of this record is the class key in each log call, error location and member row
// below, so all of them stay in step from here. It is also a template argument of btp_rows, so it
// has to remain a compile-time constant.
constexpr ValueClass kColor{"WrpNs_System.WrpNs_Drawing.WrpCs_Color_ADFCB9C9",
                            "System.Drawing.Color"};

// The flags must stay below 0x100, because from_row puts the known value in the bits above them.
// Bit 0x01 is left out, since a state of exactly 1 already means the empty colour.
constexpr int32_t kKnown = 0x02, kNamed = 0x04, kSystem = 0x08;

// One table entry. The name serves three ends: FromName matches against it, GetName returns it,
// and for the named colours it also forms the getsa_ member name.
struct KnownColorRow {
  const char* name;
  int32_t known;  // the KnownColor value
  uint32_t argb;
};

// The named colours, in the order of their getsa_<Name> members. KnownColor
// values run alphabetically from 27 (LightGray comes before LightGreen there).
constexpr KnownColorRow kNamedColors[] = {
    {"Transparent", 27, 0x00FFFFFF}, {"AliceBlue", 28, 0xFFF0F8FF},
    {"AntiqueWhite", 29, 0xFFFAEBD7}, {"Aqua", 30, 0xFF00FFFF},
    {"Aquamarine", 31, 0xFF7FFFD4}, {"Azure", 32, 0xFFF0FFFF},
    {"Beige", 33, 0xFFF5F5DC}, {"Bisque", 34, 0xFFFFE4C4},
    {"Black", 35, 0xFF000000}, {"BlanchedAlmond", 36, 0xFFFFEBCD},
    {"Blue", 37, 0xFF0000FF}, {"BlueViolet", 38, 0xFF8A2BE2},
    {"Brown", 39, 0xFFA52A2A}, {"BurlyWood", 40, 0xFFDEB887},
    {"CadetBlue", 41, 0xFF5F9EA0}, {"Chartreuse", 42, 0xFF7FFF00},
    {"Chocolate", 43, 0xFFD2691E}, {"Coral", 44, 0xFFFF7F50},
    {"CornflowerBlue", 45, 0xFF6495ED}, {"Cornsilk", 46, 0xFFFFF8DC},
    {"Crimson", 47, 0xFFDC143C}, {"Cyan", 48, 0xFF00FFFF},
    {"DarkBlue", 49, 0xFF00008B}, {"DarkCyan", 50, 0xFF008B8B},
    {"DarkGoldenrod", 51, 0xFFB8860B}, {"DarkGray", 52, 0xFFA9A9A9},
    {"DarkGreen", 53, 0xFF006400}, {"DarkKhaki", 54, 0xFFBDB76B},
    {"DarkMagenta", 55, 0xFF8B008B}, {"DarkOliveGreen", 56, 0xFF556B2F},
    {"DarkOrange", 57, 0xFFFF8C00}, {"DarkOrchid", 58, 0xFF9932CC},
    {"DarkRed", 59, 0xFF8B0000}, {"DarkSalmon", 60, 0xFFE9967A},
    {"DarkSeaGreen", 61, 0xFF8FBC8B}, {"DarkSlateBlue", 62, 0xFF483D8B},
    {"DarkSlateGray", 63, 0xFF2F4F4F}, {"DarkTurquoise", 64, 0xFF00CED1},
    {"DarkViolet", 65, 0xFF9400D3}, {"DeepPink", 66, 0xFFFF1493},
    {"DeepSkyBlue", 67, 0xFF00BFFF}, {"DimGray", 68, 0xFF696969},
    {"DodgerBlue", 69, 0xFF1E90FF}, {"Firebrick", 70, 0xFFB22222},
    {"FloralWhite", 71, 0xFFFFFAF0}, {"ForestGreen", 72, 0xFF228B22},
    {"Fuchsia", 73, 0xFFFF00FF}, {"Gainsboro", 74, 0xFFDCDCDC},
    {"GhostWhite", 75, 0xFFF8F8FF}, {"Gold", 76, 0xFFFFD700},
    {"Goldenrod", 77, 0xFFDAA520}, {"Gray", 78, 0xFF808080},
    {"Green", 79, 0xFF008000}, {"GreenYellow", 80, 0xFFADFF2F},
    {"Honeydew", 81, 0xFFF0FFF0}, {"HotPink", 82, 0xFFFF69B4},
    {"IndianRed", 83, 0xFFCD5C5C}, {"Indigo", 84, 0xFF4B0082},
    {"Ivory", 85, 0xFFFFFFF0}, {"Khaki", 86, 0xFFF0E68C},
    {"Lavender", 87, 0xFFE6E6FA}, {"LavenderBlush", 88, 0xFFFFF0F5},
    {"LawnGreen", 89, 0xFF7CFC00}, {"LemonChiffon", 90, 0xFFFFFACD},
    {"LightBlue", 91, 0xFFADD8E6}, {"LightCoral", 92, 0xFFF08080},
    {"LightCyan", 93, 0xFFE0FFFF}, {"LightGoldenrodYellow", 94, 0xFFFAFAD2},
    {"LightGreen", 96, 0xFF90EE90}, {"LightGray", 95, 0xFFD3D3D3},
    {"LightPink", 97, 0xFFFFB6C1}, {"LightSalmon", 98, 0xFFFFA07A},
    {"LightSeaGreen", 99, 0xFF20B2AA}, {"LightSkyBlue", 100, 0xFF87CEFA},
    {"LightSlateGray", 101, 0xFF778899}, {"LightSteelBlue", 102, 0xFFB0C4DE},
    {"LightYellow", 103, 0xFFFFFFE0}, {"Lime", 104, 0xFF00FF00},
    {"LimeGreen", 105, 0xFF32CD32}, {"Linen", 106, 0xFFFAF0E6},
    {"Magenta", 107, 0xFFFF00FF}, {"Maroon", 108, 0xFF800000},
    {"MediumAquamarine", 109, 0xFF66CDAA}, {"MediumBlue", 110, 0xFF0000CD},
    {"MediumOrchid", 111, 0xFFBA55D3}, {"MediumPurple", 112, 0xFF9370DB},
    {"MediumSeaGreen", 113, 0xFF3CB371}, {"MediumSlateBlue", 114, 0xFF7B68EE},
    {"MediumSpringGreen", 115, 0xFF00FA9A}, {"MediumTurquoise", 116, 0xFF48D1CC},
    {"MediumVioletRed", 117, 0xFFC71585}, {"MidnightBlue", 118, 0xFF191970},
    {"MintCream", 119, 0xFFF5FFFA}, {"MistyRose", 120, 0xFFFFE4E1},
    {"Moccasin", 121, 0xFFFFE4B5}, {"NavajoWhite", 122, 0xFFFFDEAD},
    {"Navy", 123, 0xFF000080}, {"OldLace", 124, 0xFFFDF5E6},
    {"Olive", 125, 0xFF808000}, {"OliveDrab", 126, 0xFF6B8E23},
    {"Orange", 127, 0xFFFFA500}, {"OrangeRed", 128, 0xFFFF4500},
    {"Orchid", 129, 0xFFDA70D6}, {"PaleGoldenrod", 130, 0xFFEEE8AA},
    {"PaleGreen", 131, 0xFF98FB98}, {"PaleTurquoise", 132, 0xFFAFEEEE},
    {"PaleVioletRed", 133, 0xFFDB7093}, {"PapayaWhip", 134, 0xFFFFEFD5},
    {"PeachPuff", 135, 0xFFFFDAB9}, {"Peru", 136, 0xFFCD853F},
    {"Pink", 137, 0xFFFFC0CB}, {"Plum", 138, 0xFFDDA0DD},
    {"PowderBlue", 139, 0xFFB0E0E6}, {"Purple", 140, 0xFF800080},
    {"Red", 141, 0xFFFF0000}, {"RosyBrown", 142, 0xFFBC8F8F},
    {"RoyalBlue", 143, 0xFF4169E1}, {"SaddleBrown", 144, 0xFF8B4513},
    {"Salmon", 145, 0xFFFA8072}, {"SandyBrown", 146, 0xFFF4A460},
    {"SeaGreen", 147, 0xFF2E8B57}, {"SeaShell", 148, 0xFFFFF5EE},
    {"Sienna", 149, 0xFFA0522D}, {"Silver", 150, 0xFFC0C0C0},
    {"SkyBlue", 151, 0xFF87CEEB}, {"SlateBlue", 152, 0xFF6A5ACD},
    {"SlateGray", 153, 0xFF708090}, {"Snow", 154, 0xFFFFFAFA},
    {"SpringGreen", 155, 0xFF00FF7F}, {"SteelBlue", 156, 0xFF4682B4},
    {"Tan", 157, 0xFFD2B48C}, {"Teal", 158, 0xFF008080},
    {"Thistle", 159, 0xFFD8BFD8}, {"Tomato", 160, 0xFFFF6347},
    {"Turquoise", 161, 0xFF40E0D0}, {"Violet", 162, 0xFFEE82EE},
    {"Wheat", 163, 0xFFF5DEB3}, {"White", 164, 0xFFFFFFFF},
    {"WhiteSmoke", 165, 0xFFF5F5F5}, {"Yellow", 166, 0xFFFFFF00},
    {"YellowGreen", 167, 0xFF9ACD32},
};
// The position in the table is the template index of Named, so reordering rows changes which
// function serves which member. A position can't be computed from the known value: LightGreen sits
// at index 68 with value 96, ahead of LightGray with 95.
constexpr size_t kNamedCount = sizeof kNamedColors / sizeof kNamedColors[0];
// The values 27 to 167 make 141 rows, so a dropped or doubled row stops the build.
static_assert(kNamedCount == 141, "the named colours");

// System colours (their components are the stand-in's own choice).
constexpr KnownColorRow kSystemColors[] = {
    {"ActiveBorder", 1, 0xFFB4B4B4}, {"ActiveCaption", 2, 0xFF99B4D1},
    {"ActiveCaptionText", 3, 0xFF000000}, {"AppWorkspace", 4, 0xFFABABAB},
    {"Control", 5, 0xFFF0F0F0}, {"ControlDark", 6, 0xFFA0A0A0},
    {"ControlDarkDark", 7, 0xFF696969}, {"ControlLight", 8, 0xFFE3E3E3},
    {"ControlLightLight", 9, 0xFFFFFFFF}, {"ControlText", 10, 0xFF000000},
    {"Desktop", 11, 0xFF000000}, {"GrayText", 12, 0xFF6D6D6D},
    {"Highlight", 13, 0xFF0078D7}, {"HighlightText", 14, 0xFFFFFFFF},
    {"HotTrack", 15, 0xFF0066CC}, {"InactiveBorder", 16, 0xFFF4F7FC},
    {"InactiveCaption", 17, 0xFFBFCDDB}, {"InactiveCaptionText", 18, 0xFF000000},
    {"Info", 19, 0xFFFFFFE1}, {"InfoText", 20, 0xFF000000},
    {"Menu", 21, 0xFFF0F0F0}, {"MenuText", 22, 0xFF000000},
    {"ScrollBar", 23, 0xFFC8C8C8}, {"Window", 24, 0xFFFFFFFF},
    {"WindowFrame", 25, 0xFF646464}, {"WindowText", 26, 0xFF000000},
    {"ButtonFace", 168, 0xFFF0F0F0}, {"ButtonHighlight", 169, 0xFFFFFFFF},
    {"ButtonShadow", 170, 0xFFA0A0A0}, {"GradientActiveCaption", 171, 0xFFB9D1EA},
    {"GradientInactiveCaption", 172, 0xFFD7E4F2}, {"MenuBar", 173, 0xFFF0F0F0},
    {"MenuHighlight", 174, 0xFF3399FF},
};

// Each cast keeps only the low eight bits, so 0x80FF0000 splits into alpha 0x80, red 0xFF, green 0
// and blue 0. With the default state of 0 the result is a plain colour, even if its components
// equal those of a table row.
Color from_argb(uint32_t argb, int32_t state = 0) {
  return Color{static_cast<uint8_t>(argb >> 24), static_cast<uint8_t>(argb >> 16),
               static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb), state};
}
// Packs identity and flags into the state. Red is 141, or 0x8D, and becomes 0x8D06; the system
// colour Control is 5 and becomes 0x050E.
Color from_row(const KnownColorRow& row, bool system) {
  return from_argb(row.argb, (row.known << 8) | kKnown | kNamed | (system ? kSystem : 0));
}
// Finds a row by its known value with a linear search. The tables share no values: the named ones
// hold 27 to 167, the system ones 1 to 26 and 168 to 174. The returned pointer refers to a
// constant table and stays valid.
const KnownColorRow* row_of(int32_t known, bool* system) {
  for (const auto& row : kNamedColors)
    if (row.known == known) return *system = false, &row;
  // The comma expression sets the flag first and then yields the row's address as the return
  // value.
  for (const auto& row : kSystemColors)
    if (row.known == known) return *system = true, &row;
  // On a miss *system is not written, so callers initialise it themselves.
  return nullptr;
}
// States 0 and 1 are whole values rather than flag sets, so they are screened out before the low
// byte is read.
int32_t flags(const Color* c) { return c->state == 0 || c->state == 1 ? 0 : c->state & 0xFF; }
// Gives 0 when the known flag is absent; no row uses 0, so callers can test it as "not a known
// colour". For state 0x8D06 the shift gives back 141.
int32_t known_of(const Color* c) { return flags(c) & kKnown ? c->state >> 8 : 0; }
// The inverse of from_argb, without the state. Components are widened to unsigned before shifting,
// because an alpha of 128 or more shifted by 24 would not fit a signed int.
uint32_t argb_of(const Color* c) {
  return (uint32_t{c->a} << 24) | (uint32_t{c->r} << 16) | (uint32_t{c->g} << 8) | c->b;
}
std::string text(const Color* c) { return record_text(c); }
// A true result makes the calling member return at once, leaving its out colour untouched or
// giving back zero or null. Every member therefore calls this before doing any work, with the same
// member name it is registered under.
bool log(const char* member, std::string_view args) { return enter(kColor.cls, member, args); }

// An out-of-range component: the managed ArgumentException.
bool check_component(int32_t value, const char* name) {
  // Both ends are allowed. The check has to come before the narrowing casts in the callers, which
  // would otherwise turn 256 into 0.
  if (value >= 0 && value <= 255) return true;
  std::string n = name;
  raise_exception(std::string("System.ArgumentException"),
                  "Value of '" + std::to_string(value) + "' is not valid for '" + n + "'. '" + n +
                      "' should be greater than or equal to 0 and less than or equal to 255.",
                  where(kColor.cls, "FromArgb"));
  // The false result tells the caller to return without writing its out colour.
  return false;
}

// Takes any 32-bit number, so no range check is needed. For example, -65536 is 0xFFFF0000, opaque
// red, but with state 0 it has no known value and its name is "ffff0000".
void FromArgb0(int32_t argb, Color* out) {
  if (log("call_000_FromArgb", ArgText().integer(argb).pointer(out))) return;
  *out = from_argb(static_cast<uint32_t>(argb));
}
void FromArgb1(int32_t a, int32_t r, int32_t g, int32_t b, Color* out) {
  if (log("call_001_FromArgb", ArgText().integer(a).integer(r).integer(g).integer(b).pointer(out)))
    return;
  // The || chain stops at the first bad component, so only one exception is raised per call. With
  // alpha 300 and red -1, only alpha is reported.
  if (!check_component(a, "alpha") || !check_component(r, "red") ||
      !check_component(g, "green") || !check_component(b, "blue"))
    return;
  *out = Color{static_cast<uint8_t>(a), static_cast<uint8_t>(r), static_cast<uint8_t>(g),
               static_cast<uint8_t>(b), 0};
}
// Takes the base's red, green and blue but not its state, so the result loses the base's name.
// Alpha 128 over the named Red gives a plain colour called "80ff0000".
void FromArgb2(int32_t a, const Color* base, Color* out) {
  if (log("call_002_FromArgb", ArgText().integer(a).text(text(base)).pointer(out))) return;
  // The base needs no check, since its components are already bytes.
  if (!check_component(a, "alpha")) return;
  *out = Color{static_cast<uint8_t>(a), base->r, base->g, base->b, 0};
}
// Alpha is fixed at 255, so the result is always opaque.
void FromArgb3(int32_t r, int32_t g, int32_t b, Color* out) {
  if (log("call_003_FromArgb", ArgText().integer(r).integer(g).integer(b).pointer(out))) return;
  if (!check_component(r, "red") || !check_component(g, "green") || !check_component(b, "blue"))
    return;
  *out = Color{255, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}
// Covers named and system colours alike. A number in neither table, such as 0 or 175, raises
// nothing and gives Color{}.
void FromKnownColor(int32_t known, Color* out) {
  if (log("call_000_FromKnownColor", ArgText().integer(known).pointer(out))) return;
  bool system = false;
  const KnownColorRow* row = row_of(known, &system);
  *out = row ? from_row(*row, system) : Color{};
}
// Compares without regard to case. The sizes must be compared first, because std::equal reads as
// many characters from a as b holds and would run past a shorter name.
bool same_name(const char* a, const std::string& b) {
  return std::string_view(a).size() == b.size() &&
         std::equal(b.begin(), b.end(), a, [](char x, char y) {
           // The casts matter for UTF-8 bytes above 0x7F: where char is signed they would be
           // negative, which std::tolower does not accept.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
// A known name (any case) gives that colour; any other name, or None, the
// plain zero colour.
void FromName(PyStringArg* name, Color* out) {
  if (log("call_000_FromName", ArgText().pystr(name).pointer(out))) return;
  *out = Color{};
  // The out colour has been set by now, so a null name or a negative length still leaves a defined
  // result.
  if (!name || name->length < 0) return;
  std::string wanted = ucs_to_utf8(name->width, name->data, name->length);
  for (const auto& row : kNamedColors)
    if (same_name(row.name, wanted)) return void(*out = from_row(row, false));
  for (const auto& row : kSystemColors)
    if (same_name(row.name, wanted)) return void(*out = from_row(row, true));
}

// Components scaled to the range 0 to 1, with their largest and smallest. Members initialise in
// declaration order, so r, g and b must stay declared ahead of max and min, which are computed
// from them. Alpha plays no part.
struct Hsl {
  float r, g, b, max, min;
  explicit Hsl(const Color* c)
      : r(c->r / 255.0f), g(c->g / 255.0f), b(c->b / 255.0f),
        max(std::max({r, g, b})), min(std::min({r, g, b})) {}
};
float GetBrightness(const Color* c) {
  if (log("call_000_GetBrightness", text(c))) return 0;
  Hsl h(c);
  // The midpoint of the extremes: pure red has 1 and 0 and gives 0.5, white gives 1.
  return (h.max + h.min) / 2;
}
float GetSaturation(const Color* c) {
  if (log("call_000_GetSaturation", text(c))) return 0;
  Hsl h(c);
  // Greys leave here with 0. This also keeps the divisions below from meeting a zero divisor,
  // which black would cause in the first form and white in the second.
  if (h.max == h.min) return 0;
  float l = (h.max + h.min) / 2;
  return l <= 0.5f ? (h.max - h.min) / (h.max + h.min) : (h.max - h.min) / (2 - h.max - h.min);
}
float GetHue(const Color* c) {
  if (log("call_000_GetHue", text(c))) return 0;
  // Greys have no hue and give 0. Without this exit delta would be zero in the divisions below.
  if (c->r == c->g && c->g == c->b) return 0;
  Hsl h(c);
  float delta = h.max - h.min, hue;
  // The largest component picks the base of the hue in steps of 60 degrees: 0 for red, 2 for
  // green, 4 for blue. Pure blue gives 4 + 0, so 240. Ties agree: yellow gives 1 by the red branch
  // and would give 2 - 1 by the green one.
  if (h.r == h.max) hue = (h.g - h.b) / delta;
  else if (h.g == h.max) hue = 2 + (h.b - h.r) / delta;
  else hue = 4 + (h.r - h.g) / delta;
  hue *= 60;
  // Only the red branch can go below zero, when blue exceeds green. Fuchsia gives -1, then -60,
  // and wraps to 300.
  return hue < 0 ? hue + 360 : hue;
}
// The same 32 bits read as signed, so colours with alpha of 128 or more come out negative: opaque
// white is -1.
int32_t ToArgb(const Color* c) {
  if (log("call_000_ToArgb", text(c))) return 0;
  return static_cast<int32_t>(argb_of(c));
}
// Depends on the state, not the components: Aqua and Cyan share the same ARGB number yet return 30
// and 48.
int32_t ToKnownColor(const Color* c) {
  if (log("call_000_ToKnownColor", text(c))) return 0;
  return known_of(c);
}
int32_t IsKnownColor(const Color* c) {
  if (log("get_IsKnownColor", text(c))) return 0;
  // The comparison reduces the flag bit to 0 or 1.
  return (flags(c) & kKnown) != 0;
}
int32_t IsEmpty(const Color* c) {
  if (log("get_IsEmpty", text(c))) return 0;
  // Tests the state alone. FromArgb(0) has all components zero but state 0, so it does not count
  // as empty.
  return c->state == 1;
}
int32_t IsNamedColor(const Color* c) {
  if (log("get_IsNamedColor", text(c))) return 0;
  return (flags(c) & kNamed) != 0;
}
int32_t IsSystemColor(const Color* c) {
  if (log("get_IsSystemColor", text(c))) return 0;
  return (flags(c) & kSystem) != 0;
}
// The managed name: the known colour's name, "0" for the empty colour, else
// the ARGB number in eight lower-case hex digits.
void* GetName(const Color* c) {
  if (log("get_Name", text(c))) return nullptr;
  std::string name;
  bool system = false;
  // The empty colour must be tested first, as it has no known value and would otherwise be printed
  // as hex digits.
  if (c->state == 1) {
    name = "0";
  } else if (const KnownColorRow* row = known_of(c) ? row_of(known_of(c), &system) : nullptr) {
    // Reached only if the known value is found in a table; a value with no row falls through to
    // the hex form.
    name = row->name;
  } else {
    // Needs nine bytes: eight digits and the terminator. Zero padding keeps the width when alpha
    // is small, so FromArgb(0) is named "00000000".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", argb_of(c));
    name = buf;
  }
  return build_py_str(utf8_to_utf16(name), where(kColor.cls, "get_Name"));
}

// getsa_<Name>: one function per position.
template <size_t I>
void Named(Color* out) {
  // Each instantiation has its own string, built on its first call and kept, so later calls only
  // read it.
  static const std::string member = std::string("getsa_") + kNamedColors[I].name;
  if (log(member.c_str(), ArgText().pointer(out))) return;
  *out = from_row(kNamedColors[I], false);
}

// Builds the names and the rows for all named colours by expanding the index pack. Members must
// stay declared before rows, because the rows take c_str() from strings that have to exist by
// then.
struct NamedRows {
  std::string members[kNamedCount];
  MemberRow rows[kNamedCount];
  template <size_t... I>
  explicit NamedRows(std::index_sequence<I...>)
      : members{(std::string("getsa_") + kNamedColors[I].name)...},
        rows{{kColor.cls, members[I].c_str(), member_fn(&Named<I>)}...} {}
};
// Kept at namespace scope so the strings behind the rows last as long as the program's static
// objects.
const NamedRows named_rows(std::make_index_sequence<kNamedCount>{});

// The names here repeat those passed to log in each function, so rename both together.
const MemberRow color_rows[] = {
    {kColor.cls, "call_000_FromArgb", member_fn(&FromArgb0)},
    {kColor.cls, "call_001_FromArgb", member_fn(&FromArgb1)},
    {kColor.cls, "call_002_FromArgb", member_fn(&FromArgb2)},
    {kColor.cls, "call_003_FromArgb", member_fn(&FromArgb3)},
    {kColor.cls, "call_000_FromKnownColor", member_fn(&FromKnownColor)},
    {kColor.cls, "call_000_FromName", member_fn(&FromName)},
    {kColor.cls, "call_000_GetBrightness", member_fn(&GetBrightness)},
    {kColor.cls, "call_000_GetHue", member_fn(&GetHue)},
    {kColor.cls, "call_000_GetSaturation", member_fn(&GetSaturation)},
    {kColor.cls, "call_000_ToArgb", member_fn(&ToArgb)},
    {kColor.cls, "call_000_ToKnownColor", member_fn(&ToKnownColor)},
    {kColor.cls, "get_IsKnownColor", member_fn(&IsKnownColor)},
    {kColor.cls, "get_IsEmpty", member_fn(&IsEmpty)},
    {kColor.cls, "get_IsNamedColor", member_fn(&IsNamedColor)},
    {kColor.cls, "get_IsSystemColor", member_fn(&IsSystemColor)},
    {kColor.cls, "get_Name", member_fn(&GetName)},
};
const MemberRegistrar color_registrar(color_rows);
// Must stay below named_rows: objects in one translation unit are initialised in order of
// definition, and this one reads its rows.
const MemberRegistrar color_named(named_rows.rows, kNamedCount);
const MemberRegistrar color_btp(btp_rows<Color, kColor>(), kBtpCount - 1);

}  // namespace
}  // namespace velmor_standin::managed::gravia
