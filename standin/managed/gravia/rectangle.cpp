// WrpNs_System.WrpNs_Drawing.WrpCs_Rectangl_D94E3781 (Rectangle) and
// ..._WrpCs_Rectangl_37056592 (RectangleF; its scalars are 32-bit floats).
#include <algorithm>

#include "value_types.hpp"

namespace velmor_standin::managed::gravia {
namespace {

constexpr ValueClass kRect{"WrpNs_System.WrpNs_Drawing.WrpCs_Rectangl_D94E3781",
                           "System.Drawing.Rectangle"};
constexpr ValueClass kRectF{"WrpNs_System.WrpNs_Drawing.WrpCs_Rectangl_37056592",
                            "System.Drawing.RectangleF"};

template <class R> struct Kind;
template <> struct Kind<Rectangle> {
  using P = Point; using S = Size; using Scalar = int32_t;
  static constexpr const ValueClass& c = kRect;
  static bool empty(const Rectangle& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }
};
template <> struct Kind<RectangleF> {
  using P = PointF; using S = SizeF; using Scalar = float;
  static constexpr const ValueClass& c = kRectF;
  static bool empty(const RectangleF& r) { return r.width <= 0 || r.height <= 0; }
};

template <class R>
bool log(const char* member, ArgText args) {
  return enter(Kind<R>::c.cls, member, args);
}
template <class V>
ArgText& rec(ArgText& a, const V* v) { return a.text(record_text(v)); }

template <class R, class T>
bool inside(const R& r, T x, T y) {
  return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height;
}
template <class R>
R intersection(const R& a, const R& b) {
  auto x1 = std::max(a.x, b.x), x2 = std::min(a.x + a.width, b.x + b.width);
  auto y1 = std::max(a.y, b.y), y2 = std::min(a.y + a.height, b.y + b.height);
  if (x2 >= x1 && y2 >= y1) return R{x1, y1, x2 - x1, y2 - y1};
  return R{};
}
template <class R, class T>
void inflate(R& r, T w, T h) {
  r.x -= w; r.y -= h; r.width += 2 * w; r.height += 2 * h;
}

template <class R> int32_t Contains0(const R* s, typename Kind<R>::Scalar x, typename Kind<R>::Scalar y) {
  ArgText a; if (log<R>("call_000_Contains", rec(a, s).real(x).real(y))) return 0;
  return inside(*s, x, y);
}
template <class R> int32_t Contains1(const R* s, const typename Kind<R>::P* p) {
  ArgText a; if (log<R>("call_001_Contains", rec(rec(a, s), p))) return 0;
  return inside(*s, p->x, p->y);
}
template <class R> int32_t Contains2(const R* s, const R* r) {
  ArgText a; if (log<R>("call_002_Contains", rec(rec(a, s), r))) return 0;
  return s->x <= r->x && r->x + r->width <= s->x + s->width && s->y <= r->y &&
         r->y + r->height <= s->y + s->height;
}
template <class R> void Inflate0(R* s, typename Kind<R>::Scalar w, typename Kind<R>::Scalar h) {
  ArgText a; if (log<R>("call_000_Inflate", rec(a, s).real(w).real(h))) return;
  inflate(*s, w, h);
}
template <class R> void Inflate1(R* s, const typename Kind<R>::S* size) {
  ArgText a; if (log<R>("call_001_Inflate", rec(rec(a, s), size))) return;
  inflate(*s, size->width, size->height);
}
template <class R> void Inflate2(const R* r, typename Kind<R>::Scalar x, typename Kind<R>::Scalar y, R* out) {
  ArgText a; if (log<R>("call_002_Inflate", rec(a, r).real(x).real(y).pointer(out))) return;
  *out = *r;
  inflate(*out, x, y);
}
template <class R> void Intersect0(R* s, const R* r) {
  ArgText a; if (log<R>("call_000_Intersect", rec(rec(a, s), r))) return;
  *s = intersection(*s, *r);
}
template <class R> void Intersect1(const R* x, const R* y, R* out) {
  ArgText a; if (log<R>("call_001_Intersect", rec(rec(a, x), y).pointer(out))) return;
  *out = intersection(*x, *y);
}
template <class R> void Offset0(R* s, const typename Kind<R>::P* p) {
  ArgText a; if (log<R>("call_000_Offset", rec(rec(a, s), p))) return;
  s->x += p->x; s->y += p->y;
}
template <class R> void Offset1(R* s, typename Kind<R>::Scalar x, typename Kind<R>::Scalar y) {
  ArgText a; if (log<R>("call_001_Offset", rec(a, s).real(x).real(y))) return;
  s->x += x; s->y += y;
}
template <class R> void FromLTRB(typename Kind<R>::Scalar l, typename Kind<R>::Scalar t,
                                 typename Kind<R>::Scalar r, typename Kind<R>::Scalar b, R* out) {
  if (log<R>("call_000_FromLTRB", ArgText().real(l).real(t).real(r).real(b).pointer(out))) return;
  *out = R{l, t, r - l, b - t};
}
template <class R> int32_t IntersectsWith(const R* s, const R* r) {
  ArgText a; if (log<R>("call_000_IntersectsWith", rec(rec(a, s), r))) return 0;
  return r->x < s->x + s->width && s->x < r->x + r->width && r->y < s->y + s->height &&
         s->y < r->y + r->height;
}
template <class R> void Union(const R* x, const R* y, R* out) {
  ArgText a; if (log<R>("call_000_Union", rec(rec(a, x), y).pointer(out))) return;
  auto x1 = std::min(x->x, y->x), x2 = std::max(x->x + x->width, y->x + y->width);
  auto y1 = std::min(x->y, y->y), y2 = std::max(x->y + x->height, y->y + y->height);
  *out = R{x1, y1, x2 - x1, y2 - y1};
}
template <class R> int32_t IsEmpty(const R* s) {
  ArgText a; if (log<R>("get_IsEmpty", rec(a, s))) return 0;
  return Kind<R>::empty(*s);
}
template <int32_t (*Fn)(double)>
void Rounding(const RectangleF* v, Rectangle* out, const char* member) {
  ArgText a; if (log<Rectangle>(member, rec(a, v).pointer(out))) return;
  *out = {Fn(v->x), Fn(v->y), Fn(v->width), Fn(v->height)};
}
void Ceiling(const RectangleF* v, Rectangle* o) { Rounding<ceiling>(v, o, "call_000_Ceiling"); }
void Truncate(const RectangleF* v, Rectangle* o) { Rounding<truncate>(v, o, "call_000_Truncate"); }
void Round(const RectangleF* v, Rectangle* o) { Rounding<round_even>(v, o, "call_000_Round"); }

#define VELMOR_RECT_ROWS(C, R)                                             \
  {C.cls, "call_000_Contains", member_fn(&Contains0<R>)},                  \
  {C.cls, "call_001_Contains", member_fn(&Contains1<R>)},                  \
  {C.cls, "call_002_Contains", member_fn(&Contains2<R>)},                  \
  {C.cls, "call_000_Inflate", member_fn(&Inflate0<R>)},                    \
  {C.cls, "call_001_Inflate", member_fn(&Inflate1<R>)},                    \
  {C.cls, "call_002_Inflate", member_fn(&Inflate2<R>)},                    \
  {C.cls, "call_000_Intersect", member_fn(&Intersect0<R>)},                \
  {C.cls, "call_001_Intersect", member_fn(&Intersect1<R>)},                \
  {C.cls, "call_000_Offset", member_fn(&Offset0<R>)},                      \
  {C.cls, "call_001_Offset", member_fn(&Offset1<R>)},                      \
  {C.cls, "call_000_FromLTRB", member_fn(&FromLTRB<R>)},                   \
  {C.cls, "call_000_IntersectsWith", member_fn(&IntersectsWith<R>)},       \
  {C.cls, "call_000_Union", member_fn(&Union<R>)},                         \
  {C.cls, "get_IsEmpty", member_fn(&IsEmpty<R>)}

const MemberRow rect_rows[] = {
    VELMOR_RECT_ROWS(kRect, Rectangle),
    {kRect.cls, "call_000_Ceiling", member_fn(&Ceiling)},
    {kRect.cls, "call_000_Truncate", member_fn(&Truncate)},
    {kRect.cls, "call_000_Round", member_fn(&Round)},
};
const MemberRegistrar rect_registrar(rect_rows);
const MemberRegistrar rect_btp(btp_rows<Rectangle, kRect>(), kBtpCount - 1);

const MemberRow rect_f_rows[] = {VELMOR_RECT_ROWS(kRectF, RectangleF)};
const MemberRegistrar rect_f_registrar(rect_f_rows);
const MemberRegistrar rect_f_btp(btp_rows<RectangleF, kRectF>(), kBtpCount - 1);

}  // namespace
}  // namespace velmor_standin::managed::gravia
