"""python3 -m wrapgen DESCRIPTION_DIR PRODUCT_OUT STANDIN_OUT
python3 -m wrapgen --outputs DESCRIPTION_DIR
python3 -m wrapgen --inputs DESCRIPTION_DIR

The first form writes the product's files into PRODUCT_OUT (the shared
header <stem>_decls.h and one .cpp per part) and the stand-in's into
STANDIN_OUT (one .cpp per part). A file is rewritten only when its text
changed, so the parts that did not change are not rebuilt.

--outputs prints the names of the files the first form writes, product then
stand-in, as "product:<name>" and "standin:<name>" lines; --inputs prints
every description file the product reads. Both only load the description
(the build system runs them when it configures; errors are reported when
the files are generated).
"""
import pathlib
import sys

from . import describe, emit_product, emit_standin, load
from .load import DescriptionError


def write(path: pathlib.Path, text: str) -> None:
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.write_text(text, encoding="utf-8")


def inputs(directory: pathlib.Path) -> list:
    """The description files: product.toml, the module files, their parts.
    Read without resolving, so that a broken description still lists them."""
    errors = []
    product = load.load(directory, errors)
    files = [directory / "product.toml"]
    if product is not None:
        files += [directory / entry for entry in product.module_files if isinstance(entry, str)]
        for module in product.modules:
            # Every part the module lists, read or not: a part that fails to
            # load must still bring the build back here once it is mended.
            files += [pathlib.Path(module.path).parent / entry for entry in module.part_files
                      if isinstance(entry, str)]
    return list(dict.fromkeys(files))


def main(argv) -> int:
    if len(argv) == 2 and argv[0] in ("--outputs", "--inputs"):
        directory = pathlib.Path(argv[1])
        if argv[0] == "--inputs":
            for path in inputs(directory):
                print(path.resolve())
            return 0
        errors = []
        product = load.load(directory, errors)
        if product is None or errors:
            print("wrapgen: the type description has errors:\n" + "\n".join(errors), file=sys.stderr)
            return 1
        print(f"product:{product.stem}_decls.h")
        for part in product.parts:
            print(f"product:{part.stem}.cpp")
        for part in product.parts:
            print(f"standin:{part.stem}.cpp")
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    description, product_out, standin_out = (pathlib.Path(a) for a in argv)
    try:
        product = describe(description)
    except DescriptionError as error:
        print(f"wrapgen: the type description has errors:\n{error}", file=sys.stderr)
        return 1
    for folder, files in ((product_out, emit_product.emit(product)),
                          (standin_out, emit_standin.emit(product))):
        folder.mkdir(parents=True, exist_ok=True)
        for name, text in files.items():
            write(folder / name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
