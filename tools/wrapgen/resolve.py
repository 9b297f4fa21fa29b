"""Resolving a loaded product: names, HASHes and interop classes checked,
cross references made, kinds looked up, stated counts compared. Every
problem is gathered; the caller reports them together."""
from __future__ import annotations

import re

from . import model

HASH_RE = re.compile(r"^[0-9A-F]{8}$")
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
MEMBER_RE = re.compile(r"^[A-Z_][A-Z0-9_]*$")
MAX_ARITY = 16  # kPyShMaxArity of the engine
MAX_GROUP_DEPTH = 8  # groups one call can chain (the engine's kMaxDepth)
# The kinds a by-reference holder can carry besides enumerations: plain values
# whose output the engine turns back into a Python value.
HOLDER_SCALARS = ("i8", "i16", "i32", "i64", "u8", "u16", "u32", "u64", "f32", "f64", "bool")


def interop_literal(module: model.Module, name: str, identifier: str) -> str:
    return f"{module.interop_prefix}.WrpCs_{name[:8]}_{identifier}"


def snake_case(name: str) -> str:
    """An underscore between a lower-case and an upper-case letter, between a
    lower-case letter and a run of digits followed by an upper-case letter,
    and between an upper-case letter or digit and an upper-case letter that
    begins a capitalised word; then all lower case (GetSlideById:
    get_slide_by_id, Rotation3D: rotation_3d, R1C1Formula: r1c1_formula,
    XShear: x_shear, Value2: value2)."""
    name = re.sub(r"(?<=[a-z])(?=[A-Z])", "_", name)
    name = re.sub(r"(?<=[a-z])(?=[0-9]+[A-Z])", "_", name)
    return re.sub(r"(?<=[A-Z0-9])(?=[A-Z][a-z])", "_", name).lower()


class Kinds:
    """Looks up the kind of a word: a scalar row, or a described type filled
    into its category's row."""

    def __init__(self, product: model.Product, types: dict, enums: dict):
        self.product = product
        self.scalars = {k.word: k for k in model.SCALAR_KINDS}
        self.types = types
        self.enums = enums
        self.made = {}

    def lookup(self, word: str):
        if word in self.made:
            return self.made[word]
        if self.product.presentation:
            row = model.PRESENTATION_KINDS.get(word)
            if row is not None:
                kind = model.Kind(word, row[0], row[1], param=row[2], result=row[3])
                self.made[word] = kind
                return kind
            if word in model.VIEW_KINDS and word != "IDisposable":
                # A collection result wrapped as the protocol's view type
                # ("the managed collection of names as an _IColWrapper").
                kind = model.Kind(word, model.VIEW_KINDS[word][0], "KCollectionOut<kListName>",
                                  param=False, result=True)
                self.made[word] = kind
                return kind
        if word in self.scalars:
            return self.scalars[word]
        if word.startswith("ref:"):
            inner = self.scalars.get(word[4:])
            if inner is None or word[4:] not in HOLDER_SCALARS:
                return None
            engine, standin = model.REF_KIND
            kind = model.Kind(word, engine.format(engine=inner.engine),
                              standin.format(standin=inner.standin), result=False)
            self.made[word] = kind
            return kind
        if word.startswith("inout:") and word.endswith("[]"):
            inner = self.lookup(word[6:])
            target = inner.target if inner is not None else None
            if not isinstance(target, model.ArrayTarget) or not (target.full and target.converts):
                return None
            engine, standin = model.INOUT_ARRAY_KIND
            kind = model.Kind(word, engine.format(conv=f"wrpPygn_conv_py_to_clr_array_{target.id}",
                                                  type=f"&wrpPygn_tyds_{target.id}_ArrayWrapper"),
                              standin.format(standin=inner.standin), result=False, target=target, carriers=2)
            self.made[word] = kind
            return kind
        if word.startswith("inslot:"):
            if word[7:] not in model.INSLOT_KINDS:
                return None
            engine, standin = model.INSLOT_KINDS[word[7:]]
            kind = model.Kind(word, engine, standin, result=False, slot=True)
            self.made[word] = kind
            return kind
        if word.startswith("inout:") and word[6:] in model.INOUT_RECORD_KINDS:
            engine, standin = model.INOUT_RECORD_KINDS[word[6:]]
            kind = model.Kind(word, engine, standin, result=False, carriers=2)
            self.made[word] = kind
            return kind
        if word.startswith("inout:"):
            inner = self.lookup(word[6:])
            scalar = word[6:] in HOLDER_SCALARS
            if inner is None or not (scalar or isinstance(inner.target, model.Enum)):
                return None
            if not (inner.param and inner.result):
                return None  # a holder's value goes in and comes back
            engine, standin = model.INOUT_KIND
            kind = model.Kind(word, engine.format(engine=inner.engine), standin.format(standin=inner.standin),
                              result=False, target=inner.target, carriers=2)
            self.made[word] = kind
            return kind
        if word.endswith("[]"):
            return self.array(word)
        if word.startswith(("enumerable:", "list:")):
            return self.generic(word)
        value = self.product.value_types.get(word)
        target = value or self.enums.get(word) or self.types.get(word)
        if target is None:
            return None
        if value is not None:
            category = "value_type"
        elif isinstance(target, model.Enum):
            category = "enum"
        else:
            category = target.kind
            if category == "value_type":
                return None  # not among the product's value types
        engine, standin = model.DESCRIBED_KINDS[category]
        directions = {}
        if category == "enum":
            # An enumeration stands where its converters exist.
            directions = {"param": target.takes_arguments, "result": target.gives_results}
        fields = {"conv_in": f"wrpPy_conv_py_to_clr_{getattr(target, 'cname', '')}",
                  "conv_out": f"wrpPy_conv_clr_to_py_{getattr(target, 'cname', '')}",
                  "name": f"kTypeName_{getattr(target, 'cname', '')}", "type": target.name,
                  "tyds": f"wrpPy_tyds_{getattr(target, 'cname', '')}",
                  "ns": self.product.standin_namespace}
        if value is not None:
            fields.update(record=value.record, word=value.word)
        if category == "enum":
            # A converter the enumeration lacks is a null in the kind.
            fields.update(width=model.ENUM_WIDTHS[target.width][1] if target.width in model.ENUM_WIDTHS else "int32_t")
            if not target.takes_arguments:
                fields["conv_in"] = "nullptr"
            if not target.gives_results:
                fields["conv_out"] = "nullptr"
        kind = model.Kind(word, engine.format(**fields), standin.format(**fields), target=target, **directions)
        self.made[word] = kind
        return kind


    def element_id(self, element: str):
        ident = self.product.generic_ids.get(element)
        target = self.enums.get(element) or self.types.get(element)
        if ident is None and isinstance(target, model.Type):
            ident = target.interop.rsplit("_", 1)[-1]
        return ident

    def generic(self, word: str):
        """IEnumerable<E> ("enumerable:E", argument and result) and IList<E>
        ("list:E", results only) of the product's generic instantiations."""
        form, _, element = word.partition(":")
        ident = self.element_id(element)
        if ident is None:
            return None
        if form == "enumerable":
            converts = ident in self.product.enumerable_converters
            full = ident in self.product.enumerable_types
            engine, standin = model.ENUMERABLE_KIND
        else:
            converts, full = False, ident in self.product.list_types
            engine, standin = model.LIST_KIND
        if not (converts or full):
            return None
        kind = model.Kind(word, engine.format(
            conv=f"wrpPygn_conv_py_to_clr_iterable_{ident}" if converts else "nullptr",
            type=f"&wrpPygn_tyds_{ident}_{'IterableWrapper' if form == 'enumerable' else 'IListWrapper'}"
            if full else "nullptr"), standin, param=converts, result=full,
            target=model.GenericTarget(ident, form, converts, full))
        self.made[word] = kind
        return kind

    def array(self, word: str):
        element = word[:-2]
        ident = self.product.generic_ids.get(element)
        target = self.enums.get(element) or self.types.get(element)
        if ident is None and isinstance(target, model.Type):
            ident = target.interop.rsplit("_", 1)[-1]
        if ident is None:
            return None
        full = ident in self.product.generic_arrays
        if not full and ident not in self.product.input_arrays:
            return None
        inner = element
        depth = 0
        while inner.endswith("[]"):
            inner, depth = inner[:-2], depth + 1
        if inner == "bytes":
            inner, depth = "u8", depth + 1
        if inner in model.MANAGED_SCALARS:
            managed = model.MANAGED_SCALARS[inner] + "[]" * depth
        elif target is not None:
            managed = target.map_key if isinstance(target, model.Type) else \
                f"{target.module.managed_namespace}.{target.name}"
        elif "drawing" in model.PRESENTATION_KINDS.get(inner, ("", ""))[1].lower():
            managed = f"System.Drawing.{inner}"  # a drawing module's type
        else:
            managed = element
        engine, standin = model.ARRAY_KIND
        type_object = f"&wrpPygn_tyds_{ident}_ArrayWrapper" if full else "nullptr"
        converts = ident not in self.product.result_arrays
        conv = f"wrpPygn_conv_py_to_clr_array_{ident}" if converts else "nullptr"
        kind = model.Kind(word, engine.format(conv=conv, type=type_object), standin.format(id=ident),
                          param=converts, result=full,
                          target=model.ArrayTarget(ident, managed + "[]", full, converts))
        self.made[word] = kind
        return kind


def check_identity(product: model.Product, errors: list) -> tuple:
    """HASHes, names and interop classes; returns the type and enum scopes."""
    hashes = {}
    types = {}
    enums = {}
    for module in product.modules:
        for item in module.enums + module.types:
            if not HASH_RE.match(item.hash):
                errors.append(f"{item.where}: HASH '{item.hash}' is not eight upper-case hex digits")
            elif item.hash in hashes:
                errors.append(f"{item.where}: duplicate HASH {item.hash} (also {hashes[item.hash]})")
            else:
                hashes[item.hash] = item.where
            if not NAME_RE.match(item.name):
                errors.append(f"{item.where}: bad name '{item.name}'")
            interop_match = re.match(r"^(.*)\.WrpCs_([^.]*)_([0-9A-F]{8})$", item.interop)
            if not interop_match:
                errors.append(f"{item.where}: interop class '{item.interop}' does not end in "
                              "'.WrpCs_<first 8 characters>_<8 hex digits>'")
            else:
                expected = interop_literal(module, item.name, interop_match.group(3))
                if item.interop != expected:
                    errors.append(f"{item.where}: interop class '{item.interop}' should be "
                                  f"'{expected}'")
            scope = enums if isinstance(item, model.Enum) else types
            other = types.get(item.name) or enums.get(item.name)
            if other is not None:
                errors.append(f"{item.where}: type name {item.name} already used by {other.where}")
            else:
                scope[item.name] = item
    return types, enums


def check_module(module: model.Module, types: dict, errors: list) -> None:
    for enum in module.enums:
        if enum.count != len(enum.members):
            errors.append(f"{enum.where}: states {enum.count} members, lists {len(enum.members)}")
        if enum.base is not None and enum.base not in model.ENUM_BASES:
            errors.append(f"{enum.where}: base must be one of {', '.join(model.ENUM_BASES)}")
        if enum.width not in model.ENUM_WIDTHS:
            errors.append(f"{enum.where}: width must be one of {', '.join(model.ENUM_WIDTHS)}")
        if enum.converters not in model.ENUM_CONVERTERS:
            errors.append(f"{enum.where}: converters must be one of {', '.join(model.ENUM_CONVERTERS)}")
        elif module.product.enum_capsules and enum.converters != "both":
            errors.append(f"{enum.where}: a capsule exports both converters")
        low, high = {"i8": (-2 ** 7, 2 ** 7), "u8": (0, 2 ** 8)}.get(enum.width, (-2 ** 31, 2 ** 31))
        seen = set()
        for name, value in enum.members:
            if not MEMBER_RE.match(name):
                errors.append(f"{enum.where}: member name '{name}' is not UPPER_SNAKE")
            if name in seen:
                errors.append(f"{enum.where}: member {name} listed twice")
            seen.add(name)
            if not low <= value < high:
                errors.append(f"{enum.where}: member {name} = {value} does not fit {enum.width}")
    classes = [t for t in module.types if t.kind != "value_type"]
    values = [t for t in module.types if t.kind == "value_type"]
    enum_capsules = len(module.enums) if module.product.enum_capsules else 0
    capsules = enum_capsules + sum(t.has_capsule for t in module.types) + 2 * len(values)
    for label, stated, listed in (("enumerations", module.enums_count, len(module.enums)),
                                  ("types", module.types_count, len(classes)),
                                  ("value types", module.value_types_count, len(values)),
                                  ("capsules", module.capsules_count, capsules)):
        if stated != listed:
            errors.append(f"{module.path}: states {stated} {label}, the lists give {listed}")
    # Types of other modules that this module's types name, readied first.
    module.ready_first_types = []
    for name in module.ready_first:
        if name in model.PROTOCOL_TYPES:
            module.ready_first_types.append(None)
        elif name in types and types[name].kind in ("class", "static_class", "interface") \
                and types[name].module is not module:
            module.ready_first_types.append(types[name])
        else:
            errors.append(f"{module.path}: ready_first names '{name}', neither a protocol type "
                          "nor a class or interface of another module")
    if len(set(module.ready_first)) != len(module.ready_first):
        errors.append(f"{module.path}: ready_first lists a type twice")


def resolve_type(item: model.Type, types: dict, product: model.Product, errors: list) -> None:
    if item.kind not in model.TYPE_KINDS:
        errors.append(f"{item.where}: unknown kind '{item.kind}'")
    if item.kind == "value_type" and item.name not in product.value_types:
        errors.append(f"{item.where}: value type {item.name} is not among the product's value_types")
    if item.base is not None:
        if item.base in model.PROTOCOL_TYPES:
            pass
        elif item.base in types:
            item.base_type = types[item.base]
        else:
            errors.append(f"{item.where}: unknown base type '{item.base}'")
    for name in item.interfaces:
        if name in model.PROTOCOL_TYPES:
            item.interface_types.append(None)
        elif name in types and types[name].kind == "interface":
            item.interface_types.append(types[name])
        else:
            errors.append(f"{item.where}: unknown interface '{name}'")
    if item.nested_in is not None:
        outer = types.get(item.nested_in)
        if outer is None or outer.module is not item.module:
            errors.append(f"{item.where}: unknown outer type '{item.nested_in}'")
        else:
            item.outer = outer
    if item.static_fields < 0:
        errors.append(f"{item.where}: negative static_fields")
    if item.iterable is not None and item.iterable not in product.generic_iterables:
        errors.append(f"{item.where}: iterable '{item.iterable}' is not among the product's generic_iterables")


def resolve_members(item: model.Type, kinds: Kinds, errors: list) -> None:
    """Kinds known, Python names well-formed and distinct, stated counts met."""
    def kind_of(word: str, what: str, result: bool = False):
        kind = kinds.lookup(word)
        if kind is None or not (kind.result if result else kind.param):
            errors.append(f"{item.where}: {what}: unknown kind '{word}'")
            return None
        return kind

    def check_params(overload: model.Overload, what: str) -> None:
        seen = set()
        for param in overload.params:
            param.kind_ref = kind_of(param.kind, f"{what} parameter {param.keyword}")
            if param.keyword in seen:
                errors.append(f"{item.where}: {what}: keyword {param.keyword} listed twice")
            seen.add(param.keyword)
        if all(p.kind_ref is not None for p in overload.params) and model.carrier_count(overload.params) > MAX_ARITY:
            errors.append(f"{item.where}: {what}: more than {MAX_ARITY} managed arguments")

    if (item.ctors or item.methods or item.props or item.statics) and item.kind == "value_type":
        errors.append(f"{item.where}: the native value types' members are written by hand")
    if item.ctors and item.kind in ("static_class", "interface"):
        errors.append(f"{item.where}: a {item.kind} has no constructors")
    props = {p.name: p for p in item.props}
    for index, overload in enumerate(item.ctors):
        check_params(overload, f"constructor {index}")
        if any(p.kind_ref is not None and p.kind_ref.slot for p in overload.params):
            errors.append(f"{item.where}: constructor {index}: an \"inslot:\" holder is for methods only")
        for param in overload.params:
            param.key = param.keyword
            if param.sets is None:
                continue
            prop = props.get(param.sets)
            if prop is None:
                errors.append(f"{item.where}: constructor {index} parameter {param.keyword}: "
                              f"initialises '{param.sets}', no property of {item.name}")
            elif prop.kind != param.kind:
                errors.append(f"{item.where}: constructor {index} parameter {param.keyword}: "
                              f"kind {param.kind} differs from property {prop.name}'s {prop.kind}")
            else:
                param.key = prop.py
    names = {}
    for method in item.methods:
        if method.source is not None:
            continue
        method.result_ref = kind_of(method.result, f"method {method.name} result", result=True)
        for index, overload in enumerate(method.overloads):
            check_params(overload, f"method {method.name} overload {index}")
            overload.result_ref = method.result_ref
            if overload.result is not None:
                overload.result_ref = kind_of(overload.result, f"method {method.name} overload {index} result",
                                              result=True)
        names.setdefault(method.py, []).append(method.name)
        forms = {o.static for o in method.overloads}
        if method.mixed and (method.static or method.base_group is not None or forms != {True, False}):
            errors.append(f"{item.where}: method {method.name}: a mixed method has static and instance "
                          "overloads, is not static itself and continues no base group")
        elif method.mixed and item.kind != "value_type" and method.py not in item.mixed:
            errors.append(f"{item.where}: method {method.name}: mixed, but '{method.py}' is not in the "
                          "type's mixed list")
        elif not method.mixed and True in forms:
            errors.append(f"{item.where}: method {method.name}: 'static:' overloads need mixed = true")
        if method.base_group is not None:
            ancestor, depth = item.base_type, 1
            while ancestor is not None and ancestor.name != method.base_group:
                ancestor, depth = ancestor.base_type, depth + 1
            if ancestor is None:
                # An interface of the type's set whose group of this name follows.
                depth = 1
                ancestor = next((i for i in item.interface_types
                                 if i is not None and i.name == method.base_group), None)
            target = next((m for m in ancestor.methods if m.py == method.py and m.source is None),
                          None) if ancestor else None
            if target is None:
                errors.append(f"{item.where}: method {method.name}: base group "
                              f"'{method.base_group}.{method.py}' is no method of a base type")
            elif target.static != method.static:
                errors.append(f"{item.where}: method {method.name}: base group differs in being static")
            elif depth >= MAX_GROUP_DEPTH:
                errors.append(f"{item.where}: method {method.name}: base groups nest too deep")
            else:
                method.base_method = target
                if method.base_from is not None:
                    count = method.base_count
                    if not 0 <= method.base_from < len(target.overloads) or \
                            (count is not None and not 0 < count <= len(target.overloads) - method.base_from) or \
                            (target.exported_from is not None
                             and (target.exported_from, target.exported_count) != (method.base_from, count)):
                        errors.append(f"{item.where}: method {method.name}: base_from {method.base_from} "
                                      f"does not select {target.owner.name}'s exported overloads")
                    else:
                        target.exported_from, target.exported_count = method.base_from, count
                elif method.base_count is not None:
                    errors.append(f"{item.where}: method {method.name}: base_count without base_from")
        elif method.base_from is not None or method.base_count is not None:
            errors.append(f"{item.where}: method {method.name}: base_from without base_group")
    for method in item.methods:
        if method.source is not None:
            names.setdefault(method.py, []).append(f"{method.source}.{method.py}")
    for prop in item.props:
        prop.owner = item
        if prop.source is not None and prop.view is None:
            names.setdefault(prop.py, []).append(f"{prop.source}.{prop.py}")
            continue
        if prop.view is not None:
            names.setdefault(prop.py, []).append(f"view {prop.view}")
            if prop.source is not None:
                continue
            row = model.VIEW_KINDS.get(prop.view)
            if row is not None:
                prop.kind_ref = model.Kind(prop.view, row[0], "", param=False)
            else:
                viewed = kinds.types.get(prop.view)
                if viewed is None or viewed.kind != "interface":
                    errors.append(f"{item.where}: view {prop.py}: '{prop.view}' is no interface")
                    continue
                prop.kind_ref = kind_of(prop.view, f"view {prop.py}", result=True)
            continue
        # A getter gives the kind back; a setter takes it as well.
        prop.kind_ref = kind_of(prop.kind, f"property {prop.name}", result=prop.kind != "void")
        if prop.set_kind is not None:
            if prop.read_only:
                errors.append(f"{item.where}: property {prop.name}: a read-only property has no setter kind")
            prop.set_ref = kind_of(prop.set_kind, f"property {prop.name} setter")
        else:
            prop.set_ref = prop.kind_ref
            if prop.kind_ref is not None and not prop.read_only and not prop.kind_ref.param:
                errors.append(f"{item.where}: property {prop.name}: kind '{prop.kind}' can only be read")
        names.setdefault(prop.py, []).append(prop.name)
    for static in item.statics:
        static.kind_ref = kind_of(static.kind, f"static member {static.name}", result=True)
        names.setdefault(static.py, []).append(static.name)
    presentation = item.presentation
    if item.items is not None:
        kind = kinds.lookup(item.items)
        target = kind.target if kind is not None else None
        elements = ("class", "struct", "interface") if presentation else ("class", "struct")
        if kind is None or not (item.items in ("obj", "str") or (
                isinstance(target, model.Type) and target.kind in elements)):
            errors.append(f"{item.where}: items: kind '{item.items}' is no {', '.join(elements)} or obj")
        else:
            item.items_ref = kind
        if item.layout is not None and (not presentation or item.layout not in model.ITEM_MEMBERS):
            errors.append(f"{item.where}: items: layout {item.layout} (1 to 7, presentation collections only)")
        if item.items_from is not None:
            owner = kinds.types.get(item.items_from)
            if owner is None or owner.items is None or owner.items_from is not None:
                errors.append(f"{item.where}: items: '{item.items_from}' has no item functions of its own")
            else:
                item.items_owner = owner
                owner.shares_items = True
                if (owner.layout or 1) != (item.layout or 1) or owner.items != item.items:
                    errors.append(f"{item.where}: items: layout and element differ from {owner.name}'s")
        if item.layout in (5, 6) and item.iterable is None:
            errors.append(f"{item.where}: items: layout {item.layout} takes its slots from the element's "
                          "generic instantiation, which 'iterable' names")
    collection = item.items is not None and (item.layout or 1) in (1, 2, 7)
    if (item.protocol_methods or item.protocol_props or collection) and \
            "_IColWrapper" not in item.interfaces:
        errors.append(f"{item.where}: the collection protocol needs the _IColWrapper mark")
    for name in item.protocol_methods:
        if name not in model.PROTOCOL_METHODS:
            errors.append(f"{item.where}: unknown protocol method '{name}'")
        names.setdefault(name, []).append(f"protocol {name}")
    for name in item.protocol_props:
        if name not in model.PROTOCOL_PROPS:
            errors.append(f"{item.where}: unknown protocol property '{name}'")
        names.setdefault(name, []).append(f"protocol {name}")
    # The presentation module's Python names are data: its renamed members
    # keep names that are not their managed names' snake-case forms.
    for member in [] if presentation else item.methods + item.props + item.statics:
        form = snake_case(member.name)
        if member.py not in (form, form.upper()):
            errors.append(f"{item.where}: Python name '{member.py}' of {member.name} is not its "
                          f"snake-case form '{form}'")
    for py, owners in names.items():
        if not NAME_RE.match(py):
            errors.append(f"{item.where}: bad Python name '{py}'")
        if len(owners) > 1:
            errors.append(f"{item.where}: Python name {py} used by {', '.join(owners)}")
    if item.statics and item.static_fields != len(item.statics):
        errors.append(f"{item.where}: states {item.static_fields} static fields, lists "
                      f"{len(item.statics)}")
    if item.bind is not None and item.bind != item.bind_order():
        derived = item.derived_bind_order()
        at = next((i for i, (a, b) in enumerate(zip(item.bind, derived)) if a != b),
                  min(len(item.bind), len(derived)))
        errors.append(f"{item.where}: the stated bind list differs from the members' order at "
                      f"position {at}: states {item.bind[at:at + 1]}, the members give {derived[at:at + 1]}")
    listed = {"bind": len(item.bind_order()), "ctors": len(item.ctors),
              "methods": len(item.methods), "props": len(item.props),
              "statics": len(item.statics)}
    for key, stated in item.expect.items():
        if key in listed and stated != listed[key]:
            errors.append(f"{item.where}: states {stated} {key}, the lists give {listed[key]}")


def resolve_sources(item: model.Type, types: dict, errors: list) -> None:
    """Rows taken from an interface: the row of the same Python name in that
    interface, followed to the type that owns the function (an interface may
    itself take the row from another one)."""
    def origin(source: str, py: str, attribute: str, view: bool):
        seen = set()
        while True:
            owner = types.get(source)
            if owner is None or owner.kind != "interface":
                return None, f"'{source}' is no interface"
            if (owner.name, py) in seen:
                return None, "the rows take each other"
            seen.add((owner.name, py))
            row = next((r for r in getattr(owner, attribute) if r.py == py), None)
            if row is None or (attribute == "props" and (row.view is not None) != view):
                return None, f"{owner.name} has no {'view' if view else 'row'} '{py}'"
            if row.source is None:
                return row, None
            source = row.source

    for method in item.methods:
        if method.source is not None:
            method.origin, problem = origin(method.source, method.py, "methods", False)
            if problem:
                errors.append(f"{item.where}: method {method.py} from {method.source}: {problem}")
    for prop in item.props:
        if prop.source is not None:
            prop.origin, problem = origin(prop.source, prop.py, "props", prop.view is not None)
            if problem:
                errors.append(f"{item.where}: property {prop.py} from {prop.source}: {problem}")


def check_gate(item: model.Type, errors: list) -> None:
    if not item.presentation:
        if item.gate is not None:
            errors.append(f"{item.where}: 'gate' is stated for presentation types only")
        return
    derived = model.gate_tokens(item)
    if item.gate is not None and sorted(item.gate) != sorted(derived):
        errors.append(f"{item.where}: the stated gate {item.gate} differs from the one its rows give {derived}")


def check_tree(product: model.Product, errors: list) -> None:
    roots = [m for m in product.modules if not m.short]
    if len(roots) != 1:
        errors.append(f"{product.path}: the product needs exactly one root module, found {len(roots)}")
        return
    root = roots[0]
    if root.name != f"{product.package}.{product.name}":
        errors.append(f"{root.path}: the root module must be {product.package}.{product.name}")
    names = {m.name for m in product.modules}
    for module in product.modules:
        children = sorted(m.short for m in product.modules if m.short and m.parent_name == module.name)
        if sorted(module.submodules) != children:
            errors.append(f"{module.path}: submodules {module.submodules} do not match the module files "
                          f"{children}")
        if module.short:
            if module.name.rsplit(".", 1)[-1] != module.short:
                errors.append(f"{module.path}: module {module.name} should end in .{module.short}")
            if module.parent_name not in names:
                errors.append(f"{module.path}: no module file for its parent {module.parent_name}")


def resolve(product: model.Product, errors: list) -> None:
    types, enums = check_identity(product, errors)
    kinds = Kinds(product, types, enums)
    for module in product.modules:
        check_module(module, types, errors)
        for item in module.types:
            resolve_type(item, types, product, errors)
    for item in product.types:
        resolve_members(item, kinds, errors)
    for item in product.types:
        resolve_sources(item, types, errors)
    for item in product.types:
        check_gate(item, errors)
    check_tree(product, errors)
