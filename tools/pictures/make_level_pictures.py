#!/usr/bin/env python3
"""Draws the level list's small pictures into content/resources/Levels/ (PNG, no libraries).

Run from the repository root: python3 tools/pictures/make_level_pictures.py
"""
import struct
import zlib
from pathlib import Path

W, H = 176, 112


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(data)


def canvas(color):
    return [[color for _ in range(W)] for _ in range(H)]


def box(img, x0, y0, x1, y1, color):
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            img[y][x] = color


def disc(img, cx, cy, r, color):
    for y in range(max(0, cy - r), min(H, cy + r + 1)):
        for x in range(max(0, cx - r), min(W, cx + r + 1)):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img[y][x] = color


def street():
    img = canvas((92, 140, 214))
    for i, (h, c) in enumerate([(50, (70, 78, 110)), (36, (120, 84, 80)), (58, (64, 96, 120)),
                                (44, (150, 120, 90)), (30, (90, 70, 120))]):
        box(img, i * 36, 70 - h, i * 36 + 32, 70, c)
    box(img, 0, 70, W, H, (78, 80, 92))
    box(img, 0, 68, W, 72, (160, 160, 170))
    for x in range(6, W, 30):
        box(img, x, 90, x + 16, 94, (245, 210, 60))
    disc(img, 60, 84, 6, (240, 190, 150))
    box(img, 56, 90, 64, 104, (46, 107, 219))
    return img


def course():
    img = canvas((120, 190, 240))
    box(img, 0, 40, W, H, (92, 170, 80))
    for y in (52, 100):
        box(img, 0, y, W, y + 3, (250, 250, 250))
    box(img, 80, 12, 96, 44, (240, 120, 170))
    disc(img, 88, 12, 8, (250, 210, 170))
    box(img, 82, 6, 94, 10, (40, 30, 30))
    disc(img, 150, 20, 9, (230, 50, 50))
    disc(img, 150, 40, 9, (40, 60, 40))
    for x in (30, 60, 120):
        disc(img, x, 76, 5, (240, 190, 150))
        box(img, x - 4, 81, x + 4, 94, (30, 150, 130))
    return img


def practice():
    img = canvas((176, 120, 70))
    for y in range(0, H, 14):
        box(img, 0, y, W, y + 1, (140, 90, 50))
    box(img, 0, 0, W, 30, (200, 200, 210))
    box(img, 110, 40, 122, 96, (150, 110, 60))
    disc(img, 116, 36, 10, (220, 180, 90))
    box(img, 100, 50, 132, 60, (150, 110, 60))
    disc(img, 60, 70, 7, (240, 190, 150))
    box(img, 55, 77, 65, 96, (46, 107, 219))
    return img


def main():
    out = Path("content/resources/Levels")
    out.mkdir(parents=True, exist_ok=True)
    png(out / "Street.png", street())
    png(out / "Course.png", course())
    png(out / "Practice.png", practice())


if __name__ == "__main__":
    main()
