// The tool objects: each registers itself at program start, before any window exists, in the
// order FindTool walks them.
#include "view/COriginTool.h"
#include "view/CSelectTool.h"
#include "view/CTrackTool.h"

namespace {

CSelectTool g_selectTool;
CTrackTool g_trackTool;
COriginTool g_originTool;

} // namespace

CSelectTool& CSelectTool::Instance()
{
    return g_selectTool;
}

CTrackTool& CTrackTool::Instance()
{
    return g_trackTool;
}

COriginTool& COriginTool::Instance()
{
    return g_originTool;
}
