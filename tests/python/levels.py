"""What the tests take from the interpreter level they run on (3.7 to 3.11):
the modules that level has under another name, and the texts and values
that the interpreter itself forms, asked of the interpreter rather than
written down per level."""
try:
    import tomllib
except ImportError:  # before 3.11: the parser it was made from, Debian's python3-tomli
    import tomli as tomllib

__all__ = ["tomllib"]
