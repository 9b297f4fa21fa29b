// The closed generic types of the presentation module over the shared
// template: their element kinds and instances. The files
// wrpPygn_148E3D00_arrays.cpp and wrpPygn_148E3D00_enumerators.cpp hold
// their definitions.
#pragma once

#include "py_generic.h"
#include "wrpPygn_148E3D00_generic.h"

// Element converters of the wrapped interface element types (generated).
#define VELMOR_REVUZA_ELEMENT_INTERFACES(X)                                                   \
    X(89BF59C4, ISlideText) X(F95BA377, ITabEffectiveData) X(E68AD8A6, IMathElement)          \
    X(C04D8B34, IFontData) X(55BEBB2B, IPathSegment) X(2C45E9D3, IEffect)                     \
    X(357BCDC7, ICommentAuthor) X(5C2A5F3A, ISlide) X(6EB2F923, ICustomXmlPart)               \
    X(81BFC8B7, IRow) X(835530B8, ITextFrame) X(B8E55324, IComment) X(CC194CBC, IGeometryPath) \
    X(E4C79DD0, IShape) X(ED54E18C, IColumn) X(F232727D, IShapeElement) X(5448C7B7, IInkTrace) \
    X(4D2AD52A, IParagraph) X(CA1658AE, IPortion) X(F78B1F7A, IBehavior)                     \
    X(0AC72F9F, IHyperlinkContainer) X(48E65CEF, IBehaviorProperty) X(EA7D3F85, IChartDataPoint)  \
    X(47639125, IImageTransformOperation) \
    X(C5612705, IAudio) X(E5F61C88, ICell) X(B30B68B5, IColorOperation) X(0CA9D9CC, IControl) \
    X(15342546, IDigitalSignature) X(7F4F807F, IFillFormat) X(4A435461, IFillFormatEffectiveData) \
    X(6A9E662B, IFontFallBackRule) X(958C9D94, IFontSubstRule) X(4D352D42, IGradientStop) \
    X(887B35C2, IGradientStopEffectiveData) X(96D610B4, ILayoutSlide) X(C6C569FC, ILineFormat) \
    X(BB6A9597, ILineFormatEffectiveData) X(4878B41C, IMasterSlide) X(4C8F7DD7, IPPImage) \
    X(F21F1532, ISection) X(09F11A2A, ISummaryZoomSection) X(D44AA2D0, ITab) X(BADE4885, IVideo) \
    X(A2E4C705, IMotionCmdPath) X(DFB271BB, IPoint) X(E4F07F21, ISequence) \
    X(80D9FDF5, ITextAnimation) X(1E4D1727, IChartCategory) X(60FE4C87, IChartDataCell) \
    X(A8081910, IChartDataWorksheet) X(FDF26A52, IChartSeries) X(EA4ED2BF, IChartSeriesGroup) \
    X(C4803C7F, IDataLabel) X(6DA98F13, ITrendline) X(FB804BEA, IEffectEffectiveData) \
    X(2979BB02, IMathBlock) X(65FC84C2, ISmartArtNode) X(7A239863, ISmartArtShape) \
    X(5CAA6800, IEffectStyle) X(51753295, IEffectStyleEffectiveData) X(B6D28425, IExtraColorScheme) \
    X(4715E4D1, IVbaModule) X(9E2026B8, IVbaReference)

// Declares the pair of generated converters for one interface. X(5C2A5F3A, ISlide), for example,
// gives wrpPy_conv_py_to_clr_5C2A5F3A_ISlide and wrpPy_conv_clr_to_py_5C2A5F3A_ISlide. With C
// linkage the names reach the linker unmangled, so hash and name must match the generated
// definitions exactly; a misspelt one shows up as an unresolved symbol.
#define VELMOR_GN_DECLARE_INTERFACE(H, T)                                                    \
    extern "C" VELMOR_API int wrpPy_conv_py_to_clr_##H##_##T(PyObject* object, VariantArg* arg); \
    extern "C" VELMOR_API PyObject* wrpPy_conv_clr_to_py_##H##_##T(PyObjectOutArg* arg);
// An interface has to be in the list above before VELMOR_GN_IFC can name it further down, because
// that macro refers to the functions declared here.
VELMOR_REVUZA_ELEMENT_INTERFACES(VELMOR_GN_DECLARE_INTERFACE)
#undef VELMOR_GN_DECLARE_INTERFACE

// Converters of the class element types (generated).
extern "C" {
// The class converters work on a bare handle, not on a VariantArg or an object record. That is why
// their two element types go through HandleKind below and not through InterfaceKind.
VELMOR_API int wrpPy_conv_py_to_clr_58793995_FontSubstitutionInfo(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_58793995_FontSubstitutionInfo(void* handle);
VELMOR_API int wrpPy_conv_py_to_clr_AD460956_Shape(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_AD460956_Shape(void* handle);
}

namespace velmor_generic {

// Interface elements: the element interface's argument converter fills a
// VariantArg (the wrapper's kind and handle, a null handle for None); what
// the managed side gives back is an object record, wrapped by the
// interface's result converter (the registered type of the runtime class
// where that class implements the interface, else the interface).
template <PyObject* (*Read)(PyObjectOutArg*), int (*Given)(PyObject*, VariantArg*)>
struct InterfaceKind {
    using Holder = VariantArg;
    using In = VariantArg*;
    using Out = PyObjectOutArg;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t, PyObjectOutArg*)>;
    // The holder arrives as void* so that every kind offers the same signature; it must really
    // point to this kind's Holder, as the cast cannot check it. The converter's result is passed
    // back unchanged.
    static int given(PyObject* object, void* holder) { return Given(object, static_cast<VariantArg*>(holder)); }
    // Gives the address of the holder, not a copy, so the holder has to outlive the managed call
    // that receives it.
    static In in(Holder& holder) { return &holder; }
    static PyObject* read(Out& out, const char*) {
        // The record is moved to a local and the source emptied before the converter runs. The
        // handle then has one owner, and a later drop of the same record finds null and frees
        // nothing, even when the conversion failed.
        PyObjectOutArg taken = out;
        out = PyObjectOutArg{nullptr, 0};
        return Read(&taken);  // None for a null handle; releases it on failure
    }
    static void drop(Out& out) {
        // Meant for a record that was filled but not read. A null handle is skipped, and the reset
        // below makes a second drop harmless.
        if (out.handle != nullptr)
            ExchangeHost::get_instance().free_instance(out.handle);
        out = PyObjectOutArg{nullptr, 0};
    }
    // The element comes back through out; the int32_t that the managed function returns is not
    // looked at here.
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { fn(handle, index, &out); }
};

// Strings: a str lends its characters for the call (None leaves the preset,
// a null string); the managed side hands back the Python str it built.
struct StringHolder {
    // None does not touch these values, so they are exactly what the managed side receives for it.
    // Keeping them as a member initializer means that every new holder starts out as a null string
    // without any work by the caller.
    PyStringArg arg{-1, 0, nullptr};
};
// The argument side passes a record by pointer, while the result side is a finished Python object.
// Out is therefore an owned reference, with no managed handle to free.
struct StringKind {
    using Holder = StringHolder;
    using In = PyStringArg*;
    using Out = PyObject*;
    using NoCheck = PyShManagedFn<PyObject* (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        // The record borrows the characters of the str, so the str has to stay alive until the
        // managed call is over.
        return fn_conv_py_string_to_clr_string(object, &static_cast<StringHolder*>(holder)->arg);
    }
    static In in(Holder& holder) { return &holder.arg; }
    // Shares the bytes version because in both cases the result is already a Python object and
    // nothing is left to convert. The member name is passed on here, whereas the interface and
    // drawing kinds ignore it.
    static PyObject* read(Out& out, const char* member) { return BytesKind::read(out, member); }
    // Py_CLEAR copes with null and empties the variable before it gives up the reference, so a
    // repeated drop does nothing.
    static void drop(Out& out) { Py_CLEAR(out); }
    // A plain assignment: a reference still held in out would be lost, so out must be empty on
    // entry.
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

// Drawing values through the capsule entries the link check kept: only the
// drawing module's own value type converts, and every read builds a new one.
template <typename Record, PyShCapsuleConverter* Given, PyShCapsuleBuilder* Read>
struct KeptPayloadKind {
    using Holder = Record;
    using In = Record*;
    using Out = Record;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t, Record*)>;
    // Given is the address of the global pointer, not its value. The value is null at compile time
    // and is set by the link check during import, so it is fetched anew at each call. A call
    // before the link check would go through a null pointer.
    static int given(PyObject* object, void* holder) { return (*Given)(object, holder); }
    static In in(Holder& holder) { return &holder; }
    // Reads the record in place and leaves it as it was, since a plain value has no ownership to
    // move.
    static PyObject* read(Out& out, const char*) { return (*Read)(&out); }
    // The record holds the value itself and no handle, so there is nothing to release.
    static void drop(Out&) {}
    // The record is written through the pointer, and the returned int32_t is dropped as in
    // InterfaceKind.
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { fn(handle, index, &out); }
};

// Drawing objects through the kept capsule entries, as plain handles.
template <PyShCapsuleConverter* Given, PyShCapsuleBuilder* Read>
struct KeptHandleKind {
    using Holder = void*;
    using In = void*;
    using Out = void*;
    using NoCheck = PyShManagedFn<void* (*)(void*, int32_t)>;
    // Holder is itself a void*, so holder is the address of the handle, and the converter stores
    // the handle there.
    static int given(PyObject* object, void* holder) { return (*Given)(object, holder); }
    // Passes the handle by value, unlike the kinds above, which pass the address of their holder.
    static In in(Holder& holder) { return holder; }
    static PyObject* read(Out& out, const char*) {
        // Out is emptied before the builder is called, so that a later drop cannot free a handle
        // that was already handed on, whatever the builder returns.
        void* handle = out;
        out = nullptr;
        return (*Read)(handle);  // None for a null handle
    }
    static void drop(Out& out) {
        // Frees a handle that was received but never read; after read it is null and this is
        // skipped.
        if (out != nullptr)
            ExchangeHost::get_instance().free_instance(out);
        out = nullptr;
    }
    // The handle is the return value itself, so there is no separate status, and a null is stored
    // like any other result.
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

// Turns the parameters round: InterfaceKind wants the result converter first, while this alias
// takes the argument converter first, in the order in which the macro below names them. The two
// have different types, so a mix-up does not compile.
template <int (*Given)(PyObject*, VariantArg*), PyObject* (*Read)(PyObjectOutArg*)>
using Ifc = InterfaceKind<Read, Given>;
// The expansion has a comma that no parentheses enclose, and angle brackets do not shield it from
// the preprocessor. A macro that passes this text on to another one therefore has to take variable
// arguments.
#define VELMOR_GN_IFC(H, T) Ifc<wrpPy_conv_py_to_clr_##H##_##T, wrpPy_conv_clr_to_py_##H##_##T>

using PointFKind = KeptPayloadKind<ShlPointFObject, &wrpPyl_convcaps_py_to_clr_EDE1485C_PointF,
                                   &wrpPyl_convcaps_clr_to_py_EDE1485C_PointF>;
using BitmapKind = KeptHandleKind<&wrpPyl_convcaps_py_to_clr_0C548EAB_Bitmap, &wrpPyl_convcaps_clr_to_py_0C548EAB_Bitmap>;

// The first hash names the closed generic type, the hash inside VELMOR_GN_IFC its element
// interface: 89C90871 is the array whose elements are the ISlideText of 89BF59C4. The rows down to
// F4EF5B53 follow VELMOR_REVUZA_FULL_ARRAYS, and a new array needs an entry in both, plus a row in
// kRows to reach the Python module. Each hash is instantiated once: the input-only arrays
// 4D3484D7, CA80CAA3 and D72F2413 have their row among the enumerators, so a second one at the end
// would be a duplicate.
VELMOR_GN_INSTANCE(89C90871, VELMOR_GN_IFC(89BF59C4, ISlideText))
VELMOR_GN_INSTANCE(F9556718, VELMOR_GN_IFC(F95BA377, ITabEffectiveData))
VELMOR_GN_INSTANCE(FCB07591, SingleKind)
VELMOR_GN_INSTANCE_EX(2652F50E, 2, VELMOR_GN_IFC(E68AD8A6, IMathElement))
VELMOR_GN_INSTANCE(2A1D6ECF, PointFKind)
VELMOR_GN_INSTANCE(CBE911FC, StringKind)
VELMOR_GN_INSTANCE(8A028265, BytesKind)
VELMOR_GN_INSTANCE(C0C7FC3A, VELMOR_GN_IFC(C04D8B34, IFontData))
VELMOR_GN_INSTANCE(5568D16E, VELMOR_GN_IFC(55BEBB2B, IPathSegment))
VELMOR_GN_INSTANCE(0CD08794, VELMOR_GN_IFC(2C45E9D3, IEffect))
VELMOR_GN_INSTANCE(35C513C9, VELMOR_GN_IFC(357BCDC7, ICommentAuthor))
VELMOR_GN_INSTANCE_EX(5CF41E59, 2, VELMOR_GN_IFC(5C2A5F3A, ISlide))
VELMOR_GN_INSTANCE(6EFC3F25, VELMOR_GN_IFC(6EB2F923, ICustomXmlPart))
VELMOR_GN_INSTANCE(81E9BF8B, VELMOR_GN_IFC(81BFC8B7, IRow))
VELMOR_GN_INSTANCE(835FDF64, VELMOR_GN_IFC(835530B8, ITextFrame))
VELMOR_GN_INSTANCE(B84FC619, VELMOR_GN_IFC(B8E55324, IComment))
VELMOR_GN_INSTANCE(CCD332E7, VELMOR_GN_IFC(CC194CBC, IGeometryPath))
VELMOR_GN_INSTANCE(DB30973A, BitmapKind)
VELMOR_GN_INSTANCE(E4915DEF, VELMOR_GN_IFC(E4C79DD0, IShape))
VELMOR_GN_INSTANCE(ED2ECF23, VELMOR_GN_IFC(ED54E18C, IColumn))
VELMOR_GN_INSTANCE(F2EC58A8, VELMOR_GN_IFC(F232727D, IShapeElement))
VELMOR_GN_INSTANCE(F4EF5B53, VELMOR_GN_IFC(5448C7B7, IInkTrace))
VELMOR_GN_LIST_INSTANCE(0A61B97E, VELMOR_GN_IFC(0AC72F9F, IHyperlinkContainer))
// The lists and collections whose functions the generated collection types name.
VELMOR_GN_FUNCTIONS_INSTANCE(686AC273, VELMOR_GN_IFC(48E65CEF, IBehaviorProperty))
VELMOR_GN_FUNCTIONS_INSTANCE(8A02FF04, VELMOR_GN_IFC(EA7D3F85, IChartDataPoint))
VELMOR_GN_FUNCTIONS_INSTANCE(E74219A4, VELMOR_GN_IFC(47639125, IImageTransformOperation))
// The enumerables and enumerators without an array or list type.
VELMOR_GN_ENUMERABLE_INSTANCE(58A30D0C, HandleKind<wrpPy_conv_clr_to_py_58793995_FontSubstitutionInfo, wrpPy_conv_py_to_clr_58793995_FontSubstitutionInfo>)
VELMOR_GN_ITER_INSTANCE(C52BE723, 1, VELMOR_GN_IFC(C5612705, IAudio))
VELMOR_GN_ITER_INSTANCE(E5308196, 1, VELMOR_GN_IFC(E5F61C88, ICell))
VELMOR_GN_ITER_INSTANCE(B365804E, 1, VELMOR_GN_IFC(B30B68B5, IColorOperation))
VELMOR_GN_ITER_INSTANCE(0C134CC2, 1, VELMOR_GN_IFC(0CA9D9CC, IControl))
VELMOR_GN_ITER_INSTANCE(152EE9E6, 1, VELMOR_GN_IFC(15342546, IDigitalSignature))
VELMOR_GN_ITER_INSTANCE(7F690FD2, 1, VELMOR_GN_IFC(7F4F807F, IFillFormat))
VELMOR_GN_ITER_INSTANCE(4AAD4358, 1, VELMOR_GN_IFC(4A435461, IFillFormatEffectiveData))
VELMOR_GN_ITER_INSTANCE(6A982ACC, 1, VELMOR_GN_IFC(6A9E662B, IFontFallBackRule))
VELMOR_GN_ITER_INSTANCE(95D6E395, 1, VELMOR_GN_IFC(958C9D94, IFontSubstRule))
VELMOR_GN_ITER_INSTANCE(4DEF136D, 1, VELMOR_GN_IFC(4D352D42, IGradientStop))
VELMOR_GN_ITER_INSTANCE(8885314B, 1, VELMOR_GN_IFC(887B35C2, IGradientStopEffectiveData))
VELMOR_GN_ITER_INSTANCE(968026F7, 1, VELMOR_GN_IFC(96D610B4, ILayoutSlide))
VELMOR_GN_ITER_INSTANCE(C6DFF84E, 1, VELMOR_GN_IFC(C6C569FC, ILineFormat))
VELMOR_GN_ITER_INSTANCE(BBD4848E, 1, VELMOR_GN_IFC(BB6A9597, ILineFormatEffectiveData))
VELMOR_GN_ITER_INSTANCE(4822CA5F, 1, VELMOR_GN_IFC(4878B41C, IMasterSlide))
VELMOR_GN_ITER_INSTANCE(4CF9EFCC, 1, VELMOR_GN_IFC(4C8F7DD7, IPPImage))
VELMOR_GN_ITER_INSTANCE(4D3484D7, 1, VELMOR_GN_IFC(4D2AD52A, IParagraph))
VELMOR_GN_ITER_INSTANCE(CA80CAA3, 1, VELMOR_GN_IFC(CA1658AE, IPortion))
VELMOR_GN_ITER_INSTANCE(F2898727, 1, VELMOR_GN_IFC(F21F1532, ISection))
VELMOR_GN_ITER_INSTANCE(098BA409, 1, VELMOR_GN_IFC(09F11A2A, ISummaryZoomSection))
VELMOR_GN_ITER_INSTANCE(D47499A4, 1, VELMOR_GN_IFC(D44AA2D0, ITab))
VELMOR_GN_ITER_INSTANCE(BAA808A4, 1, VELMOR_GN_IFC(BADE4885, IVideo))
VELMOR_GN_ENUMERABLE_INSTANCE(AD806D64, HandleKind<wrpPy_conv_clr_to_py_AD460956_Shape, wrpPy_conv_py_to_clr_AD460956_Shape>)
VELMOR_GN_ITER_INSTANCE(D72F2413, 1, VELMOR_GN_IFC(F78B1F7A, IBehavior))
VELMOR_GN_ITER_INSTANCE(C2EBD71C, 1, VELMOR_GN_IFC(A2E4C705, IMotionCmdPath))
VELMOR_GN_ITER_INSTANCE(FF549F02, 1, VELMOR_GN_IFC(DFB271BB, IPoint))
VELMOR_GN_ITER_INSTANCE(C47C3DE4, 1, VELMOR_GN_IFC(E4F07F21, ISequence))
VELMOR_GN_ITER_INSTANCE(E03D0B90, 1, VELMOR_GN_IFC(80D9FDF5, ITextAnimation))
VELMOR_GN_ITER_INSTANCE(BEDF813C, 1, VELMOR_GN_IFC(1E4D1727, IChartCategory))
VELMOR_GN_ITER_INSTANCE(C090B159, 1, VELMOR_GN_IFC(60FE4C87, IChartDataCell))
VELMOR_GN_ITER_INSTANCE(482BE3D4, 1, VELMOR_GN_IFC(A8081910, IChartDataWorksheet))
VELMOR_GN_ITER_INSTANCE(9DADA0C8, 1, VELMOR_GN_IFC(FDF26A52, IChartSeries))
VELMOR_GN_ITER_INSTANCE(0A5049F0, 1, VELMOR_GN_IFC(EA4ED2BF, IChartSeriesGroup))
VELMOR_GN_ITER_INSTANCE(E4FD3744, 1, VELMOR_GN_IFC(C4803C7F, IDataLabel))
VELMOR_GN_ITER_INSTANCE(4D237AEE, 1, VELMOR_GN_IFC(6DA98F13, ITrendline))
VELMOR_GN_ITER_INSTANCE(9BC33311, 1, VELMOR_GN_IFC(FB804BEA, IEffectEffectiveData))
VELMOR_GN_ITER_INSTANCE(6910A274, 1, VELMOR_GN_IFC(2979BB02, IMathBlock))
VELMOR_GN_ITER_INSTANCE(2567C2BF, 1, VELMOR_GN_IFC(65FC84C2, ISmartArtNode))
VELMOR_GN_ITER_INSTANCE(BA584A3C, 1, VELMOR_GN_IFC(7A239863, ISmartArtShape))
VELMOR_GN_ITER_INSTANCE(BC17E3CD, 1, VELMOR_GN_IFC(5CAA6800, IEffectStyle))
VELMOR_GN_ITER_INSTANCE(718968CC, 1, VELMOR_GN_IFC(51753295, IEffectStyleEffectiveData))
VELMOR_GN_ITER_INSTANCE(168ABCE3, 1, VELMOR_GN_IFC(B6D28425, IExtraColorScheme))
VELMOR_GN_ITER_INSTANCE(275C4254, 1, VELMOR_GN_IFC(4715E4D1, IVbaModule))
VELMOR_GN_ITER_INSTANCE(BEC351F5, 1, VELMOR_GN_IFC(9E2026B8, IVbaReference))
#undef VELMOR_GN_IFC

// The input-only arrays without an enumerable of their element type (the
// others share the enumerable's traits above).
VELMOR_GN_INPUT_INSTANCE(A6D8D2A5)
VELMOR_GN_INPUT_INSTANCE(1BA766B5)
VELMOR_GN_INPUT_INSTANCE(A4A29720)

}  // namespace velmor_generic
