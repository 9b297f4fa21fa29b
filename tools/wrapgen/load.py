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
             "interfaces": list, "nested_in": str, "static_fields": int, "mixed": list}
TYPE_REQUIRED = ("name", "hash", "interop", "kind")

HASH_RE = re.compile(r"^[0-9A-F]{8}$")
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
MEMBER_RE = re.compile(r"^[A-Z_][A-Z0-9_]*$")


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
        module.types.append(model.Type(
            table["name"], table["hash"], table["interop"], table["kind"], table.get("base"),
            list(table.get("interfaces", [])), table.get("nested_in"),
            table.get("static_fields", 0), list(table.get("mixed", [])), module=module,
            where=where))
    return module


def interop_literal(module: model.Module, name: str, identifier: str) -> str:
    return f"{module.interop_prefix}.WrpCs_{name[:8]}_{identifier}"


def resolve(modules: list, errors: list) -> None:
    """Cross references and stated counts; appends every problem to `errors`."""
    hashes = {}
    types = {}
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
