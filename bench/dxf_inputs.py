#!/usr/bin/python3
"""Writes the DXF drawings that bench_dxf_reader reads beside its own, made by another program
(ezdxf) the way surveyors receive them: an AutoCAD 2004 (AC1018) survey drawing and an R12 drawing
of two-thirds TEXT (plot numbers and labels) with outlines and lines. Nothing of it is kept in the
repository; the benchmark runs this script at the start and deletes what it wrote.

    dxf_inputs.py ac1018|r12text ENTITIES PATH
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


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("ac1018", "r12text"):
        sys.stderr.write(__doc__)
        return 2
    make = ac1018 if sys.argv[1] == "ac1018" else r12text
    make(int(sys.argv[2]), sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
