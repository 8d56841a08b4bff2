#pragma once

#include <QString>

#include <cstdint>

// The number of a length on a toolbar face: rounded to 0.01 mm, 0.1 mil or 0.001 inch and
// printed with "%g"; ToolbarUnitSuffix follows it ("mm", "mil" or the inch sign).
QString ToolbarLengthText(std::int32_t micrometres, std::int32_t units);
// The unit suffix of the toolbar texts.
QString ToolbarUnitSuffix(std::int32_t units);
// Draws the text at its natural size with its top-left at (x, y) when right is below 0, else
// cut with an ellipsis in the box up to right and bottom; returns the x where the text ends.
class QPainter;
int DrawFaceText(QPainter& painter, int x, int y, const QString& text, int right = -1,
                 int bottom = -1);
