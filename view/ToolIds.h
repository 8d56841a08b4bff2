#pragma once

#include <cstdint>
#include <iterator>

// The interactive tools' ids. The program-wide current tool id (CTool::GetCurrentToolId) holds
// one of them; the tool commands select them by these numbers. No tool has id 10.
namespace ToolId {
constexpr std::int32_t kSelect = 0;
constexpr std::int32_t kRectangle = 1;
constexpr std::int32_t kObround = 2;
constexpr std::int32_t kEllipse = 3;
constexpr std::int32_t kPolygon = 4;
constexpr std::int32_t kText = 5;
constexpr std::int32_t kTrack = 6;
constexpr std::int32_t kZoom = 7;
constexpr std::int32_t kArc = 8;
constexpr std::int32_t kDimLine = 9;
constexpr std::int32_t kPaste = 11; // paste, array paste and objects dropped on the view
constexpr std::int32_t kPlane = 12;
constexpr std::int32_t kOrigin = 13;
constexpr std::int32_t kHighlightNet = 14;
constexpr std::int32_t kLast = kHighlightNet;
} // namespace ToolId

// Every tool id once, in the order the tool objects register (FindTool walks them so).
inline constexpr std::int32_t kToolRegistrationOrder[] = {
    ToolId::kSelect,    ToolId::kZoom,    ToolId::kPaste,   ToolId::kTrack,        ToolId::kText,
    ToolId::kRectangle, ToolId::kObround, ToolId::kEllipse, ToolId::kArc,          ToolId::kDimLine,
    ToolId::kPolygon,   ToolId::kPlane,   ToolId::kOrigin,  ToolId::kHighlightNet,
};

// Whether the list holds each id from kSelect to kLast once, but for the unused 10.
constexpr bool IsWholeToolList()
{
    constexpr std::int32_t kUnused = 10;
    for (std::int32_t id = ToolId::kSelect; id <= ToolId::kLast; ++id) {
        int seen = 0;
        for (const std::int32_t listed : kToolRegistrationOrder)
            seen += listed == id ? 1 : 0;
        if (seen != (id == kUnused ? 0 : 1))
            return false;
    }
    return std::size(kToolRegistrationOrder) == ToolId::kLast;
}
static_assert(IsWholeToolList(), "every tool id is registered once");
