// The tool objects: each registers itself at program start, before any window exists, in the
// order FindTool walks them.
#include "view/CHighlightNetTool.h"
#include "view/COriginTool.h"
#include "view/CPasteTool.h"
#include "view/CPolygonTool.h"
#include "view/CSelectTool.h"
#include "view/CShapeTool.h"
#include "view/CTextTool.h"
#include "view/CTrackTool.h"
#include "view/CZoomTool.h"

namespace {

// Objects in one source file are constructed from top to bottom, so this sequence is the search
// order of FindTool. The constructors run before main and cannot count on a view.
CSelectTool g_selectTool;
CZoomTool g_zoomTool;
CPasteTool g_pasteTool;
CTrackTool g_trackTool;
CTextTool g_textTool;
// One class serves several ids; each object has its own target view.
CShapeTool g_rectangleTool(CShapeTool::kRectangleId);
CShapeTool g_obroundTool(CShapeTool::kObroundId);
CShapeTool g_ellipseTool(CShapeTool::kEllipseId);
CShapeTool g_arcTool(CShapeTool::kArcId);
CShapeTool g_dimLineTool(CShapeTool::kDimLineId);
CPolygonTool g_polygonTool(CPolygonTool::kPolygonId);
CPolygonTool g_planeTool(CPolygonTool::kPlaneId);
COriginTool g_originTool;
CHighlightNetTool g_highlightNetTool;

} // namespace

// The tool objects have internal linkage, so other files, such as the track tool's mouse move,
// reach them through these accessors.
CSelectTool& CSelectTool::Instance()
{
    return g_selectTool;
}

CTrackTool& CTrackTool::Instance()
{
    return g_trackTool;
}

CPasteTool& CPasteTool::Instance()
{
    return g_pasteTool;
}

CHighlightNetTool& CHighlightNetTool::Instance()
{
    return g_highlightNetTool;
}

COriginTool& COriginTool::Instance()
{
    return g_originTool;
}
