// Stand-in kinds of the presentation assembly's generated members (the
// generated interop classes include this header): the drawing module's
// value records and classes, the sibling modules' enumerations, and the
// results that come back in a PyCollectionArg.
//
//   CallMember<kMember_..., KRecord<drawing::SizeF>>        get_SlideSize
//   SetMember<kMember_..., KClass<kDrawingBitmap>>          set_Image
//   CallMember<kMember_..., KCollectionOut<kStreamResultName>>  call_000_GetStream
#pragma once

#include "wrapped_types.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace velmor_standin::managed {

namespace drawing {

// The drawing module's payload records, passed by address; a result is
// written into an out-record of the same layout.
struct Size { int32_t width, height; };
struct SizeF { double width, height; };
struct PointF { double x, y; };
struct Color { uint8_t a, r, g, b; int32_t state; };
struct RectangleF { double x, y, width, height; };

static_assert(sizeof(Size) == 8 && sizeof(SizeF) == 16 && sizeof(PointF) == 16, "record layouts");
static_assert(sizeof(Color) == 8 && sizeof(RectangleF) == 32, "record layouts");

// The fields of each record, by name.
template <class R> struct Fields;
template <> struct Fields<Size> {
  template <class V, class F> static void each(V& v, F f) { f("width", v.width); f("height", v.height); }
};
template <> struct Fields<SizeF> : Fields<Size> {};
template <> struct Fields<PointF> {
  template <class V, class F> static void each(V& v, F f) { f("x", v.x); f("y", v.y); }
};
template <> struct Fields<Color> {
  template <class V, class F> static void each(V& v, F f) {
    f("a", v.a); f("r", v.r); f("g", v.g); f("b", v.b); f("state", v.state);
  }
};
template <> struct Fields<RectangleF> {
  template <class V, class F> static void each(V& v, F f) {
    f("x", v.x); f("y", v.y); f("width", v.width); f("height", v.height);
  }
};

// Log text of a record: its fields by name, "{width=1,height=2}".
template <class R>
std::string record_text(const R* v) {
  if (!v) return "null";
  std::string out = "{";
  R copy = *v;
  Fields<R>::each(copy, [&](const char* name, auto field) {
    if (out.size() > 1) out += ",";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(field));
    out += std::string(name) + "=" + buf;
  });
  return out + "}";
}

}  // namespace drawing

// A drawing value record (drawing::Size, SizeF, PointF, Color, RectangleF)
// by address; fields kept under "<key>.<field>", a getter's out-record
// filled from them (unset fields 0).
template <class R>
using KRecord = KValue<R, drawing::Fields<R>, &drawing::record_text<R>>;

// The drawing module's classes: bare handles (KClass<kDrawingBitmap>);
// their results are new objects of that type in the shared registry.
inline constexpr char kDrawingBitmap[] = "System.Drawing.Bitmap";
inline constexpr char kDrawingImage[] = "System.Drawing.Image";
inline constexpr char kDrawingGraphicsPath[] = "System.Drawing.Drawing2D.GraphicsPath";
inline constexpr char kDrawingGraphics[] = "System.Drawing.Graphics";
inline constexpr char kDrawingPrinterSettings[] = "System.Drawing.Printing.PrinterSettings";
inline constexpr char kDrawingImageFormat[] = "System.Drawing.Imaging.ImageFormat";

// An enumeration of a sibling module (FontStyle, FileMode, FileAccess,
// SeekOrigin): its 32-bit value, logged as an int.
using KSiblingEnum = ScalarKind<int32_t, LogInt>;

// A result in a PyCollectionArg (streams, IEnumerable<T> and IList<T>
// results) of runtime type `Name`: a getter answers the object's child
// (made on the first read, kind 0, as for class results), a method a new
// object; either is made with managed storage: an empty memory stream when
// the name ends in "Stream", else an empty collection of stored elements
// (the kit's set_elements fills it). As an argument a VariantArg, logged;
// a setter or constructor keeps a handle (kind 0/1) or a Python object
// (kind 2/3), and the getter answers it (a Python object as kind 2).
template <const char* Name>
struct KCollectionOut {
  using arg = VariantArg*;
  using out_t = PyCollectionArg;
  static constexpr bool out = true;
  static constexpr const char* type = Name;
  static constexpr bool keeps_python = true;
  static constexpr ResultShape shape = ResultShape::Collection;
  static void log(ArgText& t, arg v) { t.variant(v); }
  static void store(Object&, const std::string&, arg) {}
};

// Runtime types of the collection results.
inline constexpr char kStreamResultName[] = "System.IO.MemoryStream";
inline constexpr char kEnumerableName[] = "System.Collections.Generic.List`1[System.Object]";
inline constexpr char kListName[] = "System.Collections.Generic.List`1[System.Object]";

}  // namespace velmor_standin::managed
