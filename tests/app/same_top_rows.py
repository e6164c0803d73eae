"""Exits 0 when two PNG pictures have the same first ROWS rows of pixels, 1 when they differ.
   python3 same_top_rows.py ROWS A.png B.png"""

import pathlib
import sys

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "web"))
import png_pixels  # noqa: E402


def top_rows(path, rows):
    return png_pixels.read_rgb(pathlib.Path(path).read_bytes(), rows)


if __name__ == "__main__":
    rows = int(sys.argv[1])
    sys.exit(0 if top_rows(sys.argv[2], rows) == top_rows(sys.argv[3], rows) else 1)
