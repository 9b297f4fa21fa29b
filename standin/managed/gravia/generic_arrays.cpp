// The generic interop classes of the drawing assembly (the templates of
// generic_arrays.hpp over the drawing module's element kinds) and the kit's
// way to their arrays; the second half of the full arrays is in
// generic_arrays_b.cpp, so that neither unit grows large.
#include "generic.hpp"

#include <cstring>

#include "generic_arrays.hpp"

namespace velmor_standin::managed::gravia {
namespace {

struct HashType {
  const char* hash;
  const char* type;
};

constexpr HashType kTypes[] = {
    {"3D48B6B2", "System.Drawing.FontFamily[]"},
    {"FCB07591", "System.Single[]"},
    {"ADFCB9C9", "System.Drawing.Color[]"},
    {"2A1D6ECF", "System.Drawing.PointF[]"},
    {"A4A29720", "System.Int32[]"},
    {"91E140D8", "System.Drawing.Imaging.EncoderParameter[]"},
    {"0B12C88A", "System.Drawing.Imaging.ImageCodecInfo[]"},
    {"8A028265", "System.Byte[][]"},
    {"59F49626", "System.Guid[]"},
    {"8606C0B8", "System.Drawing.Imaging.PropertyItem[]"},
    {"37056592", "System.Drawing.RectangleF[]"},
    {"90ED2467", "System.Drawing.Region[]"},
    {"B0C6ACAA", "System.Drawing.Printing.PreviewPageInfo[]"},
    {"F25B175D", "System.Single[][]"},
    {"A2718E40", "System.Int16[]"},
    {"E7C32114", "System.Int64[]"},
    {"8D7E2A03", "System.Drawing.Imaging.ColorMap[]"},
    {"AC7C9D35", "System.Drawing.Printing.PaperSource[]"},
    {"64F1E5C1", "System.Drawing.Printing.PaperSize[]"},
    {"7758351C", "System.Drawing.Printing.PrinterResolution[]"},
    {"C678D6A4", "System.Drawing.CharacterRange[]"},
    {"D94E3781", "System.Drawing.Rectangle[]"},
    {"DC6A195F", "System.Drawing.Point[]"},
    {"CBE911FC", "System.String[]"},
};

VELMOR_SI_FULL(3D48B6B2, "System.Drawing.FontFamily", HandleElem)
VELMOR_SI_FULL(FCB07591, "System.Single", NumberElem<float>)
VELMOR_SI_FULL(ADFCB9C9, "System.Drawing.Color", RecordElem<8>)
VELMOR_SI_FULL(2A1D6ECF, "System.Drawing.PointF", RecordElem<16>)
VELMOR_SI_FULL(A4A29720, "System.Int32", NumberElem<int32_t>)
VELMOR_SI_FULL(91E140D8, "System.Drawing.Imaging.EncoderParameter", HandleElem)
VELMOR_SI_FULL(0B12C88A, "System.Drawing.Imaging.ImageCodecInfo", HandleElem)
#undef VELMOR_SI_FULL

VELMOR_SI_INPUT(F25B175D, "System.Single[][]")
VELMOR_SI_INPUT(A2718E40, "System.Int16[]")
VELMOR_SI_INPUT(E7C32114, "System.Int64[]")
VELMOR_SI_INPUT(8D7E2A03, "System.Drawing.Imaging.ColorMap[]")
VELMOR_SI_INPUT(AC7C9D35, "System.Drawing.Printing.PaperSource[]")
VELMOR_SI_INPUT(64F1E5C1, "System.Drawing.Printing.PaperSize[]")
VELMOR_SI_INPUT(7758351C, "System.Drawing.Printing.PrinterResolution[]")
VELMOR_SI_INPUT(C678D6A4, "System.Drawing.CharacterRange[]")
VELMOR_SI_INPUT(D94E3781, "System.Drawing.Rectangle[]")
VELMOR_SI_INPUT(DC6A195F, "System.Drawing.Point[]")
VELMOR_SI_INPUT(CBE911FC, "System.String[]")
#undef VELMOR_SI_INPUT

}  // namespace

const char* generic_array_type(std::string_view hash) {
  for (const HashType& row : kTypes)
    if (hash == row.hash) return row.type;
  return nullptr;
}

void* new_generic_array(std::string_view hash, std::vector<Value>&& values) {
  return new_generic_array_of(generic_array_type(hash), std::move(values));
}

}  // namespace velmor_standin::managed::gravia
