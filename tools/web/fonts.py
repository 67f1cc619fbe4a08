#!/usr/bin/env python3
"""The fonts of the browser build, cut at build time to what the game can show.

    fonts.py --out DIR --texts DIR... [--latin FONT]... [--cjk FONT]

Every character of the game's own texts (the files under each --texts folder: language files,
configurations, sources) is collected. Each --latin face keeps the Latin, Greek and Cyrillic
blocks, the common punctuation and symbols, and those characters; the --cjk face keeps only those
characters (with CJK punctuation and full-width forms), which cuts a 5 MB collection to a few
kilobytes. Written as DIR/<name of the face> (a .ttc keeps its name but holds one face).
Needs fontTools (Debian's python3-fonttools).
"""
import argparse
import os
import sys

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("fonts.py: fontTools is missing (install python3-fonttools)")

TEXT_SUFFIXES = (".json", ".txt", ".cpp", ".h", ".csv", ".md")
LATIN_RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x300, 0x36F), (0x370, 0x3FF), (0x400, 0x4FF),
                (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x214F), (0x2190, 0x21FF),
                (0x2200, 0x22FF), (0x2460, 0x24FF), (0x25A0, 0x25FF), (0x2600, 0x26FF),
                (0x2700, 0x27BF), (0xFFFD, 0xFFFD)]
CJK_EXTRA = [(0x20, 0x7E), (0x3000, 0x303F), (0xFF00, 0xFFEF)]


def used_characters(folders):
    chars = set()
    for folder in folders:
        for base, dirs, files in os.walk(folder):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                try:
                    with open(os.path.join(base, name), encoding="utf-8") as f:
                        chars.update(ord(c) for c in f.read())
                except (UnicodeDecodeError, OSError):
                    continue
    return {c for c in chars if c >= 0x20}


def cut(source, target, codepoints):
    options = subset.Options()
    options.font_number = 0
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(codepoints))
    subsetter.subset(font)
    tmp = target + ".tmp"
    subset.save_font(font, tmp, options)
    os.replace(tmp, target)
    kept = len(TTFont(target).getBestCmap())
    print("fonts.py: %s: %d characters, %d -> %d bytes"
          % (os.path.basename(target), kept, os.path.getsize(source), os.path.getsize(target)))


def expand(ranges):
    return {c for lo, hi in ranges for c in range(lo, hi + 1)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--texts", action="append", default=[])
    ap.add_argument("--latin", action="append", default=[])
    ap.add_argument("--cjk")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    used = used_characters(a.texts)
    for face in a.latin:
        cut(face, os.path.join(a.out, os.path.basename(face)), expand(LATIN_RANGES) | {c for c in used if c < 0x2E80})
    if a.cjk:
        cut(a.cjk, os.path.join(a.out, os.path.basename(a.cjk)),
            expand(CJK_EXTRA) | {c for c in used if c >= 0x2E80})


if __name__ == "__main__":
    main()
