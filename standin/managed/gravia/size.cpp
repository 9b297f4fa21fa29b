// WrpNs_System.WrpNs_Drawing.WrpCs_Size_CD3898A9 and ..._WrpCs_SizeF_036F772D.
#include "value_types.hpp"

namespace velmor_standin::managed::gravia {
namespace {

constexpr ValueClass kSize{"WrpNs_System.WrpNs_Drawing.WrpCs_Size_CD3898A9", "System.Drawing.Size"};
constexpr ValueClass kSizeF{"WrpNs_System.WrpNs_Drawing.WrpCs_SizeF_036F772D",
                            "System.Drawing.SizeF"};

template <class S, int Sign>
void Sum(const ValueClass& c, const S* a, const S* b, S* out, const char* member) {
  if (enter(c.cls, member, ArgText().text(record_text(a)).text(record_text(b)).pointer(out))) return;
  *out = {a->width + Sign * b->width, a->height + Sign * b->height};
}
void Add(const Size* a, const Size* b, Size* o) { Sum<Size, 1>(kSize, a, b, o, "call_000_Add"); }
void Subtract(const Size* a, const Size* b, Size* o) { Sum<Size, -1>(kSize, a, b, o, "call_000_Subtract"); }
void AddF(const SizeF* a, const SizeF* b, SizeF* o) { Sum<SizeF, 1>(kSizeF, a, b, o, "call_000_Add"); }
void SubtractF(const SizeF* a, const SizeF* b, SizeF* o) {
  Sum<SizeF, -1>(kSizeF, a, b, o, "call_000_Subtract");
}
template <int32_t (*Fn)(double)>
void Rounding(const SizeF* value, Size* out, const char* member) {
  if (enter(kSize.cls, member, ArgText().text(record_text(value)).pointer(out))) return;
  *out = {Fn(value->width), Fn(value->height)};
}
void Ceiling(const SizeF* v, Size* out) { Rounding<ceiling>(v, out, "call_000_Ceiling"); }
void Truncate(const SizeF* v, Size* out) { Rounding<truncate>(v, out, "call_000_Truncate"); }
void Round(const SizeF* v, Size* out) { Rounding<round_even>(v, out, "call_000_Round"); }
void ToPointF(const SizeF* self, PointF* out) {
  if (enter(kSizeF.cls, "call_000_ToPointF", ArgText().text(record_text(self)).pointer(out))) return;
  *out = {self->width, self->height};
}
void ToSize(const SizeF* self, Size* out) {
  if (enter(kSizeF.cls, "call_000_ToSize", ArgText().text(record_text(self)).pointer(out))) return;
  *out = {truncate(self->width), truncate(self->height)};
}

const MemberRow size_rows[] = {
    {kSize.cls, "call_000_Add", member_fn(&Add)},
    {kSize.cls, "call_000_Ceiling", member_fn(&Ceiling)},
    {kSize.cls, "call_000_Subtract", member_fn(&Subtract)},
    {kSize.cls, "call_000_Truncate", member_fn(&Truncate)},
    {kSize.cls, "call_000_Round", member_fn(&Round)},
    {kSize.cls, "get_IsEmpty", member_fn(&all_fields_zero<Size, kSize>)},
};
const MemberRegistrar size_registrar(size_rows);
const MemberRegistrar size_btp(btp_rows<Size, kSize>(), kBtpCount);

const MemberRow size_f_rows[] = {
    {kSizeF.cls, "call_000_Add", member_fn(&AddF)},
    {kSizeF.cls, "call_000_Subtract", member_fn(&SubtractF)},
    {kSizeF.cls, "call_000_ToPointF", member_fn(&ToPointF)},
    {kSizeF.cls, "call_000_ToSize", member_fn(&ToSize)},
    {kSizeF.cls, "get_IsEmpty", member_fn(&all_fields_zero<SizeF, kSizeF>)},
};
const MemberRegistrar size_f_registrar(size_f_rows);
const MemberRegistrar size_f_btp(btp_rows<SizeF, kSizeF>(), kBtpCount);

}  // namespace
}  // namespace velmor_standin::managed::gravia
