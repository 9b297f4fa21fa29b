"""Writes a copy of the type descriptions with one synthetic sub-module added
to velmor.gravia, to measure how the build scales:

    python3 scripts/synthetic_description.py OUT_DIR [--members N] [--part-members M]

The sub-module `synthetic` gets classes whose constructors, methods and
properties add up to about N bound members, with parameter and result kinds
drawn (from a fixed seed) from the scalars, the value types, an enumeration
and the classes themselves, split into parts of about M bound members.
"""
import argparse
import hashlib
import pathlib
import random
import re
import shutil

ROOT = pathlib.Path(__file__).resolve().parents[1]
SCALARS = ["i32", "i64", "f32", "f64", "bool", "str", "u8", "i8", "u16", "u32", "u64", "guid", "bytes",
           "char", "datetime", "timespan"]
ARRAYS = ["f32[]", "PointF[]", "Color[]", "i32[]"]
PARAM_KINDS = SCALARS + ARRAYS + ["Color", "PointF", "RectangleF", "Size", "GraphicsUnit", "FontStyle",
                                  "variant", "ref:i32", "ref:f64", "ref:bool", "stream", "str[]",
                                  "inout:i32", "inout:GraphicsUnit", "type", "inout:PointF[]",
                                  "SynthByte", "SynthUByte", "inout:SynthByte"]
# Kinds only methods take.
METHOD_KINDS = ["inslot:bytes"]
RESULT_KINDS = SCALARS + ARRAYS + ["Color", "PointF", "RectangleF", "Size", "GraphicsUnit", "FontStyle",
                                   "SynthByte", "SynthUByte", "void", "obj"]
# Enumerations of the synthetic module, in the two byte widths.
ENUMS = [("SynthByte", "i8", [("NOT_SET", -1), ("OFF", 0), ("ON", 1), ("TOP", 127)]),
         ("SynthUByte", "u8", [("LOW", 0), ("MID", 200), ("HIGH", 255)])]
PREFIX = "WrpNs_System.WrpNs_Drawing.WrpNs_Synthetic"


def ident(text: str) -> str:
    return hashlib.sha1(text.encode()).hexdigest()[:8].upper()


def snake(name: str) -> str:
    return re.sub(r"(?<=[a-z])(?=[A-Z])", "_", name).lower()


def synthetic_type(index: int, rng: random.Random, classes: list) -> tuple:
    """One class's TOML table and its number of bound members."""
    name = f"SynthType{index:04d}"
    kinds = PARAM_KINDS + classes[-3:]
    prop_kinds = RESULT_KINDS[:-2] + classes[-3:]

    def params(count, choices=kinds):
        return ", ".join(f"p{i} {rng.choice(choices)}" for i in range(count))

    ctors = [params(rng.randint(0, 3)) for _ in range(rng.randint(1, 2))]
    methods = []
    bound = len(ctors) + 5  # the constructors and the cast members
    for m in range(rng.randint(6, 12)):
        overloads = [params(rng.randint(0, 4), kinds + METHOD_KINDS) for _ in range(rng.choice((1, 1, 1, 2, 3)))]
        result = rng.choice(RESULT_KINDS + classes[-3:])
        static = rng.random() < 0.2
        bound += len(overloads)
        over = ", ".join(f'"{o}"' for o in overloads)
        methods.append(f'  {{name = "Method{m}", py = "method{m}", result = "{result}", over = [{over}]'
                       + (", static = true" if static else "") + "},")
    mixed = rng.random() < 0.15
    if mixed:
        # One name for an instance form and a class form.
        forms = [params(rng.randint(0, 2))] + [f"static: {params(rng.randint(1, 3))}" for _ in range(rng.randint(1, 2))]
        bound += len(forms)
        over = ", ".join(f'"{o}"' for o in forms)
        methods.append(f'  {{name = "Either", py = "either", result = "{rng.choice(RESULT_KINDS)}", '
                       f'mixed = true, over = [{over}]}},')
    props = []
    for p in range(rng.randint(2, 6)):
        ro = rng.random() < 0.4
        bound += 1 if ro else 2
        props.append(f'  {{name = "Prop{p}", py = "prop{p}", kind = "{rng.choice(prop_kinds)}"'
                     + (", ro = true" if ro else "") + "},")
    text = "\n".join([
        "[[type]]",
        f'name = "{name}"',
        f'hash = "{ident(name)}"',
        f'interop = "{PREFIX}.WrpCs_{name[:8]}_{ident("interop" + name)}"',
        'kind = "class"',
        *(['mixed = ["either"]'] if mixed else []),
        "ctors = [" + ", ".join(f'"{c}"' for c in ctors) + "]",
        "methods = [", *methods, "]",
        "props = [", *props, "]",
    ])
    return name, text + "\n", bound


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--members", type=int, default=8000)
    parser.add_argument("--part-members", type=int, default=1000)
    args = parser.parse_args()
    if args.out.exists():
        shutil.rmtree(args.out)
    shutil.copytree(ROOT / "description", args.out)
    gravia = args.out / "gravia"
    rng = random.Random(20261219)
    parts, current, classes = [], [], []
    total = part_total = 0
    while total < args.members:
        name, text, bound = synthetic_type(len(classes), rng, classes or ["Brush"])
        classes.append(name)
        current.append(text)
        total += bound
        part_total += bound
        if part_total >= args.part_members:
            parts.append(current)
            current, part_total = [], 0
    if current:
        parts.append(current)
    (gravia / "synthetic").mkdir()
    names = []
    for index, texts in enumerate(parts):
        names.append(f"synthetic/part{index:02d}.toml")
        (gravia / names[-1]).write_text("\n".join(texts))
    enums = []
    for name, width, members in ENUMS:
        enums += ["", "[[enum]]", f'name = "{name}"', f'hash = "{ident(name)}"',
                  f'interop = "{PREFIX}.WrpCs_{name[:8]}_{ident("interop" + name)}"', f'width = "{width}"',
                  f"count = {len(members)}", "members = [" + ", ".join(f'["{n}", {v}]' for n, v in members) + "]"]
    (gravia / "synthetic.toml").write_text("\n".join([
        "[module]",
        'name = "velmor.gravia.synthetic"',
        'short = "synthetic"',
        'namespace = "Synthetic"',
        f'hash = "{ident("synthetic module")}"',
        "ready_first = []",
        f"enums = {len(ENUMS)}",
        f"types = {len(classes)}",
        "value_types = 0",
        f"capsules = {len(classes) + len(ENUMS)}",
        "parts = [" + ", ".join(f'"{n}"' for n in names) + "]",
        *enums,
    ]) + "\n")
    product = (gravia / "product.toml").read_text()
    product = product.replace('"imaging.toml"]', '"imaging.toml", "synthetic.toml"]')
    (gravia / "product.toml").write_text(product)
    root = (gravia / "root.toml").read_text()
    root = root.replace('"imaging"]', '"imaging", "synthetic"]')
    (gravia / "root.toml").write_text(root)
    print(f"{args.out}: {len(classes)} synthetic classes, {total} bound members in {len(parts)} parts")


if __name__ == "__main__":
    main()
