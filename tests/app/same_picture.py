"""Whether two PNG pictures of the game show the same pixels, outside the areas left out.

    same_picture.py A.png B.png [X1,Y1,X2,Y2 ...]

Exits 0 when they agree, 1 when they differ (naming the first pixel), 2 when a file is no
8-bit RGB or RGBA PNG. The areas left out are rectangles with corners inclusive.
"""

import struct
import sys
import zlib


def pixels(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    if depth != 8 or colour not in (2, 6):
        raise ValueError(f"{path} is no 8-bit RGB or RGBA PNG")
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0), (abs(guess - up), 1), (abs(guess - corner), 2))
                row[i] = (row[i] + (left, up, corner)[near[1]]) & 0xFF
        rows.append([tuple(row[x * step:x * step + 3]) for x in range(width)])
        previous = row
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
