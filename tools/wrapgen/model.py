"""Plain records of the description, after loading and resolving."""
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

KINDS = ("class", "static_class", "interface", "struct", "value_type")

# Kinds of members' parameters and results besides the described types:
# the C++ kind of the engine for each scalar.
SCALAR_KINDS = {"i16": "PyShKInt16", "i32": "PyShKInt32", "i64": "PyShKInt64", "u8": "PyShKByte",
                "f32": "PyShKSingle", "f64": "PyShKDouble", "bool": "PyShKBool", "str": "PyShKString"}
# Result-only kinds: nothing, or a Python object built by the managed side.
RESULT_KINDS = {"void": "PyShKVoid", "obj": "PyShKObject"}
# The native value types: payload record and converter word.
VALUE_KINDS = {"Color": ("ShlColorObject", "color"), "Point": ("ShlPointObject", "point"),
               "PointF": ("ShlPointFObject", "point_f"), "Size": ("ShlSizeObject", "size"),
               "SizeF": ("ShlSizeFObject", "size_f"), "Rectangle": ("ShlRectangleObject", "rectangle"),
               "RectangleF": ("ShlRectangleFObject", "rectangle_f")}


@dataclasses.dataclass
class Param:
    keyword: str
    kind: str


@dataclasses.dataclass
class Overload:
    params: list  # [Param] in declaration order


@dataclasses.dataclass
class Method:
    name: str          # managed name (member call_NNN_<name>)
    py: str            # Python name, as stated
    result: str
    overloads: list    # [Overload] in trial order
    static: bool = False
    base_group: Optional[str] = None  # base type whose group of this name follows


@dataclasses.dataclass
class Property:
    name: str
    py: str
    kind: str
    read_only: bool = False


@dataclasses.dataclass
class Static:
    py: str
    name: str
    kind: str


@dataclasses.dataclass
class Enum:
    name: str
    hash: str
    interop: str
    count: int
    members: list  # [(NAME, value)] in declaration order
    module: "Module" = dataclasses.field(repr=False, default=None)
    where: str = ""

    @property
    def qualified(self) -> str:
        return f"{self.module.name}.{self.name}"

    @property
    def cname(self) -> str:
        return f"{self.hash}_{self.name}"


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
    where: str = ""
    ctors: list = dataclasses.field(default_factory=list)       # [Overload], trial order
    methods: list = dataclasses.field(default_factory=list)     # [Method], declaration order
    props: list = dataclasses.field(default_factory=list)       # [Property], declaration order
    statics: list = dataclasses.field(default_factory=list)     # [Static], declaration order
    expect: dict = dataclasses.field(default_factory=dict)      # stated counts
    # resolved
    base_type: Optional["Type"] = dataclasses.field(repr=False, default=None)
    interface_types: list = dataclasses.field(repr=False, default_factory=list)
    outer: Optional["Type"] = dataclasses.field(repr=False, default=None)

    @property
    def cname(self) -> str:
        return f"{self.hash}_{self.name}"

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
        return self.kind not in ("static_class", "value_type")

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

    def bind_order(self) -> list:
        """The host's members in binding order: constructors, methods (each
        overload), property accessors (getter before setter), static getters,
        the cast members."""
        members = [f"ctor_{i:03d}_{self.name}" for i in range(len(self.ctors))]
        for method in self.methods:
            members += [f"call_{i:03d}_{method.name}" for i in range(len(method.overloads))]
        for prop in self.props:
            members.append(f"get_{prop.name}")
            if not prop.read_only:
                members.append(f"set_{prop.name}")
        members += [f"getsa_{s.name}" for s in self.statics]
        return members + self.cast_members()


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
    enums: list = dataclasses.field(default_factory=list)
    types: list = dataclasses.field(default_factory=list)
    path: str = ""

    @property
    def managed_namespace(self) -> str:
        return "System.Drawing" + (f".{self.namespace}" if self.namespace else "")

    @property
    def interop_prefix(self) -> str:
        return ".".join("WrpNs_" + part for part in self.managed_namespace.split("."))

    @property
    def builder(self) -> str:
        return f"wrpPy_mlit_{self.hash}_{self.short or self.name.rsplit('.', 1)[-1]}"
