"""python3 -m wrapgen DESCRIPTION_DIR PRODUCT_OUT STANDIN_OUT

Writes <PRODUCT_OUT>/gravia_decls.h and gravia_<file>.cpp per description
file, and <STANDIN_OUT>/gravia_<file>.cpp. A file is rewritten only when its
text changed, so unchanged modules are not rebuilt.
"""
import pathlib
import sys

from . import emit_product, emit_standin, load

# Hand-written: readies, marks and adds the native value types with their capsules.
VALUE_TYPE_HOOKS = {"add": "wrpPy_add_native_value_types"}


def write(path: pathlib.Path, text: str) -> None:
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.write_text(text, encoding="utf-8")


def main(argv) -> int:
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    description, product, standin = (pathlib.Path(a) for a in argv)
    try:
        modules = load.load(description)
    except load.DescriptionError as error:
        print(f"wrapgen: the type description has errors:\n{error}", file=sys.stderr)
        return 1
    product.mkdir(parents=True, exist_ok=True)
    standin.mkdir(parents=True, exist_ok=True)
    types = {t.name: t for m in modules for t in m.types}
    write(product / "gravia_decls.h", emit_product.emit_decls(modules))
    for module in modules:
        stem = pathlib.Path(module.path).stem
        write(product / f"gravia_{stem}.cpp",
              emit_product.emit_module(module, modules, types, VALUE_TYPE_HOOKS))
        write(standin / f"gravia_{stem}.cpp", emit_standin.emit_module(module, modules))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
