// velmor.gravia.Color: construction, equality, the components, the managed
// questions, the factories and the 141 named colours.
#include <array>
#include <string>

#include "py_genesis_conv.h"
#include "py_gravia.h"

// Exposes a managed colour structure to Python as a value type whose payload sits inside the
// Python object. Factories and questions take a slot from the bound host object, call it with a
// payload pointer and wrap what comes back, while the initializer, equality and the four component
// reads use the payload alone. The named colours share one index: a position in the name list is
// also the position of the host slot, the descriptor row and the getter's closure. The type must
// be filled, then readied, before the named colours are installed in its dictionary.
PyTypeObject wrpPye_tyds_FFFFFFFF_Color;

// The converters of the enumeration KnownColor (the root module's).
extern "C" VELMOR_API int wrpPy_conv_py_to_clr_81A77EE0_KnownColor(PyObject* object, int32_t* value);
extern "C" VELMOR_API PyObject* wrpPy_conv_clr_to_py_81A77EE0_KnownColor(int32_t value);

namespace {

// The named colours in install order (also the bind order of their
// getsa_<Name> members).
constexpr const char* kNamedColors[] = {
    "Transparent", "AliceBlue", "AntiqueWhite", "Aqua", "Aquamarine", "Azure", "Beige", "Bisque",
    "Black", "BlanchedAlmond", "Blue", "BlueViolet", "Brown", "BurlyWood", "CadetBlue",
    "Chartreuse", "Chocolate", "Coral", "CornflowerBlue", "Cornsilk", "Crimson", "Cyan",
    "DarkBlue", "DarkCyan", "DarkGoldenrod", "DarkGray", "DarkGreen", "DarkKhaki", "DarkMagenta",
    "DarkOliveGreen", "DarkOrange", "DarkOrchid", "DarkRed", "DarkSalmon", "DarkSeaGreen",
    "DarkSlateBlue", "DarkSlateGray", "DarkTurquoise", "DarkViolet", "DeepPink", "DeepSkyBlue",
    "DimGray", "DodgerBlue", "Firebrick", "FloralWhite", "ForestGreen", "Fuchsia", "Gainsboro",
    "GhostWhite", "Gold", "Goldenrod", "Gray", "Green", "GreenYellow", "Honeydew", "HotPink",
    "IndianRed", "Indigo", "Ivory", "Khaki", "Lavender", "LavenderBlush", "LawnGreen",
    "LemonChiffon", "LightBlue", "LightCoral", "LightCyan", "LightGoldenrodYellow", "LightGreen",
    "LightGray", "LightPink", "LightSalmon", "LightSeaGreen", "LightSkyBlue", "LightSlateGray",
    "LightSteelBlue", "LightYellow", "Lime", "LimeGreen", "Linen", "Magenta", "Maroon",
    "MediumAquamarine", "MediumBlue", "MediumOrchid", "MediumPurple", "MediumSeaGreen",
    "MediumSlateBlue", "MediumSpringGreen", "MediumTurquoise", "MediumVioletRed", "MidnightBlue",
    "MintCream", "MistyRose", "Moccasin", "NavajoWhite", "Navy", "OldLace", "Olive", "OliveDrab",
    "Orange", "OrangeRed", "Orchid", "PaleGoldenrod", "PaleGreen", "PaleTurquoise",
    "PaleVioletRed", "PapayaWhip", "PeachPuff", "Peru", "Pink", "Plum", "PowderBlue", "Purple",
    "Red", "RosyBrown", "RoyalBlue", "SaddleBrown", "Salmon", "SandyBrown", "SeaGreen",
    "SeaShell", "Sienna", "Silver", "SkyBlue", "SlateBlue", "SlateGray", "Snow", "SpringGreen",
    "SteelBlue", "Tan", "Teal", "Thistle", "Tomato", "Turquoise", "Violet", "Wheat", "White",
    "WhiteSmoke", "Yellow", "YellowGreen"};
// Sizes the slot, slot-name and descriptor arrays as well, so they all follow the list.
constexpr size_t kNamedColorCount = sizeof kNamedColors / sizeof kNamedColors[0];
// Catches a lost comma, which would join two neighbouring literals into one name, drop the count
// to 140 and shift every later index.
static_assert(kNamedColorCount == 141, "the named colours");

// "AliceBlue" -> "alice_blue": an underscore before a capital that follows a
// lower-case letter, then everything in lower case.
std::string snake_case(const char* name) {
    // Worked case: "LightGoldenrodYellow" gets an underscore before 'G' (after 't') and before 'Y'
    // (after 'd'), giving "light_goldenrod_yellow".
    std::string out;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            // The first test keeps c[-1] from reading before the string. The look back is at the
            // source name, not at the lowered output, so a run of capitals would stay together:
            // "ABc" gives "abc".
            if (c != name && c[-1] >= 'a' && c[-1] <= 'z')
                out += '_';
            out += static_cast<char>(*c - 'A' + 'a');
        } else {
            out += *c;
        }
    }
    return out;
}

using ColorOut = void (*)(ShlColorObject*);

// Holds one function pointer per managed member, each null until bound. The base class is given
// the addresses of these fields, so a name and its field must agree in signature.
class PyHost_cs_52DA2AC5_Color : public PyHostBase {
public:
    // Builds two parallel lists, member names and slot addresses. Entry i of one belongs to entry
    // i of the other, so an insertion or a reorder has to be made in both.
    PyHost_cs_52DA2AC5_Color() : PyHostBase(kClass) {
        std::vector<const char*> members = {
            "call_000_FromArgb",       "call_001_FromArgb",     "call_002_FromArgb",
            "call_003_FromArgb",       "call_000_FromKnownColor", "call_000_FromName",
            "call_000_GetBrightness",  "call_000_GetHue",       "call_000_GetSaturation",
            "call_000_ToArgb",         "call_000_ToKnownColor", "get_IsKnownColor",
            "get_IsEmpty",             "get_IsNamedColor",      "get_IsSystemColor",
            "get_Name"};
        std::vector<void*> slots = {
            &call_000_FromArgb,      &call_001_FromArgb,     &call_002_FromArgb,
            &call_003_FromArgb,      &call_000_FromKnownColor, &call_000_FromName,
            &call_000_GetBrightness, &call_000_GetHue,       &call_000_GetSaturation,
            &call_000_ToArgb,        &call_000_ToKnownColor, &get_IsKnownColor,
            &get_IsEmpty,            &get_IsNamedColor,      &get_IsSystemColor,
            &get_Name};
        for (size_t i = 0; i < kNamedColorCount; ++i) {
            // The list holds raw character pointers, so the joined string needs an owner that
            // outlives the loop. A temporary would be gone before bind reads it.
            getsa_names_[i] = std::string("getsa_") + kNamedColors[i];
            members.push_back(getsa_names_[i].c_str());
            slots.push_back(&getsa[i]);
        }
        // Both macros have to expand to the same number of entries in the same order, because they
        // are appended to the parallel lists.
        const char* const btp[] = {VELMOR_BTP_MEMBERS};
        void* const btp_slots[] = {VELMOR_BTP_SLOTS(casts)};
        members.insert(members.end(), std::begin(btp), std::end(btp));
        slots.insert(slots.end(), std::begin(btp_slots), std::end(btp_slots));
        // Only one count is passed, taken from the names. A shorter slot list would be read past
        // its end.
        bind(members.data(), slots.data(), members.size());
    }
    // Slots that yield a colour return nothing and write it through the last parameter. The
    // numbers 000 to 003 tell the overloads apart and match the attempts in from_argb.
    void (*call_000_FromArgb)(int32_t argb, ShlColorObject* out) = nullptr;
    void (*call_001_FromArgb)(int32_t a, int32_t r, int32_t g, int32_t b,
                              ShlColorObject* out) = nullptr;
    void (*call_002_FromArgb)(int32_t a, const ShlColorObject* base, ShlColorObject* out) = nullptr;
    void (*call_003_FromArgb)(int32_t r, int32_t g, int32_t b, ShlColorObject* out) = nullptr;
    void (*call_000_FromKnownColor)(int32_t color, ShlColorObject* out) = nullptr;
    void (*call_000_FromName)(PyStringArg* name, ShlColorObject* out) = nullptr;
    float (*call_000_GetBrightness)(const ShlColorObject*) = nullptr;
    float (*call_000_GetHue)(const ShlColorObject*) = nullptr;
    float (*call_000_GetSaturation)(const ShlColorObject*) = nullptr;
    int32_t (*call_000_ToArgb)(const ShlColorObject*) = nullptr;
    int32_t (*call_000_ToKnownColor)(const ShlColorObject*) = nullptr;
    // The yes/no answers arrive as 32-bit integers and are narrowed by flag_question.
    int32_t (*get_IsKnownColor)(const ShlColorObject*) = nullptr;
    int32_t (*get_IsEmpty)(const ShlColorObject*) = nullptr;
    int32_t (*get_IsNamedColor)(const ShlColorObject*) = nullptr;
    int32_t (*get_IsSystemColor)(const ShlColorObject*) = nullptr;
    // Hands back an owned reference: the name getter passes it on to Python or releases it.
    PyObject* (*get_Name)(const ShlColorObject*) = nullptr;
    // Indexed like kNamedColors. The constructor gives out the address of each element, so the
    // array has to stay where it is.
    std::array<ColorOut, kNamedColorCount> getsa{};
    PyShValueCastSlots<ShlColorObject> casts{};

private:
    static constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpCs_Color_ADFCB9C9";
    std::array<std::string, kNamedColorCount> getsa_names_;
};

using ColorHost = PyHost_cs_52DA2AC5_Color;

}  // namespace

VELMOR_VALUE_GATE(52DA2AC5_Color, ColorHost)

namespace {

ColorHost& host() {
    return fn_value_host<ColorHost>();
}

// The gate goes along so that fn_unbound_member can run it and let its error stand before raising
// a general one. The macro hides a return of a PyObject pointer and an if without braces, so use
// it as a statement of its own and never before an else.
#define VELMOR_NEED(member)                                                               \
    if ((member) == nullptr)                                                              \
    return fn_unbound_member(wrpPy_uafn_52DA2AC5_Color_invalidate)

// State takes part, so equal components are not enough: two colours with 0, 0, 0, 0 differ when
// one has state 1 and the other state 0.
bool color_equal(const ShlColorObject& a, const ShlColorObject& b) {
    return a.a == b.a && a.r == b.r && a.g == b.g && a.b == b.b && a.state == b.state;
}

// Chooses the form by argument count alone. Components are converted into locals first and stored
// only when all have succeeded, so Color(1, 2, 300) raises OverflowError and leaves the payload as
// it was.
int wrpPye_tpsb_color_tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    if (fn_refuse_keywords(kwargs, Py_TYPE(self)))
        return -1;
    // A reference into the Python object, so the assignments below change the object itself.
    ShlColorObject& color = value_of<ShlColorObject>(self);
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    uint8_t a = 0, r = 0, g = 0, b = 0;
    // Range checking lives in the converter: it accepts 0 to 255 and otherwise leaves a Python
    // error set, which is why the callers just return -1.
    auto component = [args](Py_ssize_t i, uint8_t* out) {
        return fn_byte_field_arg(PyTuple_GET_ITEM(args, i), out);
    };
    switch (count) {
        // Writes only the state, with the same value 1 that empty() uses.
        case 0:
            color.state = 1;
            return 0;
        case 3:
            if (!component(0, &r) || !component(1, &g) || !component(2, &b))
                return -1;
            // Without an alpha argument the colour is opaque: Color(10, 20, 30) stores a=255,
            // r=10, g=20, b=30.
            color.a = 255;
            color.r = r;
            color.g = g;
            color.b = b;
            return 0;
        // Alpha comes first here, so Color(128, 10, 20, 30) stores a=128 and then red, green and
        // blue.
        case 4:
            if (!component(0, &a) || !component(1, &r) || !component(2, &g) || !component(3, &b))
                return -1;
            color.a = a;
            color.r = r;
            color.g = g;
            color.b = b;
            return 0;
        default:
            // The count is cast because %i reads an int while Py_ssize_t may be wider. Color(1)
            // ends in "(1 given)".
            PyErr_Format(PyExc_AttributeError, "0, 3 or 4 arguments is required (%i given)",
                         static_cast<int>(count));
            return -1;
    }
}

// Makes the payload from constants and calls no host slot itself.
PyObject* wrpPye_bltp_color_empty(PyObject*, PyObject*) {
    const ShlColorObject empty{0, 0, 0, 0, 1};
    return fn_conv_clr_color_to_py_color(&empty);
}

// ---------------------------------------------------------------------------
// KnownColor values go through the enumeration's own converters, which hold
// its type from its publication on (whatever becomes of the module
// attribute `KnownColor`).

int known_color_arg(PyObject* object, void* out) {
    // "O&" calls its converter with a void pointer. This wrapper supplies that signature, since
    // calling the typed converter through a mismatched function pointer would be undefined.
    return wrpPy_conv_py_to_clr_81A77EE0_KnownColor(object, static_cast<int32_t*>(out));
}

// ---------------------------------------------------------------------------
// Factories

const char* const kArgb[] = {"argb", nullptr};
// Each list ends in a null pointer, which the CPython parser needs to find the end, and holds one
// name per "O&" of its format. The names are what Python callers may write as keywords, so
// renaming one breaks them.
const char* const kAlphaRgb[] = {"alpha", "red", "green", "blue", nullptr};
const char* const kAlphaBase[] = {"alpha", "base_color", nullptr};
const char* const kRgb[] = {"red", "green", "blue", nullptr};
const char* const kColor[] = {"color", nullptr};
const char* const kName[] = {"name", nullptr};

// Tries the overloads in a fixed order and the first that parses wins. Positionally, one argument
// goes to 000, four to 001, two to 002 and three to 003.
PyObject* wrpPy_mgfn_52DA2AC5_Color_000_from_argb(PyObject*, PyShArgs& args) {
    if (wrpPy_uafn_52DA2AC5_Color_invalidate())
        return nullptr;
    ColorHost& h = host();
    PyShOverloadTrial trial;
    ShlColorObject out{};
    // A failed attempt may have written some of these before it stopped. That does no harm,
    // because a successful attempt writes every value it passes on.
    int32_t argb = 0, alpha = 0, red = 0, green = 0, blue = 0;
    if (trial.attempt(args, "O&", kArgb, fn_int32_arg, &argb)) {
        // Checked only once this overload has been chosen, so an unbound slot does not hinder the
        // other overloads.
        VELMOR_NEED(h.call_000_FromArgb);
        h.call_000_FromArgb(argb, &out);
        return fn_value_result(out);
    }
    if (trial.attempt(args, "O&O&O&O&", kAlphaRgb, fn_int32_arg, &alpha, fn_int32_arg,
                      &red, fn_int32_arg, &green, fn_int32_arg, &blue)) {
        VELMOR_NEED(h.call_001_FromArgb);
        h.call_001_FromArgb(alpha, red, green, blue, &out);
        return fn_value_result(out);
    }
    // Receives a copy of the caller's colour in the form (alpha, base_color).
    ShlColorObject base{};
    if (trial.attempt(args, "O&O&", kAlphaBase, fn_int32_arg, &alpha,
                      fn_value_arg<ShlColorObject>, &base)) {
        VELMOR_NEED(h.call_002_FromArgb);
        h.call_002_FromArgb(alpha, &base, &out);
        return fn_value_result(out);
    }
    if (trial.attempt(args, "O&O&O&", kRgb, fn_int32_arg, &red, fn_int32_arg, &green,
                      fn_int32_arg, &blue)) {
        VELMOR_NEED(h.call_003_FromArgb);
        h.call_003_FromArgb(red, green, blue, &out);
        return fn_value_result(out);
    }
    // Reached when nothing matched, and also when an attempt ended the trial, since later attempts
    // then return false at once.
    return trial.fail();
}

// There is one signature, so no trial is needed and a parse error goes straight to the caller.
PyObject* wrpPy_mtfn_52DA2AC5_Color_000_from_known_color(PyObject*, PyShArgs& args) {
    if (wrpPy_uafn_52DA2AC5_Color_invalidate())
        return nullptr;
    int32_t value = 0;
    if (!args.parse("O&", kColor,
                                     known_color_arg, &value))
        return nullptr;
    // Comes after parsing, so bad arguments are reported before an unbound member is.
    VELMOR_NEED(host().call_000_FromKnownColor);
    ShlColorObject out{};
    host().call_000_FromKnownColor(value, &out);
    return fn_value_result(out);
}

PyObject* wrpPy_mtfn_52DA2AC5_Color_000_from_name(PyObject*, PyShArgs& args) {
    if (wrpPy_uafn_52DA2AC5_Color_invalidate())
        return nullptr;
    // Starts out empty and is filled by the converter. The managed side gets its address, so it
    // has to live until the call returns.
    PyStringArg name{0, 0, nullptr};
    if (!args.parse("O&", kName,
                                     fn_conv_py_string_to_clr_string, &name))
        return nullptr;
    VELMOR_NEED(host().call_000_FromName);
    ShlColorObject out{};
    host().call_000_FromName(&name, &out);
    return fn_value_result(out);
}

// ---------------------------------------------------------------------------
// Managed questions about one colour (a copy of its payload is handed over).

template <float (*ColorHost::*Member)(const ShlColorObject*)>
PyObject* single_question(PyObject* self, PyObject*) {
    // The slot is a template argument, so each method row gets its own function without a closure.
    // No gate call is needed up front, because a null slot leads to the gate through VELMOR_NEED.
    auto member = host().*Member;
    VELMOR_NEED(member);
    const ShlColorObject copy = value_of<ShlColorObject>(self);
    const float result = member(&copy);
    // A float has no spare value to signal failure, so the Python error indicator is the only sign
    // that the call went wrong.
    if (PyErr_Occurred())
        return nullptr;
    // Widening to double shows the single-precision value in full: 0.1f reaches Python as
    // 0.10000000149011612.
    return PyFloat_FromDouble(result);
}

template <int32_t (*ColorHost::*Member)(const ShlColorObject*)>
PyObject* flag_question(PyObject* self, void*) {
    auto member = host().*Member;
    VELMOR_NEED(member);
    const ShlColorObject copy = value_of<ShlColorObject>(self);
    // The managed call runs before fn_bool_result does, so that function sees any error it raised.
    // Only the low byte of the answer counts.
    return fn_bool_result(static_cast<uint8_t>(member(&copy)));
}

PyObject* wrpPy_mtfn_52DA2AC5_Color_000_to_argb(PyObject* self, PyObject*) {
    VELMOR_NEED(host().call_000_ToArgb);
    const ShlColorObject copy = value_of<ShlColorObject>(self);
    const int32_t argb = host().call_000_ToArgb(&copy);
    // Opaque white is 0xFFFFFFFF, which is -1 as a signed value, so -1 cannot serve as an error
    // mark.
    if (PyErr_Occurred())
        return nullptr;
    // The result stays signed: opaque black, 0xFF000000, gives -16777216.
    return PyLong_FromLong(argb);
}

PyObject* wrpPy_mtfn_52DA2AC5_Color_000_to_known_color(PyObject* self, PyObject*) {
    VELMOR_NEED(host().call_000_ToKnownColor);
    const ShlColorObject copy = value_of<ShlColorObject>(self);
    const int32_t value = host().call_000_ToKnownColor(&copy);
    // Tested before the conversion so that the enumeration's converter does not run with an
    // exception pending.
    if (PyErr_Occurred())
        return nullptr;
    return wrpPy_conv_clr_to_py_81A77EE0_KnownColor(value);
}

PyObject* wrpPy_pafn_52DA2AC5_Color_000_get_name(PyObject* self, void*) {
    VELMOR_NEED(host().get_Name);
    const ShlColorObject copy = value_of<ShlColorObject>(self);
    PyObject* name = host().get_Name(&copy);
    if (PyErr_Occurred()) {
        // A name may come back together with an error. It is released here, and XDECREF also
        // covers the case of no name.
        Py_XDECREF(name);
        return nullptr;
    }
    // Returning null with no exception set would break the interpreter's calling rules, so an
    // error is raised instead.
    if (name == nullptr)
        return fn_raise_unexpected_status("get_Name", 0);
    return name;
}

// Reads one byte of the payload directly, so it needs no gate and no bound slot.
template <uint8_t ShlColorObject::*Field>
PyObject* component_getter(PyObject* self, void*) {
    return PyLong_FromLong(value_of<ShlColorObject>(self).*Field);
}

// Named colour getter; the closure is the colour's position.
PyObject* wrpPy_spvg_52DA2AC5_Color_000_get_named(PyObject*, void* closure) {
    if (wrpPy_uafn_52DA2AC5_Color_invalidate())
        return nullptr;
    // Used without a range check: the closures come from NamedColorRows and run from 0 to
    // kNamedColorCount - 1.
    const size_t index = reinterpret_cast<uintptr_t>(closure);
    ColorOut member = host().getsa[index];
    VELMOR_NEED(member);
    ShlColorObject out{};
    // The slot is called again on each read; nothing is cached here.
    member(&out);
    return fn_value_result(out);
}

using ColorHelpers = PyShValueHelpers<ShlColorObject, ColorHost, false>;

PyMethodDef wrpPye_tymd_Color[] = {
    {"empty", wrpPye_bltp_color_empty, METH_NOARGS | METH_STATIC, nullptr},
    {"from_argb", VELMOR_KW(wrpPy_mgfn_52DA2AC5_Color_000_from_argb), VELMOR_STATIC_KW, nullptr},
    {"from_known_color", VELMOR_KW(wrpPy_mtfn_52DA2AC5_Color_000_from_known_color),
     VELMOR_STATIC_KW, nullptr},
    {"from_name", VELMOR_KW(wrpPy_mtfn_52DA2AC5_Color_000_from_name), VELMOR_STATIC_KW, nullptr},
    {"get_brightness", single_question<&ColorHost::call_000_GetBrightness>, METH_NOARGS, nullptr},
    {"get_hue", single_question<&ColorHost::call_000_GetHue>, METH_NOARGS, nullptr},
    {"get_saturation", single_question<&ColorHost::call_000_GetSaturation>, METH_NOARGS, nullptr},
    {"to_argb", wrpPy_mtfn_52DA2AC5_Color_000_to_argb, METH_NOARGS, nullptr},
    {"to_known_color", wrpPy_mtfn_52DA2AC5_Color_000_to_known_color, METH_NOARGS, nullptr},
    VELMOR_VALUE_HELPER_ROWS(ColorHelpers),
    {nullptr, nullptr, 0, nullptr},
};

// The null setters make these attributes read-only: assigning to color.a raises AttributeError.
PyGetSetDef wrpPye_typd_Color[] = {
    {PySh_TEXT("a"), component_getter<&ShlColorObject::a>, nullptr, nullptr, nullptr},
    {PySh_TEXT("r"), component_getter<&ShlColorObject::r>, nullptr, nullptr, nullptr},
    {PySh_TEXT("g"), component_getter<&ShlColorObject::g>, nullptr, nullptr, nullptr},
    {PySh_TEXT("b"), component_getter<&ShlColorObject::b>, nullptr, nullptr, nullptr},
    {PySh_TEXT("is_known_color"), flag_question<&ColorHost::get_IsKnownColor>, nullptr, nullptr, nullptr},
    {PySh_TEXT("is_empty"), flag_question<&ColorHost::get_IsEmpty>, nullptr, nullptr, nullptr},
    {PySh_TEXT("is_named_color"), flag_question<&ColorHost::get_IsNamedColor>, nullptr, nullptr, nullptr},
    {PySh_TEXT("is_system_color"), flag_question<&ColorHost::get_IsSystemColor>, nullptr, nullptr, nullptr},
    {PySh_TEXT("name"), wrpPy_pafn_52DA2AC5_Color_000_get_name, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The static field rows of the named colours (names live for the process).
struct NamedColorRows {
    // The rows point into these strings, so neither array may change after construction. A copy of
    // the struct would still point at the strings of its source.
    std::array<std::string, kNamedColorCount> names;
    std::array<PyGetSetDef, kNamedColorCount> rows{};
    NamedColorRows() {
        // For i = 1, "AliceBlue" becomes the row "alice_blue" with closure 1, which leads back to
        // getsa[1].
        for (size_t i = 0; i < kNamedColorCount; ++i) {
            names[i] = snake_case(kNamedColors[i]);
            rows[i] = {PySh_TEXT(names[i].c_str()), wrpPy_spvg_52DA2AC5_Color_000_get_named, nullptr,
                       nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(i))};
        }
    }
};

// Built on first use and kept at one address, so row pointers handed to descriptors stay valid.
NamedColorRows& named_rows() {
    static NamedColorRows rows;
    return rows;
}

}  // namespace

// Runs after PyType_Ready, which creates the type dictionary written to here. Returns -1 with an
// error set if a row fails.
VELMOR_STARTUP
int wrpPy_eypi_52DA2AC5_Color() {
    PyTypeObject* type = &wrpPye_tyds_FFFFFFFF_Color;
    for (PyGetSetDef& row : named_rows().rows) {
        PyObject* descriptor = PyShDescr_NewStaticField(type, &row);
        if (descriptor == nullptr || PyDict_SetItemString(type->tp_dict, row.name, descriptor) < 0) {
            // The descriptor is null if its creation failed and owned if only the insertion
            // failed; XDECREF handles both.
            Py_XDECREF(descriptor);
            PyShlErr_TypeInitializationInternalError(kErrExtraDescriptors, type->tp_name,
                                                     row.name);
            return -1;
        }
        // PyDict_SetItemString takes its own reference, so ours is dropped.
        Py_DECREF(descriptor);
    }
    // Direct writes to tp_dict bypass the attribute cache, which has to be told.
    PyType_Modified(type);
    return 0;
}

// Must come before PyType_Ready. The size is that of the whole Python object, header included, not
// just of the payload.
VELMOR_STARTUP
void wrpPy_fill_color_type() {
    fn_init_value_type(wrpPye_tyds_FFFFFFFF_Color, "velmor.gravia.Color", sizeof(PyShColorObject),
                       fn_value_tp_new<ShlColorObject>, wrpPye_tpsb_color_tp_init,
                       fn_value_richcompare<ShlColorObject, color_equal>, wrpPye_tymd_Color,
                       wrpPye_typd_Color);
}
