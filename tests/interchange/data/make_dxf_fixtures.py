#!/usr/bin/python3
"""Writes the DXF fixtures of the import tests with python3-ezdxf (Debian).

One drawing in three files: R12 (POLYLINE, VERTEX, SEQEND; R12 has no $INSUNITS, so inches)
and R2000 (LWPOLYLINE) in inches and in millimetres. The millimetre values are the inch
values times 25.4, so every file gives the same tracks.

Two drawings of the shapes other programs write: bulged segments (circles and rings as two
bulged vertices, float-noise bulges, arcs from 0.1 mm to 500 mm radius), entities seen from
below, blocks inserted with uneven and mirroring scales, and widths that vary along a polyline
(R2000 millimetres: ezdxf_r2000_mm_shapes.dxf; R12 inches with heavy polylines, their vertex
widths and a polyface mesh: ezdxf_r12_inch_shapes.dxf). Beside each, a .tracks file gives the
tracks ezdxf itself reads from it: per track its width and whether the width varies, then the
curve it follows, in board micrometres, as lines and as elliptic arcs
    line x0 y0 x1 y1
    arc cx cy ux uy vx vy t0 sweep      the points c + cos(t) u + sin(t) v, t from t0 on
the arcs and ellipses as ezdxf resolves the bulges, the entities' object coordinate systems
and the insertions. An arc that bows less than 1e-6 um from its chord is given as its chord:
no double holds the centre of such an arc closely enough to give its points.

Run it from this folder:
    /usr/bin/python3 make_dxf_fixtures.py
"""
import math

import ezdxf
from ezdxf.math import OCS, Vec3, bulge_to_arc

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

# ---- The shapes drawings and the tracks ezdxf reads from them ----

BELOW = (0, 0, -1)
NEAR_ZERO_BOW = 1e-6  # micrometres


def half_circle(x, y, diameter):
    return [(x, y, 0, 0, 1), (x + diameter, y)]


def shapes_r2000(name):
    """Millimetres, LWPOLYLINE."""
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    lw = msp.add_lwpolyline
    # A circle of 10 mm and a ring (a circle with a width), each as two bulged vertices.
    lw([(0, 0, 0, 0, 1), (10, 0, 0, 0, 1)], close=True)
    lw([(20, 0, 0, 0, 1), (26, 0, 0, 0, 1)], close=True, dxfattribs={"const_width": 0.5})
    # Float noise for straight segments, and a bulge too small for its arc's centre.
    lw([(0, 20, 0, 0, 1e-16), (50, 20, 0, 0, -2.2e-16), (100, 20, 0, 0, 1e-300), (150, 20)])
    # A half circle of 500 mm radius, arcs of 0.1 mm and 3 mm radius, one of them clockwise.
    lw([(-500, 100, 0, 0, 1), (500, 100)])
    q = math.tan(math.pi / 8)
    lw([(200, 0, 0, 0, q), (200.1, 0.1, 0, 0, -q), (200.2, 0.2, 0, 0, q), (203.2, 3.2)])
    # Seen from below: the object's x axis runs to the left.
    lw([(10, 50, 0, 0, 0.5), (20, 50), (20, 60)], dxfattribs={"extrusion": BELOW})
    # The first vertex's width 0 is left out of the file; the second's is 0.508 mm.
    lw([(0, 70, 0, 0, 0), (10, 70, 0.508, 0.508, 0), (20, 70)])
    # A taper from 0.2 mm to 0.6 mm.
    lw([(0, 80, 0.2, 0.6, 0), (30, 80)])
    # A block of one segment inserted from below, and a half circle inserted with uneven
    # scales: stretched, stretched and turned, and mirrored.
    seg = doc.blocks.new(name="SEG")
    seg.add_lwpolyline([(0, 0), (1, 0)], dxfattribs={"const_width": 0.254})
    msp.add_blockref("SEG", (10, -30), dxfattribs={"extrusion": BELOW})
    half = doc.blocks.new(name="HALF")
    half.add_lwpolyline(half_circle(0, 0, 10), dxfattribs={"const_width": 0.1})
    msp.add_blockref("HALF", (50, -50), dxfattribs={"xscale": 3, "yscale": 1})
    msp.add_blockref("HALF", (120, -50),
                     dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 30})
    msp.add_blockref("HALF", (200, -50), dxfattribs={"xscale": -3, "yscale": 1})
    doc.saveas(name)
    return doc, 1000.0


def shapes_r12(name):
    """Inches, heavy POLYLINE with VERTEX widths, and a polyface mesh."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    # Widths of the vertices: the same all along, against a default of another; then a taper
    # and a vertex that leaves its widths to the default.
    p = msp.add_polyline2d([(0, 0, 0.02, 0.02, 0), (1, 0, 0.02, 0.02, 0), (1, 1)],
                           format="xyseb",
                           dxfattribs={"default_start_width": 0.01, "default_end_width": 0.01})
    p = msp.add_polyline2d([(0, 2, 0.02, 0.04, 0), (1, 2)], format="xyseb")
    p = msp.add_polyline2d([(0, 3), (1, 3)], format="xy",
                           dxfattribs={"default_start_width": 0.03, "default_end_width": 0.03})
    # A circle of 0.5 in as two bulged vertices, closed.
    p = msp.add_polyline2d([(3, 0, 0, 0, 1), (3.5, 0, 0, 0, 1)], format="xyseb", close=True)
    # A polyface mesh (two triangles) is no track.
    mesh = msp.add_polyface()
    mesh.append_face([(5, 0, 0), (6, 0, 0), (6, 1, 0)])
    mesh.append_face([(5, 0, 0), (6, 1, 0), (5, 1, 0)])
    # Float noise, and an arc seen from below.
    msp.add_polyline2d([(0, 5, 0, 0, -1e-16), (2, 5)], format="xyseb")
    msp.add_polyline2d([(1, 6, 0, 0, -0.4), (2, 6)], format="xyseb",
                       dxfattribs={"extrusion": BELOW})
    half = doc.blocks.new(name="HALF")
    half.add_polyline2d(half_circle(0, 0, 0.5), format="xyseb",
                        dxfattribs={"default_start_width": 0.01, "default_end_width": 0.01})
    msp.add_blockref("HALF", (3, 3), dxfattribs={"xscale": 2, "yscale": 1})
    doc.saveas(name)
    return doc, 25400.0


def ocs_vector(ocs, x, y):
    return ocs.to_wcs(Vec3(x, y, 0))


def write_tracks(doc, k, name):
    out = [f"# The tracks ezdxf {ezdxf.__version__} reads from {name[:-7]}.dxf, in micrometres."]

    def number(v):
        return repr(float(v))

    def line(a, b):
        out.append("line " + " ".join(number(v * k) for v in (a.x, a.y, b.x, b.y)))

    def arc(c, u, v, t0, sweep):
        out.append("arc " + " ".join(number(x * k) for x in (c.x, c.y, u.x, u.y, v.x, v.y)) +
                   f" {number(t0)} {number(sweep)}")

    def bulged(ocs, start, end, bulge):
        a, b = ocs.to_wcs(start), ocs.to_wcs(end)
        if abs(bulge) * (end - start).magnitude / 2 * k < NEAR_ZERO_BOW:
            line(a, b)
            return
        centre, s, e, r = bulge_to_arc(start, end, bulge)
        sweep = (e - s) % (2 * math.pi)
        arc(ocs.to_wcs(Vec3(centre)), ocs_vector(ocs, r, 0), ocs_vector(ocs, 0, r), s, sweep)

    def primitive(entity):
        kind = entity.dxftype()
        if kind == "LINE":
            line(entity.dxf.start, entity.dxf.end)
        elif kind == "ARC":
            ocs = entity.ocs()
            r = entity.dxf.radius
            s = math.radians(entity.dxf.start_angle)
            sweep = (math.radians(entity.dxf.end_angle) - s) % (2 * math.pi)
            arc(ocs.to_wcs(entity.dxf.center), ocs_vector(ocs, r, 0), ocs_vector(ocs, 0, r), s,
                sweep)
        elif kind == "ELLIPSE":
            e = entity.construction_tool()
            sweep = (e.end_param - e.start_param) % (2 * math.pi)
            arc(e.center, e.major_axis, e.minor_axis, e.start_param, sweep)
        else:
            raise ValueError(kind)

    def vertices(polyline):
        """(point, start width, end width, bulge) as ezdxf's trace builder reads them."""
        if polyline.dxftype() == "LWPOLYLINE":
            const = polyline.dxf.const_width
            return [(Vec3(x, y, 0), const or s, const or e, b)
                    for x, y, s, e, b in polyline.lwpoints], polyline.closed
        d = polyline.dxf
        result = []
        for v in polyline.vertices:
            s = v.dxf.start_width if v.dxf.hasattr("start_width") else d.default_start_width
            e = v.dxf.end_width if v.dxf.hasattr("end_width") else d.default_end_width
            result.append((Vec3(v.dxf.location), s, e, v.dxf.bulge))
        return result, polyline.is_closed

    def track_header(polyline, width_scale):
        points, closed = vertices(polyline)
        segments = points if closed else points[:-1]
        widths = {(round(s * width_scale * k), round(e * width_scale * k))
                  for _, s, e, _ in segments}
        first = round(points[0][1] * width_scale * k)
        out.append(f"track {first} {int(widths != {(first, first)})}")

    def polyline_track(polyline, widths_of=None, width_scale=1.0):
        track_header(widths_of or polyline, width_scale)
        points, closed = vertices(polyline)
        ocs = polyline.ocs()
        if closed:
            points = points + points[:1]
        for (a, _, _, bulge), (b, _, _, _) in zip(points, points[1:]):
            bulged(ocs, a, b, bulge)

    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "LWPOLYLINE" or (kind == "POLYLINE" and entity.is_2d_polyline):
            polyline_track(entity)
        elif kind == "INSERT":
            # Each block holds one polyline, whose widths grow with the x scale's size.
            source = next(iter(entity.block()))
            parts = list(entity.virtual_entities())
            if len(parts) == 1 and parts[0].dxftype() in ("LWPOLYLINE", "POLYLINE"):
                # ezdxf keeps the polyline under an even scale.
                polyline_track(parts[0], source, abs(entity.dxf.xscale))
                continue
            track_header(source, abs(entity.dxf.xscale))
            for part in parts:
                primitive(part)
    with open(name, "w") as f:
        f.write("\n".join(out) + "\n")


for shapes, name in ((shapes_r2000, "ezdxf_r2000_mm_shapes"),
                     (shapes_r12, "ezdxf_r12_inch_shapes")):
    _, k = shapes(name + ".dxf")
    # What ezdxf reads back from the file, not the drawing it wrote from.
    write_tracks(ezdxf.readfile(name + ".dxf"), k, name + ".tracks")
