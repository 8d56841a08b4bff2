// The tool objects: each registers itself at program start, before any window exists, in the
// order FindTool walks them.
#include "view/CSelectTool.h"
#include "view/CTrackTool.h"

namespace {

CSelectTool g_selectTool;
CTrackTool g_trackTool;

} // namespace

CSelectTool& CSelectTool::Instance()
{
    return g_selectTool;
}

CTrackTool& CTrackTool::Instance()
{
    return g_trackTool;
}
