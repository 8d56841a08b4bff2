#!/usr/bin/python3
"""Writes the DXF fixtures of the import tests with python3-ezdxf (Debian).

One drawing in three files: R12 (POLYLINE, VERTEX, SEQEND; R12 has no $INSUNITS, so inches)
and R2000 (LWPOLYLINE) in inches and in millimetres. The millimetre values are the inch
values times 25.4, so every file gives the same tracks. Run it from this folder:
    /usr/bin/python3 make_dxf_fixtures.py
"""
import ezdxf

# The drawing in inches: an open track, a closed square and a block of one segment inserted
# turned by 90 degrees.
OPEN_TRACK = [(0.0, 0.0), (1.0, 0.0), (1.0, 0.5)]
CLOSED_SQUARE = [(2.0, 0.0), (3.0, 0.0), (3.0, 1.0), (2.0, 1.0)]
BLOCK_SEGMENT = [(0.0, 0.0), (0.25, 0.0)]
INSERT_AT = (4.0, 0.5)
WIDTH = 0.01


def scaled(points, k):
    return [(x * k, y * k) for x, y in points]


def write(version, units, name):
    k = 25.4 if units == 4 else 1.0
    doc = ezdxf.new(version)
    if version != "R12":
        doc.header["$INSUNITS"] = units
    msp = doc.modelspace()
    block = doc.blocks.new(name="SEG")
    if version == "R12":
        msp.add_polyline2d(scaled(OPEN_TRACK, k),
                           dxfattribs={"default_start_width": WIDTH * k,
                                       "default_end_width": WIDTH * k})
        square = msp.add_polyline2d(scaled(CLOSED_SQUARE, k),
                                    dxfattribs={"default_start_width": WIDTH * k,
                                                "default_end_width": WIDTH * k})
        square.close(True)
        block.add_polyline2d(scaled(BLOCK_SEGMENT, k),
                             dxfattribs={"default_start_width": WIDTH * k,
                                         "default_end_width": WIDTH * k})
    else:
        msp.add_lwpolyline(scaled(OPEN_TRACK, k), format="xy",
                           dxfattribs={"const_width": WIDTH * k})
        msp.add_lwpolyline(scaled(CLOSED_SQUARE, k), format="xy", close=True,
                           dxfattribs={"const_width": WIDTH * k})
        block.add_lwpolyline(scaled(BLOCK_SEGMENT, k), format="xy",
                             dxfattribs={"const_width": WIDTH * k})
    msp.add_blockref("SEG", (INSERT_AT[0] * k, INSERT_AT[1] * k), dxfattribs={"rotation": 90})
    doc.saveas(name)


write("R12", 1, "ezdxf_r12_inch.dxf")
write("R2000", 1, "ezdxf_r2000_inch.dxf")
write("R2000", 4, "ezdxf_r2000_mm.dxf")
