#!/usr/bin/python3
"""Writes the DXF drawings that bench_dxf_reader reads beside its own, made by another program
(ezdxf) the way surveyors receive them: an AutoCAD 2004 (AC1018) survey drawing, an R12 drawing
of two-thirds TEXT (plot numbers and labels) with outlines and lines, and an AC1018 mouza drawing
lettered in a legacy Bengali font (plots with bulges, TEXT and MTEXT typed in the Bijoy layout
under a SutonnyMJ text style, INSERTs of nested blocks with attributes). Nothing of it is kept in
the repository; the benchmark runs this script at the start and deletes what it wrote.

    dxf_inputs.py ac1018|r12text|legacy ENTITIES PATH
"""

import math
import sys

import ezdxf


def site(i):
    # Spread over a mouza sheet in metres, with survey-like coordinates.
    return (500000.0 + (i * 7919) % 100000 / 37.0, 2500000.0 + (i * 104729) % 100000 / 37.0)


def ac1018(entities, path):
    doc = ezdxf.new("R2004", setup=True)
    doc.header["$INSUNITS"] = 6
    for name, colour in (("PLOT", 1), ("ROAD", 3), ("TEXT", 7), ("TREE", 2)):
        doc.layers.add(name, color=colour)
    mark = doc.blocks.new("MARK")
    mark.add_circle((0, 0), 0.5)
    mark.add_line((-0.5, 0), (0.5, 0))
    msp = doc.modelspace()
    for i in range(entities):
        x, y = site(i)
        kind = i % 20
        if kind < 6:
            msp.add_line((x, y), (x + 12.5, y - 3.25), dxfattribs={"layer": "ROAD"})
        elif kind < 11:
            w, h = 10 + i % 7, 8 + i % 5
            msp.add_lwpolyline(
                [(x, y), (x + w, y), (x + w, y + h), (x + w / 2, y + h * 1.3), (x, y + h)],
                close=True,
                dxfattribs={"layer": "PLOT"},
            )
        elif kind < 15:
            msp.add_text(
                f"P-{i}", dxfattribs={"layer": "TEXT", "height": 2.5, "insert": (x, y)}
            )
        elif kind < 17:
            msp.add_circle((x, y), 1.0 + (i % 50) / 8.0, dxfattribs={"layer": "TREE"})
        elif kind == 17:
            msp.add_arc((x, y), 7.5, 15, 195, dxfattribs={"layer": "ROAD"})
        elif kind == 18:
            msp.add_point((x, y), dxfattribs={"layer": "TREE"})
        else:
            msp.add_blockref("MARK", (x, y), dxfattribs={"layer": "TREE"})
    doc.saveas(path)


def r12text(entities, path):
    doc = ezdxf.new("R12")
    for name in ("PLOT", "TEXT", "ROAD"):
        doc.layers.add(name)
    msp = doc.modelspace()
    for i in range(entities):
        x, y = site(i)
        kind = i % 6
        if kind < 4:
            # Plot numbers, owners' names and areas, as a mouza sheet carries them.
            label = f"{i}" if kind == 0 else f"DAG {i} / {i % 977}" if kind < 3 else f"{i * 0.013:.3f}"
            msp.add_text(
                label,
                dxfattribs={
                    "layer": "TEXT",
                    "height": 1.8,
                    "insert": (x, y),
                    "rotation": (i * 11) % 360,
                },
            )
        elif kind == 4:
            corners = [
                (x + 9 * math.cos(a / 3), y + 7 * math.sin(a / 3)) for a in range(0, 19, 3)
            ]
            msp.add_polyline2d(corners, close=True, dxfattribs={"layer": "PLOT"})
        else:
            msp.add_line((x, y), (x + 20.0, y + 1.5), dxfattribs={"layer": "ROAD"})
    doc.saveas(path)


# Owners' names, places and land classes as a Bijoy keyboard types them under a SutonnyMJ style.
BIJOY_WORDS = ("gvt Avãyj Kixg", "kÖxgZx ivav ivYx", "bvj Rwg", "wfUv", "cyKzi", "iv¯Ív",
               "Lvj", "emZevwo", "`vM bs", "LwZqvb")


def legacy(entities, path):
    doc = ezdxf.new("R2004", setup=True)
    doc.header["$INSUNITS"] = 6
    doc.styles.new("SUTONNY", dxfattribs={"font": "SutonnyMJ.ttf"})
    for name, colour in (("PLOT", 1), ("TEXT", 7), ("MARK", 2)):
        doc.layers.add(name, color=colour)
    # A survey mark inside a boundary stone, each with its number as an attribute.
    stone = doc.blocks.new("STONE")
    stone.add_circle((0, 0), 0.4)
    mark = doc.blocks.new("MARK")
    mark.add_blockref("STONE", (0, 0))
    mark.add_line((-0.6, 0), (0.6, 0))
    mark.add_attdef("NO", (0.8, 0.2), dxfattribs={"height": 0.8, "style": "SUTONNY"})
    msp = doc.modelspace()
    for i in range(entities):
        x, y = site(i)
        kind = i % 10
        word = BIJOY_WORDS[i % len(BIJOY_WORDS)]
        if kind < 4:
            w, h = 10 + i % 7, 8 + i % 5
            msp.add_lwpolyline(
                [(x, y, 0, 0, 0), (x + w, y, 0, 0, 0.25), (x + w, y + h, 0, 0, 0),
                 (x, y + h, 0, 0, -0.1)],
                format="xyseb",
                close=True,
                dxfattribs={"layer": "PLOT"},
            )
        elif kind < 7:
            msp.add_text(
                f"{word} {i % 977}",
                dxfattribs={"layer": "TEXT", "height": 2.0, "insert": (x, y), "style": "SUTONNY"},
            )
        elif kind < 9:
            msp.add_mtext(
                f"{word}\\P`vM {i}",
                dxfattribs={"layer": "TEXT", "char_height": 1.6, "insert": (x, y),
                            "style": "SUTONNY"},
            )
        else:
            ref = msp.add_blockref("MARK", (x, y), dxfattribs={"layer": "MARK"})
            ref.add_auto_attribs({"NO": f"{i}"})
    doc.saveas(path)


def main():
    makers = {"ac1018": ac1018, "r12text": r12text, "legacy": legacy}
    if len(sys.argv) != 4 or sys.argv[1] not in makers:
        sys.stderr.write(__doc__)
        return 2
    make = makers[sys.argv[1]]
    make(int(sys.argv[2]), sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
