#!/usr/bin/env python3
"""Finishes the browser build's folder after the link (run by the build, cmake/Web.cmake).

    pack.py DIR [--cjk FONT]

Writes into DIR, beside pushrun.html/.js/.wasm/.data:
  - fonts/wqy-microhei.ttc: the CJK face (already cut to the game's characters), which the page
    fetches only when the game's language is Chinese;
  - the app icons (icon-192.png, icon-512.png, favicon.ico), drawn here, and manifest.webmanifest;
  - sw.js, the service worker that keeps the game's files for offline play; its cache is named
    after the files' contents, so that a new build replaces the old files;
  - NAME.br and NAME.gz beside each of those files worth compressing, which the server sends to a browser
    that takes that coding. brotli comes from the brotli command (Debian's brotli); without it only
    the .gz copies are made, with a warning.
"""
import argparse
import gzip
import hashlib
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

THEME = "#10131a"
BACKGROUND = (16, 19, 26)
GOLD = (245, 185, 66)
# The files the page needs to start; the service worker keeps them (and the CJK face once fetched).
SHELL_FILES = ["pushrun.html", "pushrun.js", "pushrun.wasm", "pushrun.data", "manifest.webmanifest",
               "icon-192.png", "icon-512.png", "favicon.ico"]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".ttc", ".webmanifest")


def png(width, height, rows):
    """An 8-bit RGBA PNG from rows of bytes."""
    raw = b"".join(b"\0" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size):
    """The app icon: a gold pusher board driving three balls up a dark rounded square."""
    s = float(size)
    balls = [(0.33, 0.36, 0.105, (232, 84, 84)), (0.62, 0.30, 0.095, (88, 176, 240)),
             (0.50, 0.52, 0.10, (120, 208, 110))]

    def rounded_box(x, y, cx, cy, hw, hh, r):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x, y = (px + 0.5) / s, (py + 0.5) / s
            # Coverage from signed distances in pixels: smooth edges at every size.
            cover = lambda d: min(max(0.5 - d * s, 0.0), 1.0)
            a = cover(rounded_box(x, y, 0.5, 0.5, 0.5, 0.5, 0.2))
            r, g, b = BACKGROUND
            # A lighter lane behind the play.
            lane = cover(rounded_box(x, y, 0.5, 0.5, 0.34, 0.44, 0.06))
            r, g, b = [c + (c2 - c) * lane * 0.6 for c, c2 in zip((r, g, b), (40, 48, 66))]
            for bx, by, br, col in balls:
                k = cover(math.hypot(x - bx, y - by) - br)
                # A light spot on each ball.
                spot = cover(math.hypot(x - bx + br * 0.35, y - by + br * 0.35) - br * 0.28) * 0.45
                col = [c + (255 - c) * spot for c in col]
                r, g, b = [c + (c2 - c) * k for c, c2 in zip((r, g, b), col)]
            board = cover(rounded_box(x, y, 0.5, 0.76, 0.3, 0.075, 0.04))
            r, g, b = [c + (c2 - c) * board for c, c2 in zip((r, g, b), GOLD)]
            row += bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5)))
        rows.append(row)
    return png(size, size, rows)


def ico(png_bytes, size):
    """A .ico holding one PNG image."""
    return (struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                                         len(png_bytes), 22) + png_bytes)


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def compress(path, brotli):
    with open(path, "rb") as f:
        data = f.read()
    write(path + ".gz", gzip.compress(data, 9, mtime=0))
    if brotli:
        subprocess.run([brotli, "-f", "-q", "11", "-o", path + ".br", path], check=True)
        # brotli gives its output the file's own time (in whole seconds, so older than the file):
        # the server takes a copy older than its file for one left from an earlier build.
        os.utime(path + ".br")
    else:
        # A copy from an earlier build would be older than the file and so never sent; remove it.
        if os.path.exists(path + ".br"):
            os.remove(path + ".br")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--cjk")
    a = ap.parse_args()
    out = a.dir
    if a.cjk:
        os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
        shutil.copyfile(a.cjk, os.path.join(out, "fonts", "wqy-microhei.ttc"))

    # The page checks each download against the size it was built with.
    page = os.path.join(out, "pushrun.html")
    with open(page, encoding="utf-8") as f:
        html = f.read()
    sizes = {name: os.path.getsize(os.path.join(out, name))
             for name in ("pushrun.wasm", "pushrun.data", "pushrun.js", "fonts/wqy-microhei.ttc")
             if os.path.exists(os.path.join(out, name))}
    if "{/*PUSHRUN_SIZES*/}" in html:
        write(page, html.replace("{/*PUSHRUN_SIZES*/}", json.dumps(sizes)).encode())

    icon512 = icon(512)
    write(os.path.join(out, "icon-512.png"), icon512)
    write(os.path.join(out, "icon-192.png"), icon(192))
    write(os.path.join(out, "favicon.ico"), ico(icon(32), 32))
    manifest = {
        "name": "Pushrun", "short_name": "Pushrun", "start_url": "./pushrun.html", "scope": "./",
        "display": "fullscreen", "orientation": "any", "background_color": THEME, "theme_color": THEME,
        "icons": [{"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
                  {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable"}],
    }
    write(os.path.join(out, "manifest.webmanifest"), (json.dumps(manifest, indent=2) + "\n").encode())

    # The service worker, named after this build's files.
    digest = hashlib.sha256()
    for name in SHELL_FILES + ["fonts/wqy-microhei.ttc"]:
        path = os.path.join(out, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(SHELL_FILES))
    write(os.path.join(out, "sw.js"), worker.encode())

    brotli = shutil.which("brotli")
    if not brotli:
        print("pack.py: warning: no brotli command (install brotli); only gzip copies are made", file=sys.stderr)
    for name in SHELL_FILES + ["sw.js", "fonts/wqy-microhei.ttc"]:
        path = os.path.join(out, name)
        if name.endswith(COMPRESSED) and os.path.exists(path):
            compress(path, brotli)
    print("pack.py: icons, manifest, service worker %s and compressed copies written to %s"
          % (digest.hexdigest()[:16], out))


if __name__ == "__main__":
    main()
