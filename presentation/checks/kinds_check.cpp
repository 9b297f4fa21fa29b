// Compile check of the presentation module's kinds that no described member
// uses yet: every kind's invoker is instantiated as an argument and as a
// result, so a broken kind fails the test build rather than the first type
// that names it. Built into the test build of the module only.

#include "py_revuza.h"

namespace {

using Size = PyShKCapsValue<ShlSizeObject, &wrpPyl_convcaps_py_to_clr_9AEB81BC_Size,
                            &wrpPyl_convcaps_clr_to_py_9AEB81BC_Size>;
using SizeF = PyShKCapsValue<ShlSizeFObject, &wrpPyl_convcaps_py_to_clr_3C9568BB_SizeF,
                             &wrpPyl_convcaps_clr_to_py_3C9568BB_SizeF>;
using PointF = PyShKCapsValue<ShlPointFObject, &wrpPyl_convcaps_py_to_clr_EDE1485C_PointF,
                              &wrpPyl_convcaps_clr_to_py_EDE1485C_PointF>;
using Color = PyShKCapsValue<ShlColorObject, &wrpPyl_convcaps_py_to_clr_52DA2AC5_Color,
                             &wrpPyl_convcaps_clr_to_py_52DA2AC5_Color>;
using RectangleF = PyShKCapsValue<ShlRectangleFObject, nullptr, &wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF>;
using Image = PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_38F75AAE_Image, &wrpPyl_convcaps_clr_to_py_38F75AAE_Image>;
using Path = PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_9FD5C346_GraphicsPath,
                            &wrpPyl_convcaps_clr_to_py_9FD5C346_GraphicsPath>;
using Printer = PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings, nullptr>;
using Format = PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_A73C31DF_ImageFormat, nullptr>;
using FontStyle = PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_9BAFC424_FontStyle>;
using FileMode = PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_54938D61_FileMode>;
using FileAccess = PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_8B64AC59_FileAccess>;
using SeekOrigin = PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_D5FD382E_SeekOrigin>;

}  // namespace

// Just the addresses of these two type objects are used, as template arguments. That takes a name
// with linkage and not a definition, so a declaration is enough to compile.
extern PyTypeObject wrpPygn_tyds_58A30D0C_IterableWrapper;
extern PyTypeObject wrpPygn_tyds_0A61B97E_IListWrapper;
// With C linkage the symbol carries no parameter types, so the linker would accept a definition
// with another signature. This declaration has to be kept equal to it by hand.
extern "C" VELMOR_API int wrpPygn_conv_py_to_clr_iterable_5CF41E59(PyObject* object, VariantArg* arg);

// The kind after the form is the result, the rest are arguments. Printer and Format have a null
// converter to Python, so they stand among the arguments and not as a result. An explicit
// instantiation compiles the struct's ordinary members even though nothing calls them.
template struct PyShSig<PyShForm::Instance, Size, Size, SizeF, PointF, Color, Image, Path, Printer, Format>;
// The enumeration kinds name a single converter, from Python, so they appear here as arguments and
// get no result line below.
template struct PyShSig<PyShForm::Instance, SizeF, FontStyle, FileMode, FileAccess, SeekOrigin>;
template struct PyShSig<PyShForm::Instance, PointF>;
template struct PyShSig<PyShForm::Instance, Color>;
// RectangleF has a null converter from Python, so the result is the one place it can take.
template struct PyShSig<PyShForm::Instance, RectangleF>;
template struct PyShSig<PyShForm::Instance, Image>;
// The Static form is instantiated here; the other lines use Instance.
template struct PyShSig<PyShForm::Static, Path, PyShKStream>;
// The enumerable kind is an argument here and the result in the next instantiation, so both
// directions are compiled.
template struct PyShSig<PyShForm::Instance, PyShKStream,
                        PyShKEnumerable<wrpPygn_conv_py_to_clr_iterable_5CF41E59, &wrpPygn_tyds_58A30D0C_IterableWrapper>>;
template struct PyShSig<PyShForm::Instance,
                        PyShKEnumerable<wrpPygn_conv_py_to_clr_iterable_5CF41E59, &wrpPygn_tyds_58A30D0C_IterableWrapper>>;
// With a null converter from Python this kind is tried as a result and not as an argument.
template struct PyShSig<PyShForm::Instance, PyShKEnumerable<nullptr, &wrpPygn_tyds_0A61B97E_IListWrapper>>;
template struct PyShSig<PyShForm::Instance, PyShKView<&wrpPye_tyds_idisposable>>;
template struct PyShSig<PyShForm::Instance, PyShKCollectionView<&wrpPye_tyds_icol>>;
