"""Draws Noxel's icon, a clock face (the desk sells time by the hour), and
writes it as a Windows .ico file: 32-bit images of 16 to 64 pixels, which
every Windows shows, and one of 256 pixels as PNG for large views.

The shapes are measured on a face of size 1 and each pixel is the mean of a
grid of samples, so every size is drawn from the same figure; the output
depends on nothing but this script, so every build gives the same bytes.

    python3 make_icon.py OUTPUT.ico
"""

import math
import struct
import sys
import zlib

BMP_SIZES = (16, 24, 32, 48, 64)
PNG_SIZE = 256

RIM = (31, 78, 121)
FACE = (250, 248, 240)
HANDS = (40, 40, 40)
HUB = (204, 62, 56)

CENTRE = 0.5
RIM_OUTER = 0.47
FACE_RADIUS = 0.39


def hand(clock_hour, length, width):
    """A hand pointing at clock_hour (12 up), as a segment and a half width."""
    angle = math.radians(clock_hour * 30.0)
    tip = (CENTRE + length * math.sin(angle), CENTRE - length * math.cos(angle))
    return (CENTRE, CENTRE), tip, width / 2


def hands(size):
    """Ten past ten, as clocks are shown; never thinner than about two
    pixels, so the small sizes still show them."""
    return (hand(10 + 10 / 60, 0.21, max(0.075, 2.0 / size)),
            hand(2, 0.31, max(0.055, 1.7 / size)))


# Ticks at 12, 3, 6 and 9, on the larger sizes.
TICKS = tuple(
    ((CENTRE + 0.27 * math.sin(a), CENTRE - 0.27 * math.cos(a)),
     (CENTRE + 0.34 * math.sin(a), CENTRE - 0.34 * math.cos(a)), 0.022)
    for a in (math.radians(q * 90.0) for q in range(4)))


def near_segment(x, y, segment):
    (ax, ay), (bx, by), half_width = segment
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py <= half_width * half_width


def colour_at(x, y, hand_shapes, with_ticks):
    """The colour of the figure at (x, y), or None outside it."""
    r2 = (x - CENTRE) ** 2 + (y - CENTRE) ** 2
    if r2 > RIM_OUTER ** 2:
        return None
    if r2 > FACE_RADIUS ** 2:
        return RIM
    if r2 <= 0.045 ** 2:
        return HUB
    if any(near_segment(x, y, s) for s in hand_shapes):
        return HANDS
    if with_ticks and any(near_segment(x, y, s) for s in TICKS):
        return RIM
    return FACE


def draw(size):
    """Rows of (red, green, blue, alpha), top row first."""
    grid = 4 if size <= 64 else 2
    hand_shapes = hands(size)
    with_ticks = size >= 32
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            sums = [0, 0, 0]
            covered = 0
            for i in range(grid):
                for j in range(grid):
                    colour = colour_at((column + (j + 0.5) / grid) / size,
                                       (row + (i + 0.5) / grid) / size, hand_shapes,
                                       with_ticks)
                    if colour is not None:
                        covered += 1
                        for k in range(3):
                            sums[k] += colour[k]
            if covered == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append(tuple((s + covered // 2) // covered for s in sums) +
                              ((covered * 255 + grid * grid // 2) // (grid * grid),))
        rows.append(pixels)
    return rows


def bmp_image(size):
    """An icon image as Windows stores it: a bitmap header of twice the
    height, the pixels bottom row first in blue, green, red, alpha, then the
    mask of fully transparent pixels."""
    rows = draw(size)
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for column, (_, _, _, alpha) in enumerate(row):
            if alpha == 0:
                bits[column // 8] |= 0x80 >> (column % 8)
        mask += bits
    return header + pixels + bytes(mask)


def png_image(size):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in draw(size))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon():
    images = [(size, bmp_image(size)) for size in BMP_SIZES] + [(PNG_SIZE, png_image(PNG_SIZE))]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        # A size of 256 is written as 0.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(data for _, data in images)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as out:
        out.write(icon())
