#pragma once

#include <cstdint>
#include <memory>

class CTavopcbDoc;

// A random board built with the program's own classes, for tests that must hold on every
// board the program can make: footprints of through-hole and surface-mount pads with outline
// tracks and arcs, some with copper text, with up to three labels on the board, on either
// side and rotated; groups (footprints without an identifier holding shapes, texts and a
// footprint of their own); nets across footprints, some with per-net rules; tracks from a
// pad of one footprint through a via to a pad of another, some continued in a chain and some
// ending on another track; free pads and vias; a filled plane with thermals; polygons, boxes
// of every kind, arcs, texts, dimension lines and bitmaps. The object list comes in random
// order, so tracks may precede the footprints and vias they join and labels their footprints.
// The board's connectivity is left dirty; the same seed gives the same board.
std::unique_ptr<CTavopcbDoc> MakeRandomBoard(std::uint32_t seed);
