"""Loading and resolving the description."""
from __future__ import annotations

import pathlib
import re
import tomllib

from . import model


class DescriptionError(Exception):
    """Every problem found, one per line, each naming its file and type."""


MODULE_KEYS = {"name": str, "short": str, "namespace": str, "hash": str, "ready_first": list,
               "enums": int, "types": int, "value_types": int, "capsules": int,
               "submodules": list}
MODULE_REQUIRED = ("name", "short", "namespace", "hash", "ready_first", "enums", "types",
                   "value_types", "capsules")
ENUM_KEYS = {"name": str, "hash": str, "interop": str, "count": int, "members": list}
TYPE_KEYS = {"name": str, "hash": str, "interop": str, "kind": str, "base": str,
             "interfaces": list, "nested_in": str, "static_fields": int, "mixed": list,
             "ctors": list, "methods": list, "props": list, "statics": list, "static_kind": str,
             "expect": dict}
TYPE_REQUIRED = ("name", "hash", "interop", "kind")
METHOD_KEYS = {"name": str, "py": str, "result": str, "over": list, "static": bool,
               "base_group": str}
METHOD_REQUIRED = ("name", "py")
PROP_KEYS = {"name": str, "py": str, "kind": str, "ro": bool}
PROP_REQUIRED = ("name", "py", "kind")
EXPECT_KEYS = {"bind": int, "ctors": int, "methods": int, "props": int, "statics": int}

HASH_RE = re.compile(r"^[0-9A-F]{8}$")
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
MEMBER_RE = re.compile(r"^[A-Z_][A-Z0-9_]*$")
MAX_ARITY = 16  # kPyShMaxArity of the engine
MAX_GROUP_DEPTH = 8  # groups one call can chain (the engine's kMaxDepth)


def _check_keys(errors, where, table, keys, required):
    for key, value in table.items():
        if key not in keys:
            errors.append(f"{where}: unknown key '{key}'")
        elif not isinstance(value, keys[key]) or (keys[key] is int and isinstance(value, bool)):
            errors.append(f"{where}: '{key}' must be {keys[key].__name__}")
    for key in required:
        if key not in table:
            errors.append(f"{where}: missing key '{key}'")


def load_file(path: pathlib.Path, errors: list) -> model.Module | None:
    try:
        data = tomllib.loads(path.read_text(encoding="utf-8"))
    except (OSError, tomllib.TOMLDecodeError) as error:
        errors.append(f"{path}: {error}")
        return None
    for key in data:
        if key not in ("module", "enum", "type"):
            errors.append(f"{path}: unknown table '{key}'")
    head = data.get("module")
    if not isinstance(head, dict):
        errors.append(f"{path}: missing [module]")
        return None
    _check_keys(errors, f"{path} [module]", head, MODULE_KEYS, MODULE_REQUIRED)
    if any(e.startswith(f"{path} [module]") for e in errors):
        return None
    module = model.Module(head["name"], head["short"], head["namespace"], head["hash"],
                          head["ready_first"], head["enums"], head["types"], head["value_types"],
                          head["capsules"], list(head.get("submodules", [])), path=str(path))
    for index, table in enumerate(data.get("enum", [])):
        where = f"{path} enum {table.get('name', f'#{index}')}"
        _check_keys(errors, where, table, ENUM_KEYS, tuple(ENUM_KEYS))
        if not all(k in table for k in ENUM_KEYS):
            continue
        members = []
        for member in table["members"]:
            if (not isinstance(member, list) or len(member) != 2 or not isinstance(member[0], str)
                    or not isinstance(member[1], int) or isinstance(member[1], bool)):
                errors.append(f"{where}: a member must be [NAME, integer], not {member!r}")
                continue
            members.append((member[0], member[1]))
        module.enums.append(model.Enum(table["name"], table["hash"], table["interop"],
                                       table["count"], members, module=module, where=where))
    for index, table in enumerate(data.get("type", [])):
        where = f"{path} type {table.get('name', f'#{index}')}"
        _check_keys(errors, where, table, TYPE_KEYS, TYPE_REQUIRED)
        if not all(k in table for k in TYPE_REQUIRED):
            continue
        item = model.Type(
            table["name"], table["hash"], table["interop"], table["kind"], table.get("base"),
            list(table.get("interfaces", [])), table.get("nested_in"),
            table.get("static_fields", 0), list(table.get("mixed", [])), module=module,
            where=where)
        load_members(item, table, where, errors)
        module.types.append(item)
    return module


def parse_overload(text, where: str, errors: list) -> model.Overload | None:
    """An overload "keyword kind, keyword kind" ("" for no parameters)."""
    if not isinstance(text, str):
        errors.append(f"{where}: an overload must be a string, not {text!r}")
        return None
    params = []
    for part in (p.strip() for p in text.split(",")) if text.strip() else ():
        words = part.split()
        if len(words) != 2 or not NAME_RE.match(words[0]):
            errors.append(f"{where}: bad parameter '{part}' (expected 'keyword kind')")
            return None
        params.append(model.Param(words[0], words[1]))
    return model.Overload(params)


def load_members(item: model.Type, table: dict, where: str, errors: list) -> None:
    for text in table.get("ctors", []):
        overload = parse_overload(text, f"{where} constructor", errors)
        if overload is not None:
            item.ctors.append(overload)
    for index, entry in enumerate(table.get("methods", [])):
        here = f"{where} method #{index}"
        if not isinstance(entry, dict):
            errors.append(f"{here}: a method must be a table")
            continue
        here = f"{where} method {entry.get('name', f'#{index}')}"
        _check_keys(errors, here, entry, METHOD_KEYS, METHOD_REQUIRED)
        if not all(k in entry for k in METHOD_REQUIRED):
            continue
        overloads = [parse_overload(o, here, errors) for o in entry.get("over", [""])]
        if not overloads:
            errors.append(f"{here}: 'over' lists no overload")
        item.methods.append(model.Method(entry["name"], entry["py"], entry.get("result", "void"),
                                         [o for o in overloads if o is not None],
                                         entry.get("static", False), entry.get("base_group")))
    for index, entry in enumerate(table.get("props", [])):
        here = f"{where} property {entry.get('name', f'#{index}') if isinstance(entry, dict) else index}"
        if not isinstance(entry, dict):
            errors.append(f"{here}: a property must be a table")
            continue
        _check_keys(errors, here, entry, PROP_KEYS, PROP_REQUIRED)
        if all(k in entry for k in PROP_REQUIRED):
            item.props.append(model.Property(entry["name"], entry["py"], entry["kind"],
                                             entry.get("ro", False)))
    default_kind = table.get("static_kind")
    for entry in table.get("statics", []):
        if (not isinstance(entry, list) or len(entry) not in (2, 3)
                or not all(isinstance(e, str) for e in entry)):
            errors.append(f"{where}: a static member must be [python name, managed name(, kind)], "
                          f"not {entry!r}")
            continue
        kind = entry[2] if len(entry) == 3 else default_kind
        if kind is None:
            errors.append(f"{where}: static member {entry[0]} has no kind (and no static_kind)")
            continue
        item.statics.append(model.Static(entry[0], entry[1], kind))
    expect = table.get("expect", {})
    _check_keys(errors, f"{where} expect", expect, EXPECT_KEYS, ())
    item.expect = dict(expect)


def interop_literal(module: model.Module, name: str, identifier: str) -> str:
    return f"{module.interop_prefix}.WrpCs_{name[:8]}_{identifier}"


def resolve(modules: list, errors: list) -> None:
    """Cross references and stated counts; appends every problem to `errors`."""
    hashes = {}
    types = {}
    enums = {e.name: e for m in modules for e in m.enums}
    for module in modules:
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
        for item in module.types:
            if item.name in types:
                errors.append(f"{item.where}: type name {item.name} already used by "
                              f"{types[item.name].where}")
            types[item.name] = item
        for enum in module.enums:
            if enum.count != len(enum.members):
                errors.append(f"{enum.where}: states {enum.count} members, lists "
                              f"{len(enum.members)}")
            seen = set()
            for name, value in enum.members:
                if not MEMBER_RE.match(name):
                    errors.append(f"{enum.where}: member name '{name}' is not UPPER_SNAKE")
                if name in seen:
                    errors.append(f"{enum.where}: member {name} listed twice")
                seen.add(name)
                if not -2 ** 31 <= value < 2 ** 31:
                    errors.append(f"{enum.where}: member {name} = {value} does not fit Int32")
        classes = [t for t in module.types if t.kind != "value_type"]
        values = [t for t in module.types if t.kind == "value_type"]
        capsules = (len(module.enums) + sum(t.has_capsule for t in module.types)
                    + 2 * len(values))
        for label, stated, listed in (("enumerations", module.enums_count, len(module.enums)),
                                      ("types", module.types_count, len(classes)),
                                      ("value types", module.value_types_count, len(values)),
                                      ("capsules", module.capsules_count, capsules)):
            if stated != listed:
                errors.append(f"{module.path}: states {stated} {label}, the lists give {listed}")
        for name in module.ready_first:
            if name not in model.PROTOCOL_TYPES:
                errors.append(f"{module.path}: unknown protocol type '{name}' in ready_first")
    for module in modules:
        for item in module.types:
            if item.kind not in model.KINDS:
                errors.append(f"{item.where}: unknown kind '{item.kind}'")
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
                if outer is None or outer.module is not module:
                    errors.append(f"{item.where}: unknown outer type '{item.nested_in}'")
                else:
                    item.outer = outer
            if item.static_fields < 0:
                errors.append(f"{item.where}: negative static_fields")
            resolve_members(item, types, enums, errors)


def snake_case(name: str) -> str:
    """An underscore before every upper-case letter that follows a lower-case
    one, then all lower case (LightGoldenrodYellow: light_goldenrod_yellow)."""
    return re.sub(r"(?<=[a-z])(?=[A-Z])", "_", name).lower()


def resolve_members(item: model.Type, types: dict, enums: dict, errors: list) -> None:
    """Kinds known, Python names well-formed and distinct, stated counts met."""
    def known(kind: str, result: bool) -> bool:
        if kind in model.SCALAR_KINDS or kind in model.VALUE_KINDS or kind in enums:
            return True
        if result and kind in model.RESULT_KINDS:
            return True
        return kind in types and types[kind].kind != "value_type"

    def check(kind: str, what: str, result: bool = False) -> None:
        if not known(kind, result):
            errors.append(f"{item.where}: {what}: unknown kind '{kind}'")

    def check_params(overload: model.Overload, what: str) -> None:
        seen = set()
        for param in overload.params:
            check(param.kind, f"{what} parameter {param.keyword}")
            if param.keyword in seen:
                errors.append(f"{item.where}: {what}: keyword {param.keyword} listed twice")
            seen.add(param.keyword)
        if len(overload.params) > MAX_ARITY:
            errors.append(f"{item.where}: {what}: more than {MAX_ARITY} parameters")

    if (item.ctors or item.methods or item.props or item.statics) and item.kind == "value_type":
        errors.append(f"{item.where}: the native value types' members are written by hand")
    if item.ctors and item.kind in ("static_class", "interface"):
        errors.append(f"{item.where}: a {item.kind} has no constructors")
    for index, overload in enumerate(item.ctors):
        check_params(overload, f"constructor {index}")
    names = {}
    for method in item.methods:
        check(method.result, f"method {method.name} result", result=True)
        for index, overload in enumerate(method.overloads):
            check_params(overload, f"method {method.name} overload {index}")
        names.setdefault(method.py, []).append(method.name)
        if method.base_group is not None:
            ancestor, depth = item.base_type, 1
            while ancestor is not None and ancestor.name != method.base_group:
                ancestor, depth = ancestor.base_type, depth + 1
            target = next((m for m in ancestor.methods if m.py == method.py), None) if ancestor else None
            if target is None:
                errors.append(f"{item.where}: method {method.name}: base group "
                              f"'{method.base_group}.{method.py}' is no method of a base type")
            elif target.static != method.static:
                errors.append(f"{item.where}: method {method.name}: base group differs in being static")
            elif depth >= MAX_GROUP_DEPTH:
                errors.append(f"{item.where}: method {method.name}: base groups nest too deep")
    for prop in item.props:
        check(prop.kind, f"property {prop.name}")
        names.setdefault(prop.py, []).append(prop.name)
    for static in item.statics:
        check(static.kind, f"static member {static.name}")
        names.setdefault(static.py, []).append(static.name)
    for member in item.methods + item.props + item.statics:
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
    listed = {"bind": len(item.bind_order()), "ctors": len(item.ctors),
              "methods": len(item.methods), "props": len(item.props),
              "statics": len(item.statics)}
    for key, stated in item.expect.items():
        if key in listed and stated != listed[key]:
            errors.append(f"{item.where}: states {stated} {key}, the lists give {listed[key]}")


def check_tree(modules: list, errors: list) -> None:
    roots = [m for m in modules if not m.short]
    if len(roots) != 1:
        errors.append(f"the description needs exactly one root module, found {len(roots)}")
        return
    shorts = [m.short for m in modules if m.short]
    if sorted(roots[0].submodules) != sorted(shorts):
        errors.append(f"{roots[0].path}: submodules {roots[0].submodules} do not match the "
                      f"module files {sorted(shorts)}")


def load(directory: pathlib.Path) -> list:
    errors = []
    modules = [m for m in (load_file(p, errors) for p in sorted(directory.glob("*.toml"))) if m]
    if not errors:
        resolve(modules, errors)
        check_tree(modules, errors)
    if errors:
        raise DescriptionError("\n".join(errors))
    return modules
