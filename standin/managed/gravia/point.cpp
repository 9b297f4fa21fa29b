// WrpNs_System.WrpNs_Drawing.WrpCs_Point_DC6A195F and ..._WrpCs_PointF_2A1D6ECF.
#include "value_types.hpp"

namespace velmor_standin::managed::gravia {
namespace {

constexpr ValueClass kPoint{"WrpNs_System.WrpNs_Drawing.WrpCs_Point_DC6A195F",
                            "System.Drawing.Point"};
constexpr ValueClass kPointF{"WrpNs_System.WrpNs_Drawing.WrpCs_PointF_2A1D6ECF",
                             "System.Drawing.PointF"};

// ---- Point ----

void Offset0(Point* self, int32_t dx, int32_t dy) {
  if (enter(kPoint.cls, "call_000_Offset", ArgText().text(record_text(self)).integer(dx).integer(dy)))
    return;
  self->x += dx;
  self->y += dy;
}
void Offset1(Point* self, const Point* p) {
  if (enter(kPoint.cls, "call_001_Offset", ArgText().text(record_text(self)).text(record_text(p))))
    return;
  self->x += p->x;
  self->y += p->y;
}
void Add(const Point* pt, const Size* sz, Point* out) {
  if (enter(kPoint.cls, "call_000_Add", ArgText().text(record_text(pt)).text(record_text(sz)).pointer(out)))
    return;
  *out = {pt->x + sz->width, pt->y + sz->height};
}
void Subtract(const Point* pt, const Size* sz, Point* out) {
  if (enter(kPoint.cls, "call_000_Subtract", ArgText().text(record_text(pt)).text(record_text(sz)).pointer(out)))
    return;
  *out = {pt->x - sz->width, pt->y - sz->height};
}
template <int32_t (*Fn)(double)>
void Rounding(const PointF* value, Point* out, const char* member) {
  if (enter(kPoint.cls, member, ArgText().text(record_text(value)).pointer(out))) return;
  *out = {Fn(value->x), Fn(value->y)};
}
void Ceiling(const PointF* v, Point* out) { Rounding<ceiling>(v, out, "call_000_Ceiling"); }
void Truncate(const PointF* v, Point* out) { Rounding<truncate>(v, out, "call_000_Truncate"); }
void Round(const PointF* v, Point* out) { Rounding<round_even>(v, out, "call_000_Round"); }

const MemberRow point_rows[] = {
    {kPoint.cls, "call_000_Offset", member_fn(&Offset0)},
    {kPoint.cls, "call_001_Offset", member_fn(&Offset1)},
    {kPoint.cls, "call_000_Add", member_fn(&Add)},
    {kPoint.cls, "call_000_Subtract", member_fn(&Subtract)},
    {kPoint.cls, "call_000_Ceiling", member_fn(&Ceiling)},
    {kPoint.cls, "call_000_Truncate", member_fn(&Truncate)},
    {kPoint.cls, "call_000_Round", member_fn(&Round)},
    {kPoint.cls, "get_IsEmpty", member_fn(&all_fields_zero<Point, kPoint>)},
};
const MemberRegistrar point_registrar(point_rows);
const MemberRegistrar point_btp(btp_rows<Point, kPoint>(), kBtpCount);

// ---- PointF ----

template <class S, int Sign>
void AddF(const PointF* pt, const S* sz, PointF* out, const char* member) {
  if (enter(kPointF.cls, member, ArgText().text(record_text(pt)).text(record_text(sz)).pointer(out)))
    return;
  *out = {pt->x + Sign * static_cast<double>(sz->width), pt->y + Sign * static_cast<double>(sz->height)};
}
void Add0F(const PointF* p, const Size* s, PointF* o) { AddF<Size, 1>(p, s, o, "call_000_Add"); }
void Add1F(const PointF* p, const SizeF* s, PointF* o) { AddF<SizeF, 1>(p, s, o, "call_001_Add"); }
void Sub0F(const PointF* p, const Size* s, PointF* o) { AddF<Size, -1>(p, s, o, "call_000_Subtract"); }
void Sub1F(const PointF* p, const SizeF* s, PointF* o) { AddF<SizeF, -1>(p, s, o, "call_001_Subtract"); }

const MemberRow point_f_rows[] = {
    {kPointF.cls, "call_000_Add", member_fn(&Add0F)},
    {kPointF.cls, "call_001_Add", member_fn(&Add1F)},
    {kPointF.cls, "call_000_Subtract", member_fn(&Sub0F)},
    {kPointF.cls, "call_001_Subtract", member_fn(&Sub1F)},
    {kPointF.cls, "get_IsEmpty", member_fn(&all_fields_zero<PointF, kPointF>)},
};
const MemberRegistrar point_f_registrar(point_f_rows);
const MemberRegistrar point_f_btp(btp_rows<PointF, kPointF>(), kBtpCount - 1);  // no btp_CastFrom

}  // namespace
}  // namespace velmor_standin::managed::gravia
