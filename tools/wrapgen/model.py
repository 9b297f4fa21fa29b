"""Plain records of the description: filled by `load`, cross-referenced by
`resolve`, read by the emitters."""
from __future__ import annotations

import dataclasses
from typing import Optional

# The protocol types of <module>._wrpgen._interop that may stand as bases or
# interface marks, with the C++ names of their type objects.
PROTOCOL_TYPES = {
    "_IDisposableWrapper": "wrpPye_tyds_idisposable",
    "_IterWrapper": "wrpPye_tyds_iter",
    "_IterableWrapper": "wrpPye_tyds_iterable",
    "_IColWrapper": "wrpPye_tyds_icol",
    "_IListWrapper": "wrpPye_tyds_ilist",
    "_RoColBaseWrapper": "wrpPye_tyds_rocolbase",
    "_ColBaseWrapper": "wrpPye_tyds_colbase",
    "_ArrayWrapper": "wrpPye_tyds_array",
    "_ArrListWrapper": "wrpPye_tyds_arrlist",
    "_StreamWrapper": "wrpPye_tyds_stream",
}

# Validity queries of the protocol hosts a type's gate consults.
PROTOCOL_QUERIES = {
    "_IDisposableWrapper": "wrpPye_bltp_idisposable_is_not_valid",
    "_IterWrapper": "wrpPye_bltp_iter_is_not_valid",
    "_IterableWrapper": "wrpPye_bltp_iterable_is_not_valid",
    "_IColWrapper": "wrpPye_bltp_icollection_is_not_valid",
    "_IListWrapper": "wrpPye_bltp_ilist_is_not_valid",
    "_RoColBaseWrapper": "wrpPye_bltp_rocolbase_is_not_valid",
}

# Members a collection class takes from the collection protocol (Python name:
# the protocol function and its method flags), and its properties.
PROTOCOL_METHODS = {"contains": ("wrpPye_bltp_icol_contains", "METH_O"),
                    "count": ("wrpPye_bltp_icol_count", "METH_O"),
                    "copy": ("wrpPye_bltp_icol_copy", "METH_NOARGS")}
PROTOCOL_PROPS = {"length": "wrpPye_bltp_icol_length"}

# Managed names of the protocol interfaces a type can be marked with, each
# with the interfaces it extends: a managed collection is an enumerable too.
PROTOCOL_MANAGED = {
    "_IDisposableWrapper": ("System.IDisposable",),
    "_IterableWrapper": ("System.Collections.IEnumerable",),
    "_IColWrapper": ("System.Collections.ICollection", "System.Collections.IEnumerable"),
    "_RoColBaseWrapper": ("System.Collections.ReadOnlyCollectionBase", "System.Collections.ICollection",
                          "System.Collections.IEnumerable"),
}

# The item accessors of each item-access layout, in binding order.
ITEM_MEMBERS = {1: ("btp_SqGetItem", "btp_SqGetItemNoCheck"),
                2: ("btp_SqGetItem", "btp_SqGetItemNoCheck", "btp_SqSetItem", "btp_SqSetItemNoChek",
                    "btp_MpSetItemsSizable"),
                3: ("btp_SqGetItem",), 4: ("btp_SqGetItem", "btp_SqSetItem"),
                5: ("btp_SqGetItem", "btp_SqGetItemNoCheck"), 6: (), 7: ()}

TYPE_KINDS = ("class", "static_class", "interface", "struct", "value_type")
ENUM_BASES = ("IntEnum", "IntFlag")
# Underlying types of enumerations: the engine's width constant and the
# stand-in's value type.
ENUM_WIDTHS = {"i32": ("PyShEnumWidth::Int32", "int32_t"), "i8": ("PyShEnumWidth::SByte", "int8_t"),
               "u8": ("PyShEnumWidth::Byte", "uint8_t")}
ENUM_CONVERTERS = ("both", "in", "out", "none")


# ---------------------------------------------------------------------------
# Kinds of parameters and results
#
# A kind is one row: the word the description uses, the C++ kind type of the
# product's engine (py_wrappers.h) and of the stand-in (wrapped_types.hpp),
# and where it may stand. A new kind is one row here plus its two C++ structs.
# Rows of the described types are templates filled per type: {conv_in} and
# {conv_out} the product's converters, {name} the stand-in's constant of the
# managed full name, {record}/{word} a value type's payload and converter
# word, {ns} the stand-in's namespace of the product's value types.

@dataclasses.dataclass(frozen=True)
class Kind:
    word: str
    engine: str
    standin: str
    param: bool = True
    result: bool = True
    engine_result: str = ""    # the engine's kind as a result, where it differs
    standin_result: str = ""   # the stand-in's kind as a result, where it differs
    target: object = dataclasses.field(default=None, compare=False, repr=False)  # described type or enum
    carriers: int = 1          # managed arguments of one parameter (2 for "inout:")
    slot: bool = False         # "inslot:": an object slot and a pinned-handle slot follow the parameters


SCALAR_KINDS = (
    Kind("i16", "PyShKInt16", "KInt16"),
    Kind("i32", "PyShKInt32", "KInt32"),
    Kind("i64", "PyShKInt64", "KInt64"),
    Kind("u8", "PyShKByte", "KByte"),
    Kind("f32", "PyShKSingle", "KSingle"),
    Kind("f64", "PyShKDouble", "KDouble"),
    Kind("bool", "PyShKBool", "KBool"),
    Kind("str", "PyShKString", "KString"),
    Kind("i8", "PyShKSByte", "KSByte"),
    Kind("u16", "PyShKUInt16", "KUInt16"),
    Kind("u32", "PyShKUInt32", "KUInt32"),
    Kind("u64", "PyShKUInt64", "KUInt64"),
    Kind("guid", "PyShKGuid", "KGuid"),
    Kind("char", "PyShKChar", "KChar"),
    Kind("datetime", "PyShKDateTime", "KDateTime"),
    Kind("timespan", "PyShKTimeSpan", "KTimeSpan"),
    Kind("variant", "PyShKVariant", "KVariant", result=False),
    Kind("bytes", "PyShKBytes", "KBytes", engine_result="PyShKBytesResult", standin_result="KBytesResult"),
    Kind("buffer", "PyShKWritableBytes", "KBytes", result=False),
    Kind("type", "PyShKManagedType", "KClass<kManagedTypeName>", engine_result="PyShKManagedTypeResult"),
    Kind("stream", "PyShKArray<wrpPye_conv_py_to_clr_stream, &wrpPye_tyds_stream>", "KArray<kStreamName>"),
    Kind("void", "PyShKVoid", "KVoid", param=False),
    Kind("obj", "PyShKObject", "KObject", param=False),
)

# Managed names of the scalar kinds (element types of arrays).
MANAGED_SCALARS = {"i16": "System.Int16", "i32": "System.Int32", "i64": "System.Int64",
                   "u8": "System.Byte", "f32": "System.Single", "f64": "System.Double",
                   "bool": "System.Boolean", "str": "System.String", "i8": "System.SByte",
                   "u16": "System.UInt16", "u32": "System.UInt32", "u64": "System.UInt64",
                   "guid": "System.Guid"}

# Derived kinds: "ref:<scalar>" a by-reference holder parameter, "<element>[]"
# a managed array of one of the product's generic instantiations.
REF_KIND = ("PyShKByRef<{engine}>", "KRef<{standin}>")
# "inout:<scalar or enumeration>": a holder whose managed member takes the
# input value and then the address of the output (two managed arguments).
INOUT_KIND = ("PyShKByRefIn<{engine}>, PyShKOutOf<{engine}>", "{standin}, KRef<{standin}>")
# "inout:datetime": the output comes back in the two-word DateTime record;
# "inout:str": the string goes in, the output is a Python object the member
# leaves in a slot (an empty slot leaves the holder as it was).
INOUT_RECORD_KINDS = {
    "datetime": ("PyShKByRefIn<PyShKDateTime>, PyShKOutRecordOf<PyShKDateTime>", "KDateTime, KDateTimeOut"),
    "str": ("PyShKStringRefIn, PyShKStringSlot", "KString, KOutSlot"),
}
# "inout:<element>[]": an array holder; the managed member takes the array
# and then the address of the output handle.
INOUT_ARRAY_KIND = ("PyShKArrayRefIn<{conv}>, PyShKArrayOutOf<{type}>", "{standin}, KOutSlot")
# "inslot:bytes": a byte-array holder whose output is a Python object the
# managed member leaves in a slot; after the member's parameters come the
# slot's address (one per such holder) and a pinned-handle slot's.
INSLOT_KINDS = {"bytes": ("PyShKBytesRefIn", "KBytes")}
SLOT_KIND = ("PyShKSlotOf<{back}>", "KOutSlot")
PINNED_KIND = ("PyShKPinned", "KOutSlot")
ARRAY_KIND = ("PyShKArray<{conv}, {type}>", "KArray<kArrayName_{id}, kArrayId_{id}>")



def trailing_kinds(params: list) -> list:
    """The hidden arguments after an overload's parameters, as (engine,
    stand-in) kinds: an object slot per "inslot:" holder (with its distance
    back to the holder's carrier), then one pinned-handle slot."""
    position, holders = 0, []
    for param in params:
        if param.kind_ref.slot:
            holders.append(position)
        position += param.kind_ref.carriers
    kinds = []
    for holder in holders:
        kinds.append((SLOT_KIND[0].format(back=position - holder), SLOT_KIND[1]))
        position += 1
    if holders:
        kinds.append(PINNED_KIND)
    return kinds


def carrier_count(params: list) -> int:
    """Managed arguments of an overload's parameters, hidden ones included."""
    return sum(p.kind_ref.carriers for p in params) + len(trailing_kinds(params))

# IEnumerable<E>: an argument through the enumerable converter of E's
# instantiation, a result in a collection out-record wrapped as its
# _IterableWrapper_<id>; IList<E> results as its _IListWrapper_<id>.
ENUMERABLE_KIND = ("PyShKEnumerable<{conv}, {type}>", "KCollectionOut<kEnumerableName>")
LIST_KIND = ("PyShKEnumerable<nullptr, {type}>", "KCollectionOut<kListName>")

# The presentation module's kinds of the drawing module's and the siblings'
# types, through the capsule entries its link check keeps: (engine,
# stand-in, argument, result[, engine result]).
PRESENTATION_KINDS = {
    "Size": ("PyShKCapsValue<ShlSizeObject, &wrpPyl_convcaps_py_to_clr_9AEB81BC_Size, "
             "&wrpPyl_convcaps_clr_to_py_9AEB81BC_Size>", "KRecord<drawing::Size>", True, True),
    "SizeF": ("PyShKCapsValue<ShlSizeFObject, &wrpPyl_convcaps_py_to_clr_3C9568BB_SizeF, "
              "&wrpPyl_convcaps_clr_to_py_3C9568BB_SizeF>", "KRecord<drawing::SizeF>", True, True),
    "PointF": ("PyShKCapsValue<ShlPointFObject, &wrpPyl_convcaps_py_to_clr_EDE1485C_PointF, "
               "&wrpPyl_convcaps_clr_to_py_EDE1485C_PointF>", "KRecord<drawing::PointF>", True, True),
    "Color": ("PyShKCapsValue<ShlColorObject, &wrpPyl_convcaps_py_to_clr_52DA2AC5_Color, "
              "&wrpPyl_convcaps_clr_to_py_52DA2AC5_Color>", "KRecord<drawing::Color>", True, True),
    "RectangleF": ("PyShKCapsValue<ShlRectangleFObject, nullptr, &wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF>",
                   "KRecord<drawing::RectangleF>", False, True),
    "Bitmap": ("PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_0C548EAB_Bitmap, &wrpPyl_convcaps_clr_to_py_0C548EAB_Bitmap>",
               "KClass<kDrawingBitmap>", True, True),
    "Image": ("PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_38F75AAE_Image, &wrpPyl_convcaps_clr_to_py_38F75AAE_Image>",
              "KClass<kDrawingImage>", True, True),
    "GraphicsPath": ("PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_9FD5C346_GraphicsPath, "
                     "&wrpPyl_convcaps_clr_to_py_9FD5C346_GraphicsPath>", "KClass<kDrawingGraphicsPath>", True, True),
    "Graphics": ("PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_5A729016_Graphics, nullptr>",
                 "KClass<kDrawingGraphics>", True, False),
    "PrinterSettings": ("PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings, nullptr>",
                        "KClass<kDrawingPrinterSettings>", True, False),
    "ImageFormat": ("PyShKCapsClass<&wrpPyl_convcaps_py_to_clr_A73C31DF_ImageFormat, nullptr>",
                    "KClass<kDrawingImageFormat>", True, False),
    "FontStyle": ("PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_9BAFC424_FontStyle>", "KSiblingEnum", True, False),
    "FileMode": ("PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_54938D61_FileMode>", "KSiblingEnum", True, False),
    "FileAccess": ("PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_8B64AC59_FileAccess>", "KSiblingEnum", True, False),
    "SeekOrigin": ("PyShKCapsEnum<&wrpPyl_convcaps_py_to_clr_D5FD382E_SeekOrigin>", "KSiblingEnum", True, False),
    # A stream result comes in a collection out-record.
    "stream": ("PyShKStream", "KCollectionOut<kStreamResultName>", True, True),
}

# Interface views onto the protocols: the viewed type's engine kind.
VIEW_KINDS = {
    "IDisposable": ("PyShKView<&wrpPye_tyds_idisposable>", "_IDisposableWrapper"),
    "ICollection": ("PyShKCollectionView<&wrpPye_tyds_icol>", "_IColWrapper"),
    "IEnumerable": ("PyShKCollectionView<&wrpPye_tyds_iterable>", "_IterableWrapper"),
}


@dataclasses.dataclass(frozen=True)
class GenericTarget:
    """The generic enumerable or list instantiation behind such a kind."""
    id: str
    form: str        # "enumerable" or "list"
    converts: bool
    full: bool


@dataclasses.dataclass(frozen=True)
class ArrayTarget:
    """The generic array instantiation behind an array kind."""
    id: str          # the instantiation's identifier
    managed: str     # managed name of the array type ("System.Drawing.PointF[]")
    full: bool       # has a Python type (else: argument only)
    converts: bool = True  # has an argument converter (else: result only)

# Per category of described type: (engine template, stand-in template).
DESCRIBED_KINDS = {
    "enum": ("PyShKEnum<{conv_in}, {conv_out}, {width}>", "KEnumOf<{width}>"),
    "class": ("PyShKClass<{conv_in}, {conv_out}>", "KClass<{name}>"),
    "static_class": ("PyShKClass<{conv_in}, {conv_out}>", "KClass<{name}>"),
    "interface": ("PyShKInterface<{conv_in}, {conv_out}, &{tyds}>", "KInterface<{name}>"),
    "struct": ("PyShKStruct<{conv_in}, {conv_out}>", "KStruct<{name}>"),
    "value_type": ("PyShKValue<{record}, fn_conv_py_{word}_to_clr_{word}_v1, fn_conv_clr_{word}_to_py_{word}>",
                   "KValue<{ns}::{type}, {ns}::Fields<{ns}::{type}>, &{ns}::record_text<{ns}::{type}>>"),
}


@dataclasses.dataclass
class ValueType:
    """A hand-written native value type: its payload record and converter word."""
    name: str
    record: str
    word: str


@dataclasses.dataclass
class Param:
    keyword: str
    kind: str
    sets: Optional[str] = None   # the property (managed name) a constructor parameter initialises
    # resolved
    kind_ref: Optional[Kind] = dataclasses.field(repr=False, default=None)
    key: Optional[str] = None    # stand-in property key a constructor stores the argument under


@dataclasses.dataclass
class Overload:
    params: list  # [Param] in declaration order
    result: Optional[str] = None   # this overload's own result kind ("... -> kind")
    static: bool = False           # the class form of a mixed method ("static: ...")
    result_ref: Optional[Kind] = dataclasses.field(repr=False, default=None)


@dataclasses.dataclass
class Method:
    name: str          # managed name (member call_NNN_<name>)
    py: str            # Python name, as stated
    result: str
    overloads: list    # [Overload] in trial order
    static: bool = False
    base_group: Optional[str] = None  # base type (or interface of the set) whose group of this name follows
    mixed: bool = False  # one name for a class form (its static overloads) and an instance form
    source: Optional[str] = None  # the interface whose row this is (binds nothing here)
    base_from: Optional[int] = None  # the first of the base group's overloads that this group tries
    base_count: Optional[int] = None  # how many of them (default: to the last)
    exported_from: Optional[int] = None  # derived groups try this group's overloads from here on
    exported_count: Optional[int] = None  # ... this many of them (None: to the last)
    result_ref: Optional[Kind] = dataclasses.field(repr=False, default=None)
    base_method: Optional["Method"] = dataclasses.field(repr=False, default=None)
    owner: Optional["Type"] = dataclasses.field(repr=False, default=None)
    origin: Optional["Method"] = dataclasses.field(repr=False, default=None)  # the row a `source` row uses


@dataclasses.dataclass
class Property:
    name: str
    py: str
    kind: str
    read_only: bool = False
    set_kind: Optional[str] = None   # the setter's kind, where it differs ("obj" read, "variant" written)
    view: Optional[str] = None       # an interface view (get_As<view>): the viewed interface
    source: Optional[str] = None     # the interface whose row this is (binds nothing here)
    kind_ref: Optional[Kind] = dataclasses.field(repr=False, default=None)
    set_ref: Optional[Kind] = dataclasses.field(repr=False, default=None)
    origin: Optional["Property"] = dataclasses.field(repr=False, default=None)  # the row a `source` row uses
    owner: Optional["Type"] = dataclasses.field(repr=False, default=None)


@dataclasses.dataclass
class Static:
    py: str
    name: str
    kind: str
    kind_ref: Optional[Kind] = dataclasses.field(repr=False, default=None)


@dataclasses.dataclass
class Enum:
    name: str
    hash: str
    interop: str
    count: int
    members: list  # [(NAME, value)] in declaration order
    base: Optional[str] = None   # IntEnum or IntFlag; the product's default when None
    width: str = "i32"           # underlying type: i32, i8 (signed byte) or u8 (unsigned byte)
    converters: str = "both"     # the converters other types use: both, in, out, none
    module: "Module" = dataclasses.field(repr=False, default=None)
    part: "Part" = dataclasses.field(repr=False, default=None)
    where: str = ""

    @property
    def qualified(self) -> str:
        return f"{self.module.name}.{self.name}"

    @property
    def cname(self) -> str:
        return f"{self.hash}_{self.name}"

    @property
    def flag(self) -> bool:
        return (self.base or self.module.product.enum_base) == "IntFlag"

    @property
    def takes_arguments(self) -> bool:
        """Has an argument converter."""
        return self.converters in ("both", "in")

    @property
    def gives_results(self) -> bool:
        """Has a result converter."""
        return self.converters in ("both", "out")


@dataclasses.dataclass
class Type:
    name: str
    hash: str
    interop: str
    kind: str
    base: Optional[str] = None
    interfaces: list = dataclasses.field(default_factory=list)
    nested_in: Optional[str] = None
    static_fields: int = 0
    mixed: list = dataclasses.field(default_factory=list)
    module: "Module" = dataclasses.field(repr=False, default=None)
    part: "Part" = dataclasses.field(repr=False, default=None)
    where: str = ""
    ctors: list = dataclasses.field(default_factory=list)       # [Overload], trial order
    methods: list = dataclasses.field(default_factory=list)     # [Method], declaration order
    props: list = dataclasses.field(default_factory=list)       # [Property], declaration order
    statics: list = dataclasses.field(default_factory=list)     # [Static], declaration order
    expect: dict = dataclasses.field(default_factory=dict)      # stated counts
    items: Optional[str] = None   # element kind of the item protocol (btp_SqGetItem...)
    bind: Optional[list] = None   # the stated bind list, checked against bind_order()
    protocol_methods: list = dataclasses.field(default_factory=list)  # from the collection protocol
    protocol_props: list = dataclasses.field(default_factory=list)
    iterable: Optional[str] = None  # the generic enumerable whose iteration slot the type takes
    layout: Optional[int] = None    # item-access layout of a presentation collection (1 to 7)
    items_from: Optional[str] = None  # the type whose exported item functions this one uses
    gate: Optional[list] = None     # the stated validity dependencies, checked against gate_tokens
    # resolved
    items_owner: Optional["Type"] = dataclasses.field(repr=False, default=None)
    shares_items: bool = False      # other types use this type's item functions
    items_ref: Optional[Kind] = dataclasses.field(repr=False, default=None)
    base_type: Optional["Type"] = dataclasses.field(repr=False, default=None)
    interface_types: list = dataclasses.field(repr=False, default_factory=list)
    outer: Optional["Type"] = dataclasses.field(repr=False, default=None)

    @property
    def cname(self) -> str:
        return f"{self.hash}_{self.name}"

    @property
    def presentation(self) -> bool:
        """The type follows the presentation template."""
        return self.module.product.presentation

    @property
    def dotted(self) -> str:
        """Python name: module, outer type for a nested type, own name."""
        if self.outer is not None:
            return f"{self.module.name}.{self.outer.name}.{self.name}"
        return f"{self.module.name}.{self.name}"

    @property
    def managed_name(self) -> str:
        """Managed name below the module's namespace ("Outer+Inner" for nested types)."""
        return f"{self.outer.name}+{self.name}" if self.outer is not None else self.name

    @property
    def map_key(self) -> str:
        return f"{self.module.managed_namespace}.{self.managed_name}"

    @property
    def has_capsule(self) -> bool:
        return self.module.product.type_capsules and self.kind not in ("static_class", "value_type")

    @property
    def iterates_only(self) -> bool:
        """A presentation type that is iterated through the non-generic
        enumerable protocol and has no item access."""
        return self.presentation and self.items is None and self.iterable is None \
            and "_IterableWrapper" in self.interfaces

    @property
    def disposable(self) -> bool:
        return "_IDisposableWrapper" in self.interfaces

    def cast_members(self) -> list:
        if self.kind == "static_class":
            return ["btp_TypeOf"]
        casts = ["btp_TypeOf", "btp_CastTo"]
        if self.kind != "interface":
            casts.append("btp_ReInterpretObj")
        return casts + ["btp_CastAs", "btp_IsAssignable"]

    def item_members(self) -> list:
        """The item accessors the host binds: none for a type that uses
        another type's item functions or takes its slots from a generic
        list; by layout for presentation collections."""
        if self.items is None or self.items_from is not None:
            return []
        return list(ITEM_MEMBERS.get(self.layout or 1, ()))

    def bind_order(self) -> list:
        """The host's members in binding order: a presentation type's stated
        list where it orders the same members otherwise (a class view bound
        among the property accessors), else the derived order."""
        derived = self.derived_bind_order()
        if self.presentation and self.bind is not None and sorted(self.bind) == sorted(derived):
            return list(self.bind)
        return derived

    def derived_bind_order(self) -> list:
        """The members in the default order: constructors, methods (each
        overload), property accessors (getter before setter), static getters,
        interface views, item accessors, the cast members. Rows taken from an
        interface bind nothing."""
        members = [f"ctor_{i:03d}_{self.name}" for i in range(len(self.ctors))]
        for method in self.methods:
            if method.source is None:
                members += [f"call_{i:03d}_{method.name}" for i in range(len(method.overloads))]
        for prop in self.props:
            if prop.source is not None or prop.view is not None:
                continue
            members.append(f"get_{prop.name}")
            if not prop.read_only:
                members.append(f"set_{prop.name}")
        members += [f"getsa_{s.name}" for s in self.statics]
        members += [f"get_{p.name}" for p in self.props if p.view is not None and p.source is None]
        return members + self.item_members() + self.cast_members()

    def bound_members(self) -> int:
        return len(self.bind_order())


@dataclasses.dataclass
class Part:
    """A slice of a module's registration order, generated into files of its own."""
    name: str       # file word: "" for the module's own file
    path: str
    module: "Module" = dataclasses.field(repr=False, default=None)
    enums: list = dataclasses.field(default_factory=list)
    types: list = dataclasses.field(default_factory=list)

    @property
    def stem(self) -> str:
        """Generated file name without extension."""
        base = f"{self.module.product.stem}_{self.module.file_word}"
        return f"{base}_{self.name}" if self.name else base

    @property
    def cname(self) -> str:
        return f"{self.module.hash}_{self.name or 'own'}"


@dataclasses.dataclass
class Module:
    name: str
    short: str
    namespace: str
    hash: str
    ready_first: list
    enums_count: int
    types_count: int
    value_types_count: int
    capsules_count: int
    submodules: list = dataclasses.field(default_factory=list)
    part_files: list = dataclasses.field(default_factory=list)
    parts: list = dataclasses.field(default_factory=list)   # [Part]: own file first, then the listed ones
    path: str = ""
    product: "Product" = dataclasses.field(repr=False, default=None)
    ready_first_types: list = dataclasses.field(default_factory=list)  # [Type | None (protocol)]

    @property
    def enums(self) -> list:
        return [e for p in self.parts for e in p.enums]

    @property
    def types(self) -> list:
        return [t for p in self.parts for t in p.types]

    @property
    def parent_name(self) -> str:
        """The dotted name of the module this one is an attribute of ("" for the root)."""
        return self.name.rsplit(".", 1)[0] if self.short else ""

    @property
    def file_word(self) -> str:
        """Below the root: the dotted path's components joined by '_' (dom_ole)."""
        if not self.short:
            return "root"
        root = self.product.root.name
        return self.name[len(root) + 1:].replace(".", "_") if self.name.startswith(root + ".") else self.short

    @property
    def managed_namespace(self) -> str:
        root = self.product.namespace
        return root + (f".{self.namespace}" if self.namespace else "")

    @property
    def interop_prefix(self) -> str:
        return ".".join("WrpNs_" + part for part in self.managed_namespace.split("."))

    @property
    def builder(self) -> str:
        return f"wrpPy_mlit_{self.hash}_{self.short or self.name.rsplit('.', 1)[-1]}"


@dataclasses.dataclass
class Product:
    """One extension module of the package, with its sub-modules."""
    package: str
    name: str              # root module's attribute in the package, and the files' stem
    namespace: str         # root managed namespace
    enum_base: str
    header: str            # hand-written header the generated product code includes
    standin_header: str    # hand-written header the generated stand-in code includes
    standin_namespace: str  # C++ namespace of the stand-in's value-type records
    value_types: dict      # name -> ValueType
    hooks: dict            # hook word -> C++ function
    generic_ids: dict = dataclasses.field(default_factory=dict)   # element word -> instantiation id
    generic_arrays: list = dataclasses.field(default_factory=list)  # ids of arrays with a Python type
    input_arrays: list = dataclasses.field(default_factory=list)    # ids of argument-only arrays
    result_arrays: list = dataclasses.field(default_factory=list)   # ids of result-only arrays
    module_files: list = dataclasses.field(default_factory=list)
    enum_capsules: bool = True      # each enumeration exports its converters through a capsule
    type_capsules: bool = True      # each class and interface exports its converters through a capsule
    generic_iterables: list = dataclasses.field(default_factory=list)  # ids of the generic enumerables
    template: str = "drawing"       # "drawing" or "presentation": the wrapper template's variant
    enumerable_converters: list = dataclasses.field(default_factory=list)  # ids with an IEnumerable converter
    enumerable_types: list = dataclasses.field(default_factory=list)       # ids with an _IterableWrapper_<id>
    list_types: list = dataclasses.field(default_factory=list)             # ids with an _IListWrapper_<id>
    path: str = ""
    modules: list = dataclasses.field(default_factory=list)

    @property
    def stem(self) -> str:
        return self.name

    @property
    def presentation(self) -> bool:
        """The product follows the presentation template."""
        return self.template == "presentation"

    @property
    def root(self) -> Module:
        return next(m for m in self.modules if not m.short)

    @property
    def parts(self) -> list:
        return [p for m in self.modules for p in m.parts]

    @property
    def types(self) -> list:
        return [t for m in self.modules for t in m.types]

    @property
    def enums(self) -> list:
        return [e for m in self.modules for e in m.enums]


def gate_order(item: Type) -> list:
    """The gate's dependencies in the order the gate consults them: the
    stated list where the description states one with the same members as
    the rows give (some types consult them in an order of their own), else
    the derived one."""
    derived = gate_tokens(item)
    if item.gate is not None and sorted(item.gate) == sorted(derived):
        return list(item.gate)
    return derived


def gate_tokens(item: Type) -> list:
    """The validity dependencies of a presentation type, derived from its
    rows: the wrapped base, the generic collection (layout 5) and the
    generic enumerable, the disposable and collection protocols its slots
    use, then every other type whose functions stand in its tables: the
    interfaces in the order of its interface set, any other owner after
    them by first appearance."""
    tokens = []
    if item.base_type is not None:
        tokens.append(item.base_type.name)
    if item.items is not None and item.layout == 5 and item.iterable is not None:
        tokens.append(f"gncol:{item.iterable}")   # the generic collection its slots take
    if item.iterable is not None:
        tokens.append(f"gn:{item.iterable}")
    if item.disposable:
        tokens.append("idisposable")
    layout = item.layout or 1
    if item.items is not None and layout in (1, 2, 7):
        tokens.append("icollection")
    if item.items is not None and item.iterable is None and "_IterableWrapper" in item.interfaces \
            and layout in (1, 2, 7):
        tokens.append("iterable")
    if item.iterates_only:
        tokens.append("iterable")
    owners = []
    for row in item.methods + item.props:
        owner = row.origin.owner if row.origin is not None else None
        if owner is None and isinstance(row, Method) and row.base_method is not None:
            owner = row.base_method.owner  # a group continued by an interface's group
        if owner is not None and owner is not item and owner.name not in tokens and owner.name not in owners:
            owners.append(owner.name)
    # The interfaces in the order of the type's interface set; any other
    # owner after them, by first appearance.
    rank = {name: i for i, name in enumerate(item.interfaces)}
    owners.sort(key=lambda name: (0, rank[name]) if name in rank else (1, owners.index(name)))
    return tokens + owners
