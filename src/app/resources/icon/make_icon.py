#!/usr/bin/python3
"""Draws the application icon and writes MAINICON.ico beside this folder.

The artwork: a report sheet with a folded corner, a title line and a bar
chart, in a plain blue. Only the standard library is used, so the icon can be
made again on any machine: every image is rasterised here with 4 x 4
supersampling and written by hand as the icon file format expects it:
16, 24, 32 and 48 pixels as 32-bit bitmaps with alpha and an AND mask,
256 pixels as a PNG.

Usage: /usr/bin/python3 make_icon.py [output.ico] [--png-dir DIR]
  --png-dir also writes each size as icon-<size>.png, to look at.
"""
import math
import os
import struct
import sys
import zlib

# Colours (R, G, B).
WHITE = (255, 255, 255)
BLUE_DARK = (24, 74, 140)
BLUE = (38, 110, 196)
BLUE_LIGHT = (196, 216, 240)
BLUE_GREY = (140, 166, 202)

# Geometry in units of a 256 x 256 design grid.
PAGE = (40, 10, 216, 246)      # left, top, right, bottom of the sheet
FOLD = 52                      # leg of the folded top-right corner
RADIUS = 14                    # rounding of the other three corners
BORDER = 10
TITLE = (66, 40, 150, 58)
SUBTITLE = (66, 72, 128, 84)
BASELINE = (62, 206, 194, 216)
BARS = [  # left, top, right (bottom is the baseline)
    (72, 160, 102),
    (116, 124, 146),
    (160, 96, 190),
]

SUPERSAMPLE = 4


def snap(value, scale):
    """Design units to pixels, on whole pixels so small icons stay crisp."""
    return round(value * scale)


def snap_rect(rect, scale):
    x0, y0, x1, y1 = (snap(v, scale) for v in rect)
    return x0, y0, max(x1, x0 + 1), max(y1, y0 + 1)


class Sheet:
    """The page outline: a rectangle with a cut top-right corner and rounded
    other corners, and the same shape inset by the border width."""

    def __init__(self, size):
        s = size / 256.0
        self.l, self.t, self.r, self.b = snap_rect(PAGE, s)
        self.fold = max(2, snap(FOLD, s))
        self.radius = RADIUS * s
        self.border = max(1.0, float(snap(BORDER, s)))

    def inside(self, x, y, inset=0.0):
        l, t, r, b = self.l + inset, self.t + inset, self.r - inset, self.b - inset
        if not (l <= x < r and t <= y < b):
            return False
        # The cut corner: the line through (r0 - fold, t0) and (r0, t0 + fold).
        if x - y > (self.r - self.fold) - self.t - inset * math.sqrt(2):
            return False
        rad = max(0.0, self.radius - inset)
        for cx, cy, in_corner in (
            (l + rad, t + rad, x < l + rad and y < t + rad),
            (l + rad, b - rad, x < l + rad and y > b - rad),
            (r - rad, b - rad, x > r - rad and y > b - rad),
        ):
            if in_corner and (x - cx) ** 2 + (y - cy) ** 2 > rad * rad:
                return False
        return True

    def in_flap(self, x, y):
        """The folded-down corner: a triangle inside the sheet."""
        x0, y1 = self.r - self.fold, self.t + self.fold
        return x >= x0 and y <= y1 and x - y <= x0 - self.t

    def in_flap_edge(self, x, y):
        x0, y1 = self.r - self.fold, self.t + self.fold
        w = max(1.0, self.border * 0.75)
        return self.in_flap(x, y) and (x < x0 + w or y > y1 - w)


def in_rect(rect, x, y):
    x0, y0, x1, y1 = rect
    return x0 <= x < x1 and y0 <= y < y1


def colour_at(sheet, rects, x, y):
    """The colour of one sample point, or None where the icon is transparent."""
    if not sheet.inside(x, y):
        return None
    if sheet.in_flap_edge(x, y):
        return BLUE_DARK
    if sheet.in_flap(x, y):
        return BLUE_LIGHT
    if not sheet.inside(x, y, sheet.border):
        return BLUE_DARK
    for rect, colour in rects:
        if in_rect(rect, x, y):
            return colour
    return WHITE


def render(size):
    """RGBA rows, top row first, not premultiplied."""
    s = size / 256.0
    sheet = Sheet(size)
    if size >= 24:
        rects = [(snap_rect(TITLE, s), BLUE), (snap_rect(SUBTITLE, s), BLUE_GREY),
                 (snap_rect(BASELINE, s), BLUE_DARK)]
        bars_bottom = BASELINE[1]
    else:
        # At 16 pixels the sub-title and the baseline would only blur into the
        # border: one thin title line, and bars standing on the bottom edge.
        rects = [((4, 3, 10, 4), BLUE)]
        bars_bottom = (sheet.b - sheet.border) / s
    for left, top, right in BARS:
        rects.append((snap_rect((left, top, right, bars_bottom), s), BLUE))

    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0]
            covered = 0
            for oy in offsets:
                for ox in offsets:
                    c = colour_at(sheet, rects, px + ox, py + oy)
                    if c is not None:
                        covered += 1
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
            if covered:
                row += bytes((acc[0] // covered, acc[1] // covered, acc[2] // covered,
                              round(255 * covered / (n * n))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png_bytes(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_bytes(rows, size):
    """BITMAPINFOHEADER, BGRA rows bottom-up, then the 1-bit AND mask (1 =
    transparent), as an icon image stores them: the height counts both."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def ico_bytes(images):
    """images: list of (size, data, is_png)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data, _ in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return out + entries + blobs


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    output = os.path.join(here, "..", "MAINICON.ico")
    png_dir = None
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--png-dir":
            png_dir = args.pop(0)
        else:
            output = arg
    images = []
    for size in (16, 24, 32, 48, 256):
        rows = render(size)
        if png_dir:
            os.makedirs(png_dir, exist_ok=True)
            with open(os.path.join(png_dir, "icon-%d.png" % size), "wb") as f:
                f.write(png_bytes(rows, size))
        if size == 256:
            images.append((size, png_bytes(rows, size), True))
        else:
            images.append((size, dib_bytes(rows, size), False))
    with open(output, "wb") as f:
        f.write(ico_bytes(images))
    print("wrote", os.path.normpath(output))


if __name__ == "__main__":
    main(sys.argv[1:])
