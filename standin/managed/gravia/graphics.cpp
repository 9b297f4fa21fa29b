// Graphics and Region members of WrpNs_System.WrpNs_Drawing that compute
// their result, in place of the generated rows (which answer the kinds'
// defaults).
//
// Graphics
//   call_000_FromImage            a new Graphics that keeps its image: an
//                                 alias of the image's handle, freed with the
//                                 Graphics, and the property "image" naming it
//   call_000_MeasureString        measures a monospaced text: every character
//                                 is as wide and a line as high as the font's
//                                 "size" (a font without a size measures
//                                 nothing); writes the characters fitted and
//                                 the lines filled into its two outputs and the
//                                 size they take into the result
//   call_000_MeasureCharacterRanges
//                                 an array of one Region holding the layout
//                                 rectangle
//
// Region: a list of rectangles kept in the property "rects" as text
// ("x,y,width,height;..."); a region without it holds none.
//   ctor_001_Region, ctor_002_Region   the generated constructor (its
//                                      arguments kept under "rect"), then the
//                                      rectangle as the region's only one
//   ctor_004_Region                    the rectangles of the region data: its
//                                      bytes are RectangleF records (four
//                                      native doubles each)
//   Union (RectangleF, Rectangle, Region)       adds the rectangles
//   Intersect (RectangleF, Rectangle, Region)   keeps the overlaps
//   Translate (both forms)                      moves every rectangle
//   IsVisible (x, y and PointF)                 whether a rectangle holds the
//                                               point
//   Clone                                       a distinct copy
//   GetBounds                                   the bounding rectangle (zero
//                                               for none)
//   GetRegionData                               RegionData whose "data" are
//                                               the rectangles' records
//   GetRegionScans                              a RectangleF array of them
// A null region, or null region data, raises ArgumentNullException.
#include "generic.hpp"
#include "value_types.hpp"
#include "wrapped_types.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace velmor_standin::managed::gravia {
namespace {

constexpr const char* kGraphics = "WrpNs_System.WrpNs_Drawing.WrpCs_Graphics_8D427901";
constexpr const char* kRegion = "WrpNs_System.WrpNs_Drawing.WrpCs_Region_90ED2467";
constexpr char kGraphicsType[] = "System.Drawing.Graphics";
constexpr char kRegionType[] = "System.Drawing.Region";
// A named array with static storage, not a string literal, because KRegionData takes it as a
// template argument and a literal cannot be one.
constexpr char kRegionDataType[] = "System.Drawing.Drawing2D.RegionData";
// The ids that new_generic_array takes for the element type; they are separate from the type names
// passed to result_type.
constexpr const char* kRegionArray = "90ED2467";
constexpr const char* kRectangleFArray = "37056592";
// rects_of reads this key and set_rects writes it, so both sides of the text format meet here.
constexpr const char* kRects = "rects";

using KRectF = KValue<RectangleF, Fields<RectangleF>, &record_text<RectangleF>>;
using KRect = KValue<Rectangle, Fields<Rectangle>, &record_text<Rectangle>>;
using KRegionData = KClass<kRegionDataType>;
using Rects = std::vector<RectangleF>;

// ---- the rectangles of a region ----

std::string rects_text(const Rects& rects) {
  std::string out;
  for (const RectangleF& r : rects) {
    char buf[128];
    // 17 significant digits bring a double back unchanged through strtod, so repeated load and
    // store cycles do not drift. A number takes at most 24 characters, so four of them with three
    // commas and the terminator need 100 of the 128 bytes.
    std::snprintf(buf, sizeof buf, "%.17g,%.17g,%.17g,%.17g", r.x, r.y, r.width, r.height);
    if (!out.empty()) out += ";";
    out += buf;
  }
  return out;
}

// The inverse of rects_text. Empty text gives no rectangles, which is also how an emptied region
// reads back.
Rects parse_rects(const std::string& text) {
  Rects out;
  const char* p = text.c_str();
  while (*p) {
    RectangleF r{};
    // The order of these pointers is the order of the fields in the text and must match the format
    // in rects_text.
    double* fields[] = {&r.x, &r.y, &r.width, &r.height};
    for (double* f : fields) {
      char* end = nullptr;
      *f = std::strtod(p, &end);
      // Steps over one separator but stays on the terminating zero, which ends the outer loop.
      // With "0,0,5,5;9,9,1,1" the fourth field stops at ';' and the next rectangle starts at the
      // first 9.
      p = (*end == ',' || *end == ';') ? end + 1 : end;
    }
    out.push_back(r);
  }
  return out;
}

// The rectangles of a live region; false (fault recorded) for a dead handle.
bool rects_of(void* region, std::string_view w, Rects& out) {
  // On failure `out` is left untouched, so callers must test the result before using the list.
  auto o = object(region, w);
  if (!o) return false;
  out = parse_rects(o->text_property(kRects));
  return true;
}

// Replaces the whole list. An empty list is stored as empty text, so Intersect can leave a region
// that holds nothing.
void set_rects(void* region, std::string_view w, const Rects& rects) {
  update(region, w, [&](Object& o) { o.properties[kRects] = rects_text(rects); });
}

// Lets the Rectangle forms share the RectangleF list and its text format with the floating-point
// forms.
RectangleF widen(const Rectangle& r) {
  return RectangleF{static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
                    static_cast<double>(r.height)};
}

// The overlap of two rectangles, or nothing when they do not overlap.
bool overlap(const RectangleF& a, const RectangleF& b, RectangleF& out) {
  const double left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  // Edges are compared as coordinates and turned back into a size at the end: (0,0,10,10) and
  // (5,5,10,10) give left and top 5, right and bottom 10, so the overlap is (5,5,5,5).
  const double right = std::min(a.x + a.width, b.x + b.width);
  const double bottom = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch have right equal to left, or bottom equal to top, and do not
  // overlap, so no empty rectangle enters a list. The negated form also rejects a NaN edge that
  // reaches the test.
  if (!(right > left && bottom > top)) return false;
  out = RectangleF{left, top, right - left, bottom - top};
  return true;
}

// True means the exception has been raised and the caller must stop; false means the handle is not
// null, not that it is live.
bool null_argument(void* handle, const char* parameter, std::string_view w) {
  if (handle) return false;
  raise_exception(std::string("System.ArgumentNullException"),
                  "Value cannot be null. (Parameter '" + std::string(parameter) + "')", w);
  return true;
}

// Runs `change` on the rectangles of `self` after the call's entry and this
// check; `args` is the call's log text.
template <class F>
void change_rects(const char* member, void* self, const ArgText& args, F change) {
  // A nonzero answer from enter ends the call before the object is looked at.
  if (enter(kRegion, member, args)) return;
  auto w = where(kRegion, member);
  if (!check_this(self, w)) return;
  // `change` works on a parsed copy. Nothing reaches the region until it returns true, so a
  // combination that fails halfway leaves the stored list as it was.
  Rects rects;
  if (!rects_of(self, w, rects)) return;
  if (change(rects, w)) set_rects(self, w, rects);
}

// ---- Region constructors ----

constexpr const char* kRectKeywords[] = {"rect", nullptr};
constexpr const char* kDataKeywords[] = {"rgn_data", nullptr};
constexpr WrappedMember kCtorRectF{kRegion, "ctor_001_Region", kRegionType, MemberForm::Ctor, "", kRectKeywords};
constexpr WrappedMember kCtorRect{kRegion, "ctor_002_Region", kRegionType, MemberForm::Ctor, "", kRectKeywords};
constexpr WrappedMember kCtorData{kRegion, "ctor_004_Region", kRegionType, MemberForm::Ctor, "", kDataKeywords};

// The rectangle is stored only once the constructor body has given a handle. A null `rect` sets no
// list, and the new region then holds no rectangles.
void* RegionFromRectF(const RectangleF* rect) {
  void* h = CtorBody<KRectF>::run(kCtorRectF, rect);
  if (h && rect) set_rects(h, where(kRegion, kCtorRectF.member), {*rect});
  return h;
}

void* RegionFromRect(const Rectangle* rect) {
  void* h = CtorBody<KRect>::run(kCtorRect, rect);
  if (h && rect) set_rects(h, where(kRegion, kCtorRect.member), {widen(*rect)});
  return h;
}

// Reads back what GetRegionData writes. The null and dead-handle checks come before the
// constructor body, so neither failure leaves a new region behind.
void* RegionFromData(void* data) {
  auto w = where(kRegion, kCtorData.member);
  if (!data) {
    // This path returns before CtorBody runs, so it makes the enter call itself to have the call
    // recorded.
    enter(kRegion, kCtorData.member, ArgText().handle(data));
    null_argument(data, "rgnData", w);
    return nullptr;
  }
  auto source = object(data, w);
  if (!source) return nullptr;
  void* h = CtorBody<KRegionData>::run(kCtorData, data);
  if (!h) return nullptr;
  const std::string bytes = source->text_property("data");
  // The division drops an incomplete record at the end: with 32-byte records, 70 bytes give two
  // rectangles and the last 6 bytes are ignored.
  Rects rects(bytes.size() / sizeof(RectangleF));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!rects.empty()) std::memcpy(rects.data(), bytes.data(), rects.size() * sizeof(RectangleF));
  set_rects(h, w, rects);
  return h;
}

// ---- Region combinations, moves and tests ----

void add(Rects& rects, const Rects& more) { rects.insert(rects.end(), more.begin(), more.end()); }

// Intersects every pair, since each list stands for the union of its rectangles. {(0,0,10,10)}
// with {(0,0,4,4), (6,6,8,8)} gives (0,0,4,4) and (6,6,4,4). An empty list on either side gives an
// empty result, and rectangles that overlap within one list can yield overlapping results.
Rects overlaps(const Rects& rects, const Rects& with) {
  Rects out;
  RectangleF r{};
  for (const RectangleF& a : rects)
    for (const RectangleF& b : with)
      if (overlap(a, b, r)) out.push_back(r);
  return out;
}

// One body serves both operations: `Union` true appends, false intersects. Appending merges
// nothing, so duplicates stay in the list; IsVisible and GetBounds give the same answer with or
// without them.
template <bool Union>
void CombineRectF(const char* member, void* self, const RectangleF* rect) {
  change_rects(member, self, ArgText().handle(self).text(record_text(rect)), [&](Rects& rects, std::string_view) {
    // A null pointer counts as the zero rectangle. Intersecting with it empties the region, while
    // a union adds a rectangle that holds no point but still takes part in GetBounds.
    const Rects with{rect ? *rect : RectangleF{}};
    if (Union) add(rects, with); else rects = overlaps(rects, with);
    return true;
  });
}

template <bool Union>
void CombineRect(const char* member, void* self, const Rectangle* rect) {
  change_rects(member, self, ArgText().handle(self).text(record_text(rect)), [&](Rects& rects, std::string_view) {
    const Rects with{widen(rect ? *rect : Rectangle{})};
    if (Union) add(rects, with); else rects = overlaps(rects, with);
    return true;
  });
}

template <bool Union>
void CombineRegion(const char* member, void* self, void* region) {
  // The other region is parsed into its own vector, so passing a region to itself works: `add`
  // never inserts a vector's own range into it, which would be invalid.
  change_rects(member, self, ArgText().handle(self).handle(region), [&](Rects& rects, std::string_view w) {
    Rects with;
    // The null test comes first so that a null region raises the managed exception instead of
    // reaching the handle lookup. Returning false keeps change_rects from writing.
    if (null_argument(region, "region", w) || !rects_of(region, w, with)) return false;
    if (Union) add(rects, with); else rects = overlaps(rects, with);
    return true;
  });
}

// These wrappers fix the member name and the operation, leaving functions that have just the
// call's own arguments for the table of rows.
void UnionRectF(void* self, const RectangleF* rect) { CombineRectF<true>("call_000_Union", self, rect); }
void UnionRect(void* self, const Rectangle* rect) { CombineRect<true>("call_001_Union", self, rect); }
void UnionRegion(void* self, void* region) { CombineRegion<true>("call_003_Union", self, region); }
void IntersectRectF(void* self, const RectangleF* rect) { CombineRectF<false>("call_000_Intersect", self, rect); }
void IntersectRect(void* self, const Rectangle* rect) { CombineRect<false>("call_001_Intersect", self, rect); }
void IntersectRegion(void* self, void* region) { CombineRegion<false>("call_003_Intersect", self, region); }

// Sizes stay as they are; with no rectangles there is nothing to move and the same empty list is
// written back.
void move(Rects& rects, double dx, double dy) {
  for (RectangleF& r : rects) {
    r.x += dx;
    r.y += dy;
  }
}

// The float offsets are widened before they are added, so 0.1f moves a rectangle by
// 0.10000000149011612, and that sum is what the text keeps.
void TranslateFloat(void* self, float dx, float dy) {
  change_rects("call_000_Translate", self, ArgText().handle(self).real(dx).real(dy),
               [&](Rects& rects, std::string_view) { move(rects, dx, dy); return true; });
}

void TranslateInt(void* self, int32_t dx, int32_t dy) {
  change_rects("call_001_Translate", self, ArgText().handle(self).integer(dx).integer(dy),
               [&](Rects& rects, std::string_view) { move(rects, dx, dy); return true; });
}

// Shared by both IsVisible forms. A failed check also answers 0, so the result alone does not tell
// a failure from a point outside.
uint8_t visible(const char* member, void* self, const ArgText& args, double x, double y) {
  if (enter(kRegion, member, args)) return 0;
  auto w = where(kRegion, member);
  Rects rects;
  if (!check_this(self, w) || !rects_of(self, w, rects)) return 0;
  // Left and top edges belong to a rectangle, right and bottom ones do not: (0,0,10,10) holds
  // (0,0) but not (10,5). A point on the edge between two neighbours is thus in just one of them,
  // and a rectangle without width or height holds none.
  for (const RectangleF& r : rects)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return 1;
  return 0;
}

uint8_t IsVisibleXY(void* self, float x, float y) {
  return visible("call_000_IsVisible", self, ArgText().handle(self).real(x).real(y), x, y);
}

// A null point is tested as the origin, while the log text is made from the pointer as it came.
uint8_t IsVisiblePointF(void* self, const PointF* point) {
  const PointF p = point ? *point : PointF{};
  return visible("call_001_IsVisible", self, ArgText().handle(self).text(record_text(point)), p.x, p.y);
}

// ---- Region results ----

void* Clone(void* self) {
  if (enter(kRegion, "call_000_Clone", ArgText().handle(self))) return nullptr;
  auto w = where(kRegion, "call_000_Clone");
  if (!check_this(self, w)) return nullptr;
  void* copy = clone_object(self, w);
  // A copy is equal to nothing but itself.
  if (copy) update(copy, w, [](Object& o) { o.properties.erase(kEqualsKey); });
  return copy;
}

// `out` is checked first and then zeroed, so each later early return, for a bad handle or an empty
// region, leaves a zero rectangle rather than the caller's old contents.
void GetBounds(void* self, void* g, RectangleF* out) {
  if (enter(kRegion, "call_000_GetBounds", ArgText().handle(self).handle(g))) return;
  auto w = where(kRegion, "call_000_GetBounds");
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return;
  }
  *out = RectangleF{};
  Rects rects;
  if (!check_this(self, w) || !rects_of(self, w, rects) || rects.empty()) return;
  // Starts from the first rectangle, not from zero, which would stretch the bounds to the origin.
  // For (20,5,10,10) and (40,0,5,5) the edges end at 20, 0, 45 and 15, giving (20,0,25,15).
  double left = rects[0].x, top = rects[0].y;
  double right = left + rects[0].width, bottom = top + rects[0].height;
  for (const RectangleF& r : rects) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  *out = RectangleF{left, top, right - left, bottom - top};
}

void* GetRegionData(void* self) {
  if (enter(kRegion, "call_000_GetRegionData", ArgText().handle(self))) return nullptr;
  auto w = where(kRegion, "call_000_GetRegionData");
  Rects rects;
  if (!check_this(self, w) || !rects_of(self, w, rects)) return nullptr;
  auto type = result_type(kRegion, "call_000_GetRegionData", kRegionDataType);
  if (!type) return nullptr;
  void* data = new_instance(*type);
  // The string is used as a byte buffer whose length comes from its size, as the records normally
  // contain zero bytes. Two rectangles take 64 bytes, in the memory layout that RegionFromData
  // copies back.
  std::string bytes(rects.size() * sizeof(RectangleF), '\0');
  if (!rects.empty()) std::memcpy(bytes.data(), rects.data(), bytes.size());
  update(data, w, [&](Object& o) { o.properties["data"] = bytes; });
  return data;
}

void* GetRegionScans(void* self, void* matrix) {
  if (enter(kRegion, "call_000_GetRegionScans", ArgText().handle(self).handle(matrix))) return nullptr;
  auto w = where(kRegion, "call_000_GetRegionScans");
  Rects rects;
  if (!check_this(self, w) || !rects_of(self, w, rects)) return nullptr;
  // Only whether a type comes back matters here; the array itself is made from kRectangleFArray.
  if (!result_type(kRegion, "call_000_GetRegionScans", "System.Drawing.RectangleF[]")) return nullptr;
  std::vector<Value> items(rects.size());
  for (size_t i = 0; i < rects.size(); ++i) {
    items[i].kind = Value::kBytes;
    // Each item gets its own copy of the record's bytes, so the array does not depend on the local
    // list after the return.
    const auto* record = reinterpret_cast<const uint8_t*>(&rects[i]);
    items[i].bytes.assign(record, record + sizeof(RectangleF));
  }
  return new_generic_array(kRectangleFArray, std::move(items));
}

// ---- Graphics ----

constexpr WrappedMember kFromImage{kGraphics, "call_000_FromImage", kGraphicsType, MemberForm::Static, "", nullptr};

void* FromImage(void* image) {
  if (enter(kGraphics, kFromImage.member, ArgText().handle(image))) return nullptr;
  auto type = result_type(kGraphics, kFromImage.member, kGraphicsType);
  if (!type) return nullptr;
  void* h = new_instance(*type);
  // The kept handle and the property are two separate records: this call handles the first, and
  // the update below sets the property, which for a null image is present but holds no value.
  kept_handle_set(kFromImage, h, "image", image);
  update(h, where(kGraphics, kFromImage.member), [&](Object& o) {
    if (image)
      o.properties["image"] = HandleRef{image};
    else
      o.properties["image"] = std::monostate{};
  });
  return h;
}

// `fitted` and `lines` arrive with a value and a pointer each. Everything is computed from the
// font size and the area by whole characters and whole lines; the text's content and the format do
// not affect the result.
void MeasureString(void* self, PyStringArg* text, void* font, const SizeF* area, void* format,
                   int32_t fitted_in, int32_t* fitted, int32_t lines_in, int32_t* lines, SizeF* out) {
  ArgText args;
  args.handle(self).pystr(text).handle(font).text(record_text(area)).handle(format).integer(fitted_in);
  // The log text is built before the outputs are checked, so a null pointer is logged as such
  // instead of being read.
  if (fitted) args.integer(*fitted); else args.pointer(nullptr);
  args.integer(lines_in);
  if (lines) args.integer(*lines); else args.pointer(nullptr);
  if (enter(kGraphics, "call_000_MeasureString", args)) return;
  auto w = where(kGraphics, "call_000_MeasureString");
  if (!fitted || !lines || !out) {
    record_fault("null_out", w, "no place for the results");
    return;
  }
  if (!check_this(self, w)) return;
  // Stays 0 without a font, with a handle that finds no object, or when "size" is missing or not a
  // double; the count, lines and size then all come out as 0.
  double size = 0;
  if (font)
    if (auto f = object(font, w))
      if (auto it = f->properties.find("size"); it != f->properties.end())
        if (auto d = std::get_if<double>(&it->second)) size = *d;
  // A null text or a negative length counts as empty.
  const int64_t length = text && text->length > 0 ? text->length : 0;
  // Size 10 in an area of 45 by 25 gives 4 characters per line and room for 2 lines; partial
  // characters and lines are cut off by the floor. Without an area both stay 0 and nothing fits.
  int64_t per_line = 0, room = 0;
  if (size > 0 && area) {
    per_line = static_cast<int64_t>(std::floor(area->width / size));
    room = static_cast<int64_t>(std::floor(area->height / size));
  }
  // Ten characters in that area are cut to 8, the 4 by 2 that fit. The product is taken in 64 bits
  // because it can pass the 32-bit range before the text length limits it.
  const int64_t count = per_line > 0 ? std::min(length, per_line * room) : 0;
  // Rounds up, so a started line counts as a line: 5 characters at 4 per line use 2. The width is
  // that of the fullest line, min(5, 4) times 10 = 40, and the height is 20. The test on per_line
  // also prevents a division by zero.
  const int64_t used = per_line > 0 ? (count + per_line - 1) / per_line : 0;
  *fitted = static_cast<int32_t>(count);
  *lines = static_cast<int32_t>(used);
  *out = SizeF{static_cast<double>(std::min(count, per_line)) * size, static_cast<double>(used) * size};
}

// Text, font and format only go into the log; the single region depends on `layout` alone.
void* MeasureCharacterRanges(void* self, PyStringArg* text, void* font, const RectangleF* layout, void* format) {
  const char* member = "call_000_MeasureCharacterRanges";
  if (enter(kGraphics, member, ArgText().handle(self).pystr(text).handle(font).text(record_text(layout)).handle(format)))
    return nullptr;
  auto w = where(kGraphics, member);
  if (!check_this(self, w)) return nullptr;
  if (!result_type(kGraphics, member, "System.Drawing.Region[]")) return nullptr;
  std::vector<Value> items(1);
  items[0].kind = Value::kRef;
  items[0].handle = new_instance(kRegionType);
  // Stored through set_rects, so the returned region works with the Region members above like a
  // constructed one. A null layout becomes the zero rectangle.
  set_rects(items[0].handle, w, {layout ? *layout : RectangleF{}});
  return new_generic_array(kRegionArray, std::move(items));
}

// Each name here must equal the one its function passes to enter and where; they are separate
// literals, so a rename has to be made in both places.
const MemberRow rows[] = {
    {kRegion, "ctor_001_Region", member_fn(&RegionFromRectF)},
    {kRegion, "ctor_002_Region", member_fn(&RegionFromRect)},
    {kRegion, "ctor_004_Region", member_fn(&RegionFromData)},
    {kRegion, "call_000_Union", member_fn(&UnionRectF)},
    {kRegion, "call_001_Union", member_fn(&UnionRect)},
    {kRegion, "call_003_Union", member_fn(&UnionRegion)},
    {kRegion, "call_000_Intersect", member_fn(&IntersectRectF)},
    {kRegion, "call_001_Intersect", member_fn(&IntersectRect)},
    {kRegion, "call_003_Intersect", member_fn(&IntersectRegion)},
    {kRegion, "call_000_Translate", member_fn(&TranslateFloat)},
    {kRegion, "call_001_Translate", member_fn(&TranslateInt)},
    {kRegion, "call_000_IsVisible", member_fn(&IsVisibleXY)},
    {kRegion, "call_001_IsVisible", member_fn(&IsVisiblePointF)},
    {kRegion, "call_000_Clone", member_fn(&Clone)},
    {kRegion, "call_000_GetBounds", member_fn(&GetBounds)},
    {kRegion, "call_000_GetRegionData", member_fn(&GetRegionData)},
    {kRegion, "call_000_GetRegionScans", member_fn(&GetRegionScans)},
    {kGraphics, "call_000_FromImage", member_fn(&FromImage)},
    {kGraphics, "call_000_MeasureString", member_fn(&MeasureString)},
    {kGraphics, "call_000_MeasureCharacterRanges", member_fn(&MeasureCharacterRanges)},
};
// Constructed during static initialisation, and declared after `rows` because objects in one
// source file are initialised in order.
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::gravia
