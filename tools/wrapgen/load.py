"""Loading the description: files against closed sets of keys, into the
records of `model`. Cross references are left to `resolve`."""
from __future__ import annotations

import pathlib
import re

try:
    import tomllib
except ImportError:  # before 3.11 (the tests read the description on every level): the same parser
    import tomli as tomllib

from . import model


class DescriptionError(Exception):
    """Every problem found, one per line, each naming its file and type."""


PRODUCT_KEYS = {"package": str, "name": str, "namespace": str, "enum_base": str, "header": str,
                "standin_header": str, "standin_namespace": str, "modules": list, "hooks": dict,
                "value_types": list, "generic_ids": dict, "generic_arrays": list,
                "input_arrays": list, "result_arrays": list, "enum_capsules": bool, "type_capsules": bool,
                "generic_iterables": list, "template": str, "enumerable_converters": list,
                "enumerable_types": list, "list_types": list}
PRODUCT_REQUIRED = ("package", "name", "namespace", "enum_base", "header", "modules")
VALUE_TYPE_KEYS = {"name": str, "record": str, "word": str}
MODULE_KEYS = {"name": str, "short": str, "namespace": str, "hash": str, "ready_first": list,
               "enums": int, "types": int, "value_types": int, "capsules": int,
               "submodules": list, "parts": list}
MODULE_REQUIRED = ("name", "short", "namespace", "hash", "ready_first", "enums", "types",
                   "value_types", "capsules")
ENUM_KEYS = {"name": str, "hash": str, "interop": str, "count": int, "members": list, "base": str,
             "width": str, "converters": str}
ENUM_REQUIRED = ("name", "hash", "interop", "count", "members")
TYPE_KEYS = {"name": str, "hash": str, "interop": str, "kind": str, "base": str,
             "interfaces": list, "nested_in": str, "static_fields": int, "mixed": list,
             "ctors": list, "methods": list, "props": list, "statics": list, "static_kind": str,
             "expect": dict, "items": dict, "protocol_methods": list, "protocol_props": list,
             "bind": list, "iterable": str, "gate": list}
ITEMS_KEYS = {"kind": str, "layout": int, "from": str}
TYPE_REQUIRED = ("name", "hash", "interop", "kind")
METHOD_KEYS = {"name": str, "py": str, "result": str, "over": list, "static": bool,
               "base_group": str, "mixed": bool, "from": str, "base_from": int, "base_count": int}
METHOD_REQUIRED = ("name", "py")
PROP_KEYS = {"name": str, "py": str, "kind": str, "ro": bool, "set": str}
# A row taken from an interface names only its Python name and the interface;
# a view names the viewed interface.
FROM_KEYS = {"py": str, "from": str}
VIEW_KEYS = {"view": str, "py": str, "from": str}
PROP_REQUIRED = ("name", "py", "kind")
EXPECT_KEYS = {"bind": int, "ctors": int, "methods": int, "props": int, "statics": int}

NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
PART_RE = re.compile(r"^[a-z][a-z0-9_]*$")


def check_keys(errors, where, table, keys, required):
    for key, value in table.items():
        if key not in keys:
            errors.append(f"{where}: unknown key '{key}'")
        elif not isinstance(value, keys[key]) or (keys[key] is int and isinstance(value, bool)):
            errors.append(f"{where}: '{key}' must be {keys[key].__name__}")
    for key in required:
        if key not in table:
            errors.append(f"{where}: missing key '{key}'")
    return all(k in table for k in required) and not any(
        k in keys and (not isinstance(v, keys[k]) or (keys[k] is int and isinstance(v, bool)))
        for k, v in table.items())


def read_toml(path: pathlib.Path, errors: list):
    try:
        return tomllib.loads(path.read_text(encoding="utf-8"))
    except (OSError, tomllib.TOMLDecodeError) as error:
        errors.append(f"{path}: {error}")
        return None


def load_product(path: pathlib.Path, errors: list) -> model.Product | None:
    data = read_toml(path, errors)
    if data is None:
        return None
    for key in data:
        if key != "product":
            errors.append(f"{path}: unknown table '{key}'")
    head = data.get("product")
    if not isinstance(head, dict):
        errors.append(f"{path}: missing [product]")
        return None
    if not check_keys(errors, f"{path} [product]", head, PRODUCT_KEYS, PRODUCT_REQUIRED):
        return None
    value_types = {}
    for entry in head.get("value_types", []):
        if not isinstance(entry, dict) or not check_keys(errors, f"{path} value type", entry,
                                                         VALUE_TYPE_KEYS, tuple(VALUE_TYPE_KEYS)):
            continue
        value_types[entry["name"]] = model.ValueType(entry["name"], entry["record"], entry["word"])
    if head["enum_base"] not in model.ENUM_BASES:
        errors.append(f"{path}: enum_base must be one of {', '.join(model.ENUM_BASES)}")
    return model.Product(head["package"], head["name"], head["namespace"], head["enum_base"],
                         head["header"], head.get("standin_header", ""),
                         head.get("standin_namespace", head["name"]), value_types,
                         dict(head.get("hooks", {})), dict(head.get("generic_ids", {})),
                         list(head.get("generic_arrays", [])), list(head.get("input_arrays", [])),
                         list(head.get("result_arrays", [])), list(head["modules"]),
                         head.get("enum_capsules", True), head.get("type_capsules", True),
                         generic_iterables=list(head.get("generic_iterables", [])),
                         template=head.get("template", "drawing"),
                         enumerable_converters=list(head.get("enumerable_converters", [])),
                         enumerable_types=list(head.get("enumerable_types", [])),
                         list_types=list(head.get("list_types", [])), path=str(path))


def load_entries(part: model.Part, data: dict, errors: list) -> None:
    """The enumerations and types of one file, into `part` in file order."""
    path = part.path
    for index, table in enumerate(data.get("enum", [])):
        where = f"{path} enum {table.get('name', f'#{index}')}"
        if not check_keys(errors, where, table, ENUM_KEYS, ENUM_REQUIRED):
            continue
        members = []
        for member in table["members"]:
            if (not isinstance(member, list) or len(member) != 2 or not isinstance(member[0], str)
                    or not isinstance(member[1], int) or isinstance(member[1], bool)):
                errors.append(f"{where}: a member must be [NAME, integer], not {member!r}")
                continue
            members.append((member[0], member[1]))
        part.enums.append(model.Enum(table["name"], table["hash"], table["interop"], table["count"],
                                     members, table.get("base"), table.get("width", "i32"),
                                     table.get("converters", "both"), module=part.module, part=part,
                                     where=where))
    for index, table in enumerate(data.get("type", [])):
        where = f"{path} type {table.get('name', f'#{index}')}"
        if not check_keys(errors, where, table, TYPE_KEYS, TYPE_REQUIRED):
            continue
        item = model.Type(
            table["name"], table["hash"], table["interop"], table["kind"], table.get("base"),
            list(table.get("interfaces", [])), table.get("nested_in"),
            table.get("static_fields", 0), list(table.get("mixed", [])), module=part.module,
            part=part, where=where, iterable=table.get("iterable"))
        load_members(item, table, where, errors)
        part.types.append(item)


def load_module(path: pathlib.Path, product: model.Product, errors: list) -> model.Module | None:
    data = read_toml(path, errors)
    if data is None:
        return None
    for key in data:
        if key not in ("module", "enum", "type"):
            errors.append(f"{path}: unknown table '{key}'")
    head = data.get("module")
    if not isinstance(head, dict):
        errors.append(f"{path}: missing [module]")
        return None
    if not check_keys(errors, f"{path} [module]", head, MODULE_KEYS, MODULE_REQUIRED):
        return None
    module = model.Module(head["name"], head["short"], head["namespace"], head["hash"],
                          head["ready_first"], head["enums"], head["types"], head["value_types"],
                          head["capsules"], list(head.get("submodules", [])),
                          list(head.get("parts", [])), path=str(path), product=product)
    own = model.Part("", str(path), module=module)
    module.parts.append(own)
    load_entries(own, data, errors)
    seen = set()
    for entry in module.part_files:
        if not isinstance(entry, str):
            errors.append(f"{path}: a part must be a file name, not {entry!r}")
            continue
        part_path = path.parent / entry
        word = pathlib.Path(entry).stem
        if not PART_RE.match(word):
            errors.append(f"{path}: part '{entry}': the file name must be lower-case letters, digits, '_'")
            continue
        if word in seen:
            errors.append(f"{path}: part '{word}' listed twice")
            continue
        seen.add(word)
        if not part_path.is_file():
            errors.append(f"{path}: part file '{entry}' does not exist")
            continue
        part = model.Part(word, str(part_path), module=module)
        part_data = read_toml(part_path, errors)
        if part_data is None:
            continue
        for key in part_data:
            if key not in ("enum", "type"):
                errors.append(f"{part_path}: unknown table '{key}' (a part holds [[enum]] and [[type]])")
        load_entries(part, part_data, errors)
        module.parts.append(part)
    return module


def parse_overload(text, where: str, errors: list, ctor: bool = False) -> model.Overload | None:
    """An overload "keyword kind, keyword kind" ("" for no parameters); a
    constructor's parameter may name the property it initialises:
    "keyword kind = Property"; a method overload may state its own result:
    "keyword kind -> kind"."""
    if not isinstance(text, str):
        errors.append(f"{where}: an overload must be a string, not {text!r}")
        return None
    result = None
    static = False
    if not ctor and text.lstrip().startswith("static:"):
        static = True
        text = text.lstrip()[len("static:"):]
    if not ctor and "->" in text:
        text, _, result = text.rpartition("->")
        result = result.strip()
        if not result or " " in result:
            errors.append(f"{where}: bad result '{result}' after '->'")
            return None
    params = []
    for part in (p.strip() for p in text.split(",")) if text.strip() else ():
        words = part.split()
        sets = None
        if ctor and len(words) == 4 and words[2] == "=":
            sets = words[3]
            words = words[:2]
        if len(words) != 2 or not NAME_RE.match(words[0]):
            form = "'keyword kind' or 'keyword kind = Property'" if ctor else "'keyword kind'"
            errors.append(f"{where}: bad parameter '{part}' (expected {form})")
            return None
        params.append(model.Param(words[0], words[1], sets))
    return model.Overload(params, result, static)


def load_members(item: model.Type, table: dict, where: str, errors: list) -> None:
    for text in table.get("ctors", []):
        overload = parse_overload(text, f"{where} constructor", errors, ctor=True)
        if overload is not None:
            item.ctors.append(overload)
    for index, entry in enumerate(table.get("methods", [])):
        here = f"{where} method #{index}"
        if not isinstance(entry, dict):
            errors.append(f"{here}: a method must be a table")
            continue
        here = f"{where} method {entry.get('name', entry.get('py', f'#{index}'))}"
        if "from" in entry:
            if check_keys(errors, here, entry, FROM_KEYS, tuple(FROM_KEYS)):
                item.methods.append(model.Method("", entry["py"], "void", [], owner=item, source=entry["from"]))
            continue
        if not check_keys(errors, here, entry, METHOD_KEYS, METHOD_REQUIRED):
            continue
        overloads = [parse_overload(o, here, errors) for o in entry.get("over", [""])]
        if not overloads:
            errors.append(f"{here}: 'over' lists no overload")
        item.methods.append(model.Method(entry["name"], entry["py"], entry.get("result", "void"),
                                         [o for o in overloads if o is not None],
                                         entry.get("static", False), entry.get("base_group"),
                                         entry.get("mixed", False), owner=item,
                                         base_from=entry.get("base_from"), base_count=entry.get("base_count")))
    for index, entry in enumerate(table.get("props", [])):
        here = f"{where} property {entry.get('name', f'#{index}') if isinstance(entry, dict) else index}"
        if not isinstance(entry, dict):
            errors.append(f"{here}: a property must be a table")
            continue
        if "view" in entry:
            if check_keys(errors, here, entry, VIEW_KEYS, ("view", "py")):
                item.props.append(model.Property("As" + entry["view"], entry["py"], entry["view"], True,
                                                 view=entry["view"], source=entry.get("from")))
        elif "from" in entry:
            if check_keys(errors, here, entry, FROM_KEYS, tuple(FROM_KEYS)):
                item.props.append(model.Property("", entry["py"], "void", True, source=entry["from"]))
        elif check_keys(errors, here, entry, PROP_KEYS, PROP_REQUIRED):
            item.props.append(model.Property(entry["name"], entry["py"], entry["kind"],
                                             entry.get("ro", False), entry.get("set")))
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
    check_keys(errors, f"{where} expect", expect, EXPECT_KEYS, ())
    item.expect = dict(expect)
    if "items" in table and check_keys(errors, f"{where} items", table["items"], ITEMS_KEYS, ("kind",)):
        item.items = table["items"]["kind"]
        item.layout = table["items"].get("layout")
        item.items_from = table["items"].get("from")
    if "gate" in table:
        if all(isinstance(name, str) for name in table["gate"]):
            item.gate = list(table["gate"])
        else:
            errors.append(f"{where}: 'gate' must list dependency names")
    if "bind" in table:
        if all(isinstance(name, str) for name in table["bind"]):
            item.bind = list(table["bind"])
        else:
            errors.append(f"{where}: 'bind' must list member names")
    item.protocol_methods = list(table.get("protocol_methods", []))
    item.protocol_props = list(table.get("protocol_props", []))


def load(directory: pathlib.Path, errors: list) -> model.Product | None:
    """The product described in `directory` (its product.toml, the module
    files it lists and their parts); problems go to `errors`."""
    directory = pathlib.Path(directory)
    product = load_product(directory / "product.toml", errors)
    if product is None:
        return None
    for entry in product.module_files:
        if not isinstance(entry, str):
            errors.append(f"{product.path}: a module must be a file name, not {entry!r}")
            continue
        path = directory / entry
        if not path.is_file():
            errors.append(f"{product.path}: module file '{entry}' does not exist")
            continue
        module = load_module(path, product, errors)
        if module is not None:
            product.modules.append(module)
    return product
