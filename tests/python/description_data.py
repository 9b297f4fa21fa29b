"""The drawing product's description as plain TOML tables, read without the
generator: each module's own file with its parts' enumerations and types
appended in the listed order."""
import pathlib
from levels import tomllib

DESCRIPTION = pathlib.Path(__file__).resolve().parents[2] / "description" / "gravia"


def modules(directory: pathlib.Path = DESCRIPTION) -> dict:
    """Module name -> {"module": ..., "enum": [...], "type": [...]}, in build order."""
    product = tomllib.loads((directory / "product.toml").read_text())["product"]
    found = {}
    for entry in product["modules"]:
        data = tomllib.loads((directory / entry).read_text())
        data.setdefault("enum", [])
        data.setdefault("type", [])
        for part in data["module"].get("parts", []):
            extra = tomllib.loads((directory / part).read_text())
            data["enum"] += extra.get("enum", [])
            data["type"] += extra.get("type", [])
        found[data["module"]["name"]] = data
    return found
