"""Whether two PNG pictures of the game show the same pixels, outside the areas left out.

    same_picture.py A.png B.png [X1,Y1,X2,Y2 ...]

Exits 0 when they agree, 1 when they differ (naming the first pixel), 2 when a file is no
8-bit RGB or RGBA PNG. The areas left out are rectangles with corners inclusive.
"""

import pathlib
import sys
import zlib

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "web"))
import png_pixels  # noqa: E402


def pixels(path):
    """(width, height, rows of (r, g, b) tuples) of the PNG file at `path`."""
    width, height, rgb = png_pixels.read_rgb(pathlib.Path(path).read_bytes())
    stride = width * 3
    rows = [[tuple(rgb[y * stride + x * 3:y * stride + x * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def main(arguments):
    try:
        first, second = pixels(arguments[0]), pixels(arguments[1])
    except (OSError, ValueError, TypeError, zlib.error) as error:
        print(f"same_picture: {error}", file=sys.stderr)
        return 2
    left_out = [tuple(int(n) for n in area.split(",")) for area in arguments[2:]]
    if first[:2] != second[:2]:
        print(f"the sizes differ: {first[:2]} and {second[:2]}")
        return 1
    for y in range(first[1]):
        for x in range(first[0]):
            if any(x1 <= x <= x2 and y1 <= y <= y2 for x1, y1, x2, y2 in left_out):
                continue
            if first[2][y][x] != second[2][y][x]:
                print(f"they differ first at ({x}, {y})")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
