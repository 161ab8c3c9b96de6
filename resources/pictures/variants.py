#!/usr/bin/env python3
"""Derives the hot (brighter) and greyed (desaturated, lighter) pictures from the
hand-drawn ones by recolouring every #RRGGBB in them; run after changing a picture."""
import colorsys
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
HOT = ["refresh", "kill", "help", "close", "internet"]
GREYED = ["kill"]


def hot(r, g, b):
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    if l < 0.25:  # shadows stay as dark as they are
        return r, g, b
    return colorsys.hls_to_rgb(h, min(1.0, l + (1.0 - l) * 0.14), min(1.0, s * 1.12))


def greyed(r, g, b):
    y = 0.299 * r + 0.587 * g + 0.114 * b
    y = y + (1.0 - y) * 0.45
    return y, y, y


def recolour(text, fn):
    def one(m):
        rgb = [int(m.group(0)[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
        return "#%02X%02X%02X" % tuple(round(c * 255) for c in fn(*rgb))
    return re.sub(r"#[0-9A-Fa-f]{6}\b", one, text)


for name in HOT:
    src = (HERE / f"{name}.svg").read_text()
    (HERE / f"{name}-hot.svg").write_text(recolour(src, hot))
for name in GREYED:
    src = (HERE / f"{name}.svg").read_text()
    (HERE / f"{name}-disabled.svg").write_text(recolour(src, greyed))
