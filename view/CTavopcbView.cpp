/*
 * Shows the board in a scrolling window, turns Qt mouse, key and wheel events into calls on the
 * current CTool, and keeps this view's selection, layers, colours and zoom. A board point in
 * micrometres is scaled by the zoom to logical units of 0.1 mm with y upwards, and these become
 * pixels after taking off the scaled origin and the scroll position. Zoom changes go through
 * ZoomAbout, which sets the zoom, has UpdateScrollSizes lay out the area, and only then scrolls.
 * The selection is a list of bare object pointers whose last entry is the dominant object. Panning
 * and tool drags share one mouse capture, which yields to modal windows.
 */
#include "view/CTavopcbView.h"

#include "document/CCommandHistory.h"
#include "document/CLockObjectsCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/CPrintSettings.h"
#include "model/DisplayUnits.h"
#include "model/IFootprint.h"
#include "model/Matrix.h"
#include "model/cPCBObject.h"
#include "platform/CDocTemplate.h"
#include "platform/CNumber.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/CHighlightNetTool.h"
#include "view/CSelectTool.h"
#include "view/CTool.h"
#include "view/IRulerFrame.h"
#include "view/IViewUi.h"
#include "view/ViewMapping.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

using ViewMapping::BoardToLogical;
using ViewMapping::LogicalToBoard;

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kViewFlagsEntry = QStringLiteral("ViewFlags");

// Zoom steps of the zoom commands and the zoom combo's list.
constexpr double kZoomIn = 1.25;
// The two steps are not inverses: zooming in and then out again from 1.0 gives 1.25 * 0.75 =
// 0.9375.
constexpr double kZoomOut = 0.75;

// Command ids of the view's zoom commands, indicators and the zoom combo.
constexpr std::uint32_t kIdLibraryFolders = 33127;
constexpr std::uint32_t kIdZoom50 = 33195;
constexpr std::uint32_t kIdZoom75 = 33192;
constexpr std::uint32_t kIdZoom200 = 33193;
constexpr std::uint32_t kIdZoom400 = 33194;

// The size text of the selection is one text for the whole program, as the status bar shows
// one selection at a time.
QString& SelectionSizeText()
{
    // GetPositionIndicator fills this text and GetSizeIndicator reads it back, so the position has
    // to be asked for before the size.
    static QString text;
    return text;
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Used when the Enter key plays the left mouse button. It carries Shift and Ctrl only, so a tool
// gets no button bit for such a press.
std::uint32_t KeyMouseFlags(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier ? CTool::kMouseShift : 0) |
           (mods & Qt::ControlModifier ? CTool::kMouseCtrl : 0);
}

std::uint32_t KeyFlags(const QKeyEvent& key)
{
    return (key.isAutoRepeat() ? CTool::kKeyRepeat : 0) |
           (key.modifiers() & Qt::KeypadModifier ? CTool::kKeyKeypad : 0) |
           (key.modifiers() & Qt::ControlModifier ? CTool::kKeyCtrl : 0);
}

} // namespace

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

CTavopcbView::CTavopcbView(QWidget* pParent) : CScrollView(pParent)
{
    // The colours come from the saved profile, with the application's screen colour as the default
    // for an entry that is absent. From then on the view works on its own copies, which SetColour
    // and SetDrawingOrder change for this view alone.
    const CAppSettings& app = GetSettings();
    for (int i = 0; i < CAppSettings::kColourCount; ++i)
        m_colours[i] =
            COLORREF(app.GetProfileInt(QStringLiteral("View"), FormatCString("Colour%d", i),
                                       std::int32_t(app.m_screenColours[i])));
    std::copy(std::begin(app.m_drawingOrder), std::end(app.m_drawingOrder), m_drawingOrder);

    // One logical unit is 0.1 mm on the screen at zoom 1.
    m_pixelsPerLogicalX = logicalDpiX() / 254.0;
    // An inch has 254 tenths of a millimetre, so a 96 dpi screen gives 96 / 254, about 0.378
    // pixels per logical unit.
    m_pixelsPerLogicalY = logicalDpiY() / 254.0;

    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt reports moves only while a button is down, and the cross hair, the
    // position text and the tools' hover handling would stand still.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before a paint, so painting must cover the whole exposed
    // area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The timer is only set up here. The first arrow key pressed starts it, and its own handler
    // stops it once no arrow is held.
    m_arrowTimer.setInterval(10);
    connect(&m_arrowTimer, &QTimer::timeout, this, [this] { ArrowKeyTimerProc(); });
    RegisterCommands();
    RegisterHistoryAndGridCommands();
    RegisterImportCommands();
    RegisterEditCommands();
    RegisterClipboardCommands();
    RegisterToolCommands();
}

CTavopcbView::~CTavopcbView()
{
    // A tool holds no pointer into a view that is gone, nor into its document's objects.
    CTool::CancelToolsOf(*this);
}

void CTavopcbView::OnCloseStarting()
{
    // Tools are cancelled first, while the view and its document are still whole. Panning belongs
    // to the view and not to a tool, so its capture has to be given back separately.
    CTool::CancelToolsOf(*this);
    if (m_bPanning) {
        m_bPanning = false;
        ReleaseCapture();
    }
}

void CTavopcbView::DestroyParentFrame()
{
    // The selection points at objects it does not own, so it is emptied before the base class
    // starts to take the frame down.
    m_selection.clear();
    CScrollView::DestroyParentFrame();
}

// Gives null when there is no document or it is of another class, so callers test the result
// before using it.
CTavopcbDoc* CTavopcbView::GetDocument() const
{
    return dynamic_cast<CTavopcbDoc*>(CScrollView::GetDocument());
}

void CTavopcbView::RegisterCommands()
{
    // The product is only a request: UpdateScrollSizes takes back the zoom that the layout settles
    // on, which may differ.
    OnCommand(kIdZoomIn, [this] { SetZoom(m_zoom * kZoomIn); });
    OnCommand(kIdZoomOut, [this] { SetZoom(m_zoom * kZoomOut); });
    OnCommand(kIdZoomObjects, [this] { ZoomToObjects(); });
    OnUpdateCommand(kIdZoomObjects, [this](CCmdUI& ui) {
        ui.Enable(GetDocument() && GetDocument()->GetObjectCount() > 0);
    });
    OnCommand(kIdZoomBoard, [this] { OnViewBoard(); });
    OnCommand(kIdZoom50, [this] { SetZoom(0.5); });
    OnCommand(kIdZoom75, [this] { SetZoom(0.75); });
    OnCommand(kIdZoom100, [this] { SetZoom(1.0); });
    OnCommand(kIdZoom200, [this] { SetZoom(2.0); });
    OnCommand(kIdZoom400, [this] { SetZoom(4.0); });
    OnUpdateCommand(kIdZoomCombo, [this](CCmdUI& ui) { ui.SetText(GetZoomText()); });
    // The indicators are read, not chosen: their text is shown active.
    OnUpdateCommand(kIdPositionIndicator, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(GetPositionIndicator());
    });
    OnUpdateCommand(kIdSizeIndicator, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(GetSizeIndicator());
    });
    OnCommand(kIdCancelTool, [this] {
        // The tool is told to cancel while it is still the current one, so it can end its drag and
        // let go of the mouse. Only then does the select tool take over.
        if (CTool* pTool = CTool::CurrentTool())
            pTool->OnCancel(*this);
        CTool::SetCurrentToolId(CTool::kSelectTool);
        CHighlightNetTool::Instance().ClearHighlight(*this);
        // No tool's request ("Click ... to add ...") outlives it.
        ShowPrompt(CSelectTool::kPromptIdle);
    });
    OnCommand(kIdLibraryFolders, [this] {
        if (IViewUi* pUi = GetViewUi())
            pUi->RunLibraryFolders(*this);
    });
    RegisterPrintCommands();
    RegisterPlaneCommands();
    RegisterCamCommands();
    RegisterReportCommands();
    RegisterDRCCommands();
    RegisterOtherCommands();
    RegisterLibraryCommands();
    RegisterArrangeCommands();
    RegisterPropertiesCommands();
    RegisterDisplayCommands();
    RegisterViaAndBitmapCommands();
    RegisterFootprintCommands();
}

void ShowPrompt(std::uint32_t stringId)
{
    GetUiServices().SetStatusPromptId(stringId);
}

// Mapping.

QPoint CTavopcbView::LogicalSizeToDevice(CPoint logical) const
{
    // Logical y grows upwards and device y downwards, hence the minus sign. This converts a
    // distance, so neither the origin nor the scroll position comes into it.
    return {RoundToInt(logical.x * m_pixelsPerLogicalX),
            RoundToInt(-double(logical.y) * m_pixelsPerLogicalY)};
}

// The subtraction is done in 64 bits and then clamped, as two coordinates far apart would overflow
// 32 bits.
CPoint CTavopcbView::OffsetFromOrigin(CPoint logical) const
{
    return {ClampToInt32(std::int64_t{logical.x} - m_scaledOrigin.x),
            ClampToInt32(std::int64_t{logical.y} - m_scaledOrigin.y)};
}

QPoint CTavopcbView::LogicalToDevice(CPoint logical) const
{
    const QPoint d = LogicalSizeToDevice(OffsetFromOrigin(logical));
    return {ClampToInt32(std::int64_t{d.x()} - GetScrollPosition().x()),
            ClampToInt32(std::int64_t{d.y()} - GetScrollPosition().y())};
}

// The inverse of LogicalToDevice, rounded to whole logical units. At 96 dpi, with origin and
// scroll position 0, pixel 100 gives 100 / 0.378 = 264.58 and so x = 265; converting back can
// therefore miss the exact coordinate by a fraction of a unit.
CPoint CTavopcbView::DeviceToLogical(QPoint device) const
{
    const double x = double(device.x()) + GetScrollPosition().x();
    const double y = double(device.y()) + GetScrollPosition().y();
    return {RoundToInt(std::round(x / m_pixelsPerLogicalX) + m_scaledOrigin.x),
            RoundToInt(m_scaledOrigin.y - std::round(y / m_pixelsPerLogicalY))};
}

// The same mapping as LogicalToDevice in matrix form but without its rounding. A change to the
// origin, scroll or y direction in one must be made in the other, or things drawn through the
// matrix no longer lie where the mouse finds them.
QTransform CTavopcbView::LogicalTransform() const
{
    const QPoint s = GetScrollPosition();
    return QTransform(m_pixelsPerLogicalX, 0, 0, -m_pixelsPerLogicalY,
                      -m_scaledOrigin.x * m_pixelsPerLogicalX - s.x(),
                      m_scaledOrigin.y * m_pixelsPerLogicalY - s.y());
}

CPoint CTavopcbView::BoardToDevice(CPoint board) const
{
    const QPoint d = LogicalToDevice(BoardToLogical(board, m_zoom));
    return {d.x(), d.y()};
}

// The pixel is first rounded to a whole logical unit, so the board point is no finer than one such
// unit at the current zoom.
CPoint CTavopcbView::DeviceToBoard(CPoint device) const
{
    return LogicalToBoard(DeviceToLogical(QPoint(device.x, device.y)), m_zoom);
}

CRect CTavopcbView::DeviceToBoardRect(const CRect& device) const
{
    const CPoint a = DeviceToBoard({device.left, device.top});
    const CPoint b = DeviceToBoard({device.right, device.bottom});
    // The y flip turns the device top into the larger board y, so the corners have to be put in
    // order again.
    return CRect{a.x, a.y, b.x, b.y}.Normalized();
}

CRect CTavopcbView::BoardToDeviceRect(const CRect& board) const
{
    const CPoint a = BoardToDevice({board.left, board.top});
    const CPoint b = BoardToDevice({board.right, board.bottom});
    return CRect{a.x, a.y, b.x, b.y}.Normalized();
}

// Zoom and scrolling.

void CTavopcbView::UpdateScrollSizes(bool keepShown)
{
    // Without a document an empty extent is laid out, so the view still gets a scroll area.
    const CTavopcbDoc* pDoc = GetDocument();
    const CRect extents = pDoc ? pDoc->GetExtents() : CRect{};
    ViewMapping::ScrollLayout layout = ViewMapping::LayoutFor(m_zoom, extents);
    if (keepShown && isVisible() && !GetTotalSize().isNull() && !maximumViewportSize().isEmpty()) {
        // The window as it is without scroll bars, so that no bar that comes or goes with the
        // new area moves the picture; its last pixel column and row stay out, so that rounding
        // never adds a bar.
        const QSize shown = maximumViewportSize();
        // These corners are mapped with the old origin and scroll position, so they must be read
        // before SetScrollSizes and the new origin below.
        const CPoint a = DeviceToBoard(CPoint{0, 0});
        const CPoint b = DeviceToBoard(CPoint{shown.width() - 1, shown.height() - 1});
        // Handing the shown area to the layout makes the scroll area take it in as well as the
        // document's extents. The lower device corner has the smaller board y, which is why b.y
        // comes first.
        layout = ViewMapping::LayoutFor(m_zoom, extents, CRect{a.x, b.y, b.x, a.y}.Normalized());
    }
    // The layout may hand back another zoom than the one asked for, so callers must read m_zoom
    // again after this call.
    m_zoom = layout.zoom;
    SetScrollSizes(QSize(int(std::lround(layout.width * m_pixelsPerLogicalX)),
                         int(std::lround(layout.height * m_pixelsPerLogicalY))));
    // With the origin unchanged the same scroll position shows the same picture, and there is
    // nothing to move or redraw.
    if (layout.origin == m_scaledOrigin)
        return;
    // Keep the picture where it was: the scroll position follows the origin's shift.
    const QPoint shift =
        LogicalSizeToDevice({ClampToInt32(std::int64_t{m_scaledOrigin.x} - layout.origin.x),
                             ClampToInt32(std::int64_t{m_scaledOrigin.y} - layout.origin.y)});
    // If the origin's x goes from 0 to -100, a point's distance from it grows by 100 units, about
    // 38 pixels at 96 dpi. The scroll position grows by the same 38, so the point stays on its
    // pixel.
    const QPoint wanted = GetScrollPosition() + shift;
    // The limits are those of the new area, which is why the scroll sizes are set before this.
    const QPoint pos(std::clamp(wanted.x(), 0, horizontalScrollBar()->maximum()),
                     std::clamp(wanted.y(), 0, verticalScrollBar()->maximum()));
    // The origin changes before the scroll, so that whatever maps coordinates while scrolling
    // already uses the new one.
    m_scaledOrigin = layout.origin;
    ScrollToPosition(pos);
    Invalidate();
    NotifyRulers(3);
}

IRulerFrame* CTavopcbView::RulerFrame() const
{
    return dynamic_cast<IRulerFrame*>(GetParentFrame());
}

void CTavopcbView::NotifyRulers(int flags)
{
    // No scroll area has been set yet, so there is no mapping that the rulers could show.
    if (GetTotalSize().isNull())
        return;
    if (IRulerFrame* pFrame = RulerFrame())
        pFrame->UpdateRulers(flags);
}

void CTavopcbView::CentreOn(std::int32_t logicalX, std::int32_t logicalY)
{
    ScrollToPixel(logicalX, logicalY, QPoint(viewport()->width() / 2, viewport()->height() / 2));
}

// Scrolls so that the logical point lies at the given pixel of the client area. Near the edge of
// the scroll area the position is clamped, and the point then ends up beside that pixel.
void CTavopcbView::ScrollToPixel(std::int32_t logicalX, std::int32_t logicalY, QPoint device)
{
    const QPoint p = LogicalSizeToDevice(OffsetFromOrigin({logicalX, logicalY})) - device;
    ScrollToPosition({std::clamp(p.x(), 0, horizontalScrollBar()->maximum()),
                      std::clamp(p.y(), 0, verticalScrollBar()->maximum())});
}

void CTavopcbView::ZoomAbout(double zoom, CPoint board)
{
    ZoomAbout(zoom, board, QPoint(viewport()->width() / 2, viewport()->height() / 2));
}

void CTavopcbView::ZoomAbout(double zoom, CPoint board, QPoint device)
{
    Invalidate();
    m_zoom = zoom;
    // This has to come before the scrolling: it may correct m_zoom and move the origin, and both
    // go into the position worked out below.
    UpdateScrollSizes();
    // The point is kept in board units because its logical coordinates change with the zoom; here
    // they are worked out with the zoom actually in force.
    const CPoint c = BoardToLogical(board, m_zoom);
    ScrollToPixel(c.x, c.y, device);
    NotifyRulers(3);
}

void CTavopcbView::SetZoom(double zoom)
{
    // The middle is read and turned into a board point with the old zoom, before ZoomAbout
    // replaces it.
    const CPoint middle =
        DeviceToLogical(QPoint(viewport()->width() / 2, viewport()->height() / 2));
    ZoomAbout(zoom, LogicalToBoard(middle, m_zoom));
}

void CTavopcbView::ZoomInAt(QPoint device)
{
    // The board point under the pixel is found before the zoom changes and then scrolled back to
    // the same pixel, so the picture grows around the pointer.
    ZoomAbout(m_zoom * kZoomIn, DeviceToBoard({device.x(), device.y()}), device);
}

void CTavopcbView::ZoomOutAt(QPoint device)
{
    ZoomAbout(m_zoom * kZoomOut, DeviceToBoard({device.x(), device.y()}), device);
}

void CTavopcbView::ZoomToRect(const CRect& board)
{
    // The client area in tenths of a millimetre.
    const std::int32_t cw = std::int32_t(std::lround(viewport()->width() / m_pixelsPerLogicalX));
    const std::int32_t ch = std::int32_t(std::lround(viewport()->height() / m_pixelsPerLogicalY));
    const CRect r = board.Normalized();
    ZoomAbout(ViewMapping::ZoomToFit(cw, ch, r), ViewMapping::Centre(r));
}

void CTavopcbView::ZoomToObjects()
{
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || pDoc->GetObjectCount() == 0)
        return;
    // The union starts from the first object and not from an empty rectangle, so only real objects
    // count. The early return above guarantees that there is one.
    CRect all = pDoc->GetObjects().front()->GetBoundingRect().Normalized();
    for (const auto& pObject : pDoc->GetObjects())
        all = all.United(pObject->GetBoundingRect().Normalized());
    ZoomToRect(all.Inflated(kZoomMargin));
}

void CTavopcbView::OnViewBoard()
{
    if (const CTavopcbDoc* pDoc = GetDocument())
        ZoomToRect(pDoc->GetBoardRect().Inflated(kZoomMargin));
}

// Returns whether the position changes, or would change. With doScroll false it is only a test of
// whether there is room left to scroll that way.
bool CTavopcbView::OnScrollBy(QPoint delta, bool doScroll)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const QPoint old = GetScrollPosition();
    auto target = [](QScrollBar* bar, int from, int by) {
        // A disabled bar has nothing to scroll, so that axis keeps its position while the other
        // can still move.
        if (!bar->isEnabled())
            return from;
        return std::clamp(from + by, 0, bar->maximum());
    };
    const QPoint pos(target(h, old.x(), delta.x()), target(v, old.y(), delta.y()));
    if (pos == old)
        return false;
    if (!doScroll)
        return true;
    // The cross hair is sent far outside the window before the picture moves, as its lines would
    // otherwise scroll along with it. Afterwards it goes back to where the pointer really is.
    DrawCrossHair(-10000, -10000);
    ScrollToPosition(pos);
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    DrawCrossHair(pointer.x(), pointer.y());
    return true;
}

// Selection.

cPCBObject* CTavopcbView::GetDominantObject() const
{
    return m_selection.empty() ? nullptr : m_selection.back();
}

bool CTavopcbView::IsSelected(const cPCBObject* pObject) const
{
    return std::find(m_selection.begin(), m_selection.end(), pObject) != m_selection.end();
}

void CTavopcbView::RedrawSelection()
{
    OnUpdate(this, UpdateHint::InvalidateObjects, {});
}

// Without extend the object replaces the selection, and a null object then just clears it. With
// extend the object is added, or moved to the end if it is already there: selecting A again in A,
// B, C gives B, C, A with A dominant. Nothing is ever toggled off here; that is Deselect's work.
void CTavopcbView::Select(cPCBObject* pObject, bool extend)
{
    if (!extend) {
        // The redraw is asked for while the old objects are still in the list; after the clear
        // they could no longer be found.
        RedrawSelection();
        m_selection.clear();
    }
    if (!pObject)
        return;
    const auto found = std::find(m_selection.begin(), m_selection.end(), pObject);
    if (found != m_selection.end())
        m_selection.erase(found);
    else
        pObject->AddLinkedObjects(m_selection);
    // The object itself goes in after its linked objects, because the last entry is the dominant
    // one.
    m_selection.push_back(pObject);
    RedrawSelection();
}

void CTavopcbView::Deselect(cPCBObject* pObject)
{
    const auto found = std::find(m_selection.begin(), m_selection.end(), pObject);
    if (found == m_selection.end())
        return;
    pObject->Invalidate(this);
    m_selection.erase(found);
    // If the dominant object was taken out, the one now last has become dominant, so it is redrawn
    // too.
    if (cPCBObject* pDominant = GetDominantObject())
        pDominant->Invalidate(this);
}

void CTavopcbView::SetSelection(const std::vector<cPCBObject*>& objects)
{
    // One redraw covers the objects that leave the selection and the one below covers those that
    // enter it.
    RedrawSelection();
    m_selection = objects;
    RedrawSelection();
}

void CTavopcbView::SelectInRect(const CRect& client, bool extend)
{
    RedrawSelection();
    if (!extend)
        m_selection.clear();
    const CRect r = DeviceToBoardRect(client);
    // An object must be on a layer that is both visible and selectable to be caught by the
    // rectangle.
    ForEachInRect(r, m_visibleMask & m_selectableMask, kSnapTypeMask, [&](cPCBObject& object) {
        // ForEachInRect compares bounding rectangles only, so the object itself is asked here.
        // When extending, objects already selected are passed over, which avoids duplicates and
        // keeps their order.
        if (object.IntersectsRect(r) == 0 || (extend && IsSelected(&object)))
            return;
        m_selection.push_back(&object);
    });
    RedrawSelection();
}

void CTavopcbView::LockSelection(bool lock)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    std::vector<cPCBObject*> changing;
    // Only objects whose lock state differs go into the command. With two of five objects locked,
    // locking takes the other three, and undo then leaves the first two locked. If nothing
    // differs, no undo step is made.
    for (cPCBObject* p : m_selection)
        if (((p->GetFlags() & cPCBObject::kFlagLocked) != 0) != lock)
            changing.push_back(p);
    if (!changing.empty())
        pDoc->GetHistory().Execute(std::make_unique<CLockObjectsCmd>(std::move(changing), lock));
}

CRect CTavopcbView::GetSelectionRect() const
{
    CRect all;
    for (const cPCBObject* p : m_selection)
        all = all.United(p->GetBoundingRect().Normalized());
    return all;
}

// Snapping and picking.

void CTavopcbView::ForEachInRect(const CRect& rect, std::uint32_t layerMask, std::uint32_t typeMask,
                                 const std::function<void(cPCBObject&)>& fn)
{
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // The candidates are gathered in full before the first call of fn, so fn does not run in the
    // middle of the index query.
    std::vector<cPCBObject*> candidates;
    pDoc->QueryIndex(rect, candidates);
    // The document search's own tests, on the objects as they are now.
    const CRect area = rect.Normalized();
    for (cPCBObject* p : candidates) {
        // Snapping for pads or tracks never ends a track on a box, whatever its kind word.
        const std::int32_t type = p->SearchType();
        // The type serves as a bit number, so it must be 0 to 31 for the shift to be defined. Type
        // 3, for example, needs bit 8 in the mask.
        if (type < 0 || type > 31 || !(typeMask & (1u << type)))
            continue;
        if (p->GetBoundingRect().Intersected(area).IsEmpty() || !(p->GetLayerMask() & layerMask))
            continue;
        fn(*p);
    }
}

CPoint CTavopcbView::SnapPoint(std::int32_t x, std::int32_t y) const
{
    // The grid point is the starting value, and a guide replaces a coordinate only if it is
    // strictly nearer, so the grid wins a tie. With x = 1230 and grid point 1000, a guide at 12.5
    // gives 1250, which is 20 away against 230 and is taken. The axes are independent: x may come
    // from a guide and y from the grid.
    CPoint p = m_grid.SnapPoint(x, y);
    const IRulerFrame* pFrame = RulerFrame();
    if (!pFrame)
        return p;
    for (int i = 0; i < pFrame->GetGuideCount(); ++i) {
        int orientation = 0;
        double position = 0; // tenths of a millimetre
        if (!pFrame->GetGuide(i, orientation, position))
            continue;
        const std::int32_t g = RoundToInt(position * 100);
        if (orientation == IRulerFrame::kGuideVertical) {
            if (std::llabs(std::int64_t(g) - x) < std::llabs(std::int64_t(p.x) - x))
                p.x = g;
        } else if (std::llabs(std::int64_t(g) - y) < std::llabs(std::int64_t(p.y) - y)) {
            p.y = g;
        }
    }
    return p;
}

// Looks for an object to snap to near the point, one grid spacing to each side. On a hit the point
// moves to the object's snap point. Without one it moves to the grid point if kSnapToGrid still
// holds, and otherwise stays as it was, with null returned.
cPCBObject* CTavopcbView::FindObjectAt(CPoint& point, std::uint32_t flags, std::uint32_t layerMask)
{
    // Turning the snap off drops only the grid part; snapping to objects goes on.
    if (!m_grid.IsSnapOn())
        flags &= ~kSnapToGrid;
    const CPoint g = SnapPoint(point.x, point.y);
    const CPoint spacing = m_grid.GetSpacing();
    // Saturated: the grid spacing comes from the settings and may be anything.
    const CRect searchArea{ClampToInt32(std::int64_t{point.x} - spacing.x),
                           ClampToInt32(std::int64_t{point.y} - spacing.y),
                           ClampToInt32(std::int64_t{point.x} + spacing.x),
                           ClampToInt32(std::int64_t{point.y} + spacing.y)};
    const std::uint32_t typeMask = flags & kSnapTypeMask;
    cPCBObject* pFound = nullptr;
    if (typeMask) {
        const std::int64_t dx = std::int64_t(g.x) - point.x;
        const std::int64_t dy = std::int64_t(g.y) - point.y;
        // An object point is accepted up to 1.2 times the grid point's squared distance; a
        // grid point farther than that product holds (a huge spacing) accepts any.
        std::int64_t best = INT64_MAX;
        // With the grid point 300 and 400 away, the squared distance 250000 becomes 300000, so an
        // object point up to about 547 away can win. Below 2^29 per axis the sum is under 2^59,
        // and twelve times that still fits in 64 bits.
        if (std::max(std::llabs(dx), std::llabs(dy)) < (std::int64_t{1} << 29))
            best = (dx * dx + dy * dy) * 12 / 10;
        CPoint snapped = point;
        std::uint32_t skip = 0;
        if (flags & kSkipMarked)
            skip |= cPCBObject::kFlagMark;
        if (flags & kSkipInEdit)
            skip |= cPCBObject::kFlagInEdit;
        if (flags & kSkipHidden)
            skip |= cPCBObject::kFlagHidden;
        ForEachInRect(searchArea, layerMask, typeMask, [&](cPCBObject& object) {
            if (object.GetFlags() & skip)
                return;
            // Each candidate starts from the caller's point and not from the last snap result. The
            // caller's point is changed only after the search, so the hits cannot drift from one
            // object to the next.
            CPoint p = point;
            // A footprint answers with its pad under the point.
            if (cPCBObject* pHit = object.Snap(p, m_grid, best)) {
                snapped = p;
                pFound = pHit;
            }
        });
        if (pFound) {
            point = snapped;
            return pFound;
        }
    }
    if (flags & kSnapToGrid)
        point = g;
    return nullptr;
}

// Layers and display.

void CTavopcbView::SetCurrentLayer(std::int32_t layer)
{
    const CTavopcbDoc* pDoc = GetDocument();
    // The bit is 0 for a layer outside 0 to 31, for one the document has not enabled, and without
    // a document. The layer still becomes current then, but neither mask changes.
    const std::uint32_t bit =
        (layer >= 0 && layer < 32 ? 1u << layer : 0u) & (pDoc ? pDoc->GetEnabledLayers() : 0u);
    if (bit && !(m_visibleMask & bit)) {
        m_visibleMask |= bit;
        Invalidate();
    }
    m_currentLayer = layer;
    // The current layer is made selectable too, so that what is drawn on it can be picked.
    m_selectableMask |= bit;
}

void CTavopcbView::SetVisibleMask(std::uint32_t mask)
{
    m_visibleMask = mask;
    Invalidate();
}

void CTavopcbView::ShowLayers(std::uint32_t mask)
{
    SetVisibleMask(m_visibleMask | mask);
}

void CTavopcbView::ShowSelectedNetsOnly()
{
    SetViewFlags((m_viewFlags | kViewRatsSelected) & ~kViewRatsAll);
}

void CTavopcbView::SetViewFlags(std::uint32_t flags)
{
    m_viewFlags = flags;
    Invalidate();
}

void CTavopcbView::ShowGrid(bool show)
{
    m_viewFlags = show ? (m_viewFlags | kViewGrid) : (m_viewFlags & ~kViewGrid);
    // This stores the whole flag word and not just the grid bit, so display flags changed earlier
    // through SetViewFlags, which does not save, are written along with it.
    GetSettings().WriteProfileInt(kSettings, kViewFlagsEntry, std::int32_t(m_viewFlags));
    Invalidate();
}

void CTavopcbView::SetColour(int index, COLORREF colour)
{
    m_colours[index] = colour;
    Invalidate();
}

void CTavopcbView::SetDrawingOrder(const std::int32_t order[CAppSettings::kDrawingOrderSize])
{
    // The caller's array must hold kDrawingOrderSize entries. They are copied, so it need not
    // outlive the call.
    std::copy(order, order + CAppSettings::kDrawingOrderSize, m_drawingOrder);
    Invalidate();
}

// Status bar.

void CTavopcbView::ShowCursorPosition(QPoint client)
{
    const CTavopcbDoc* pDoc = GetDocument();
    const CPoint origin = pDoc ? pDoc->GetOrigin() : CPoint{};
    const CPoint b = DeviceToBoard({client.x(), client.y()});
    const std::int32_t units = GetSettings().m_nUnits;
    // Hundredths of the unit: the micrometres are not scaled by 0.01 here.
    const double vx = ToDisplayUnits(double(b.x) - origin.x, units);
    const double vy = ToDisplayUnits(double(b.y) - origin.y, units);
    QString text;
    switch (units) {
    case kUnitsMM:
        text =
            FormatCString("%.2f : %.2f", std::floor(vx + 0.5) * 0.01, std::floor(vy + 0.5) * 0.01);
        break;
    case kUnitsMil:
        text =
            FormatCString("%.0f : %.0f", std::floor(vx * 0.01 + 0.5), std::floor(vy * 0.01 + 0.5));
        break;
    case kUnitsInch:
        text = FormatCString("%.3f : %.3f", std::floor(vx * 10 + 0.5) * 0.001,
                             std::floor(vy * 10 + 0.5) * 0.001);
        break;
    default:
        break;
    }
    // Sent for an unknown unit as well, with an empty text, so that no old position stays on show.
    Q_EMIT CursorPositionChanged(text);
}

QString CTavopcbView::GetPositionIndicator() const
{
    if (m_selection.empty()) {
        // The size text is cleared together with the position, as nothing else would remove that
        // of the last selection.
        SelectionSizeText().clear();
        return {};
    }
    CPoint point;
    CRect rect;
    if (m_selection.size() == 1) {
        // A single object shows its own anchor point, while several show the centre of their
        // common rectangle.
        point = m_selection.front()->GetAnchorPoint(1);
        rect = m_selection.front()->GetBoundingRect();
    } else {
        rect = GetSelectionRect();
        point = ViewMapping::Centre(rect);
    }
    const CTavopcbDoc* pDoc = GetDocument();
    const CPoint origin = pDoc ? pDoc->GetOrigin() : CPoint{};
    const std::int32_t units = GetSettings().m_nUnits;
    // Unlike ShowCursorPosition, this scales micrometres to tenths of a millimetre first, so the
    // result is in whole display units and the format does the rounding.
    auto v = [units](double micrometres) { return ToDisplayUnits(micrometres * 0.01, units); };
    const double x = v(double(point.x) - origin.x);
    const double y = v(double(point.y) - origin.y);
    // Converting to double before subtracting keeps a very wide rectangle from overflowing. The
    // document's origin plays no part in a size.
    const double w = v(double(rect.right) - rect.left);
    const double h = v(double(rect.bottom) - rect.top);
    switch (units) {
    case kUnitsMM:
        SelectionSizeText() = FormatCString("%.2f x %.2f", w, h);
        return FormatCString("%.2f, %.2f", x, y);
    case kUnitsMil:
        SelectionSizeText() = FormatCString("%.0f x %.0f", w, h);
        return FormatCString("%.0f, %.0f", x, y);
    case kUnitsInch:
        SelectionSizeText() = FormatCString("%.3f x %.3f", w, h);
        return FormatCString("%.3f, %.3f", x, y);
    default:
        SelectionSizeText().clear();
        return {};
    }
}

QString CTavopcbView::GetSizeIndicator() const
{
    // The selection is tested again here because the shared text may still be that of an earlier
    // selection.
    return m_selection.empty() ? QString() : SelectionSizeText();
}

QString CTavopcbView::GetZoomText() const
{
    // Rounds to the nearest whole percent: a zoom of 0.9375 gives 93.75 + 0.5 = 94.25, shown as
    // 94%.
    return FormatCString("%d%%", int(std::trunc(m_zoom * 100 + 0.5)));
}

void CTavopcbView::OnZoomComboText(const QString& text)
{
    // "%d": leading blanks, a sign and digits; anything after them is ignored.
    const QByteArray bytes = text.trimmed().toLatin1();
    int n = 0;
    // "150%" reads as 150 and sets zoom 1.5. Text that does not begin with a number leaves the
    // zoom alone.
    if (std::sscanf(bytes.constData(), "%d", &n) == 1)
        SetZoom(n * 0.01);
}

void CTavopcbView::OnZoomComboSelect(int index)
{
    // The order must match the combo's list, where entry 0 is the whole board and entry 3, for
    // example, is 1.0. Any other index, such as -1 for no choice, changes no zoom.
    static constexpr double kZooms[] = {0.5, 0.75, 1.0, 2.0, 4.0};
    if (index == 0)
        OnViewBoard();
    else if (index >= 1 && index <= 5)
        SetZoom(kZooms[index - 1]);
    // The focus goes back to the view, so that the next keys reach the tool and not the combo.
    setFocus();
}

// Input.

void CTavopcbView::SetCapture()
{
    m_bHolding = true;
    // The filter is put on the top-level window once, however often the capture is set, and moves
    // along if the view has come into another window since.
    if (m_pHoldWindow != window()) {
        if (m_pHoldWindow)
            m_pHoldWindow->removeEventFilter(this);
        m_pHoldWindow = window();
        m_pHoldWindow->installEventFilter(this);
    }
    GrabForHold();
}

void CTavopcbView::ReleaseCapture()
{
    m_bHolding = false;
    // Clearing this keeps the end of a modal window from grabbing the mouse again for a drag that
    // is already over.
    m_bYielded = false;
    m_bPressDropped = false;
    if (m_pHoldWindow)
        m_pHoldWindow->removeEventFilter(this);
    m_pHoldWindow = nullptr;
    // The grab may already have been yielded to a modal window or taken by a popup, so it is
    // released only if the viewport still has it.
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
}

void CTavopcbView::GrabForHold()
{
    // While a modal window blocks the view, a grab would take the mouse away from that window. A
    // view that lives inside the modal window itself may grab as usual.
    const QWidget* pModal = QApplication::activeModalWidget();
    if (pModal && pModal != window() && !pModal->isAncestorOf(this))
        return;
    viewport()->grabMouse();
}

bool CTavopcbView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The view's window is blocked while a modal window is up: the window system hands that
    // window the mouse only once the view lets go of it. A popup (a menu, a drop-down) holds
    // the mouse itself and hands it back as it closes.
    if (pWatched == m_pHoldWindow && m_bHolding) {
        if (pEvent->type() == QEvent::WindowBlocked && !QApplication::activePopupWidget() &&
            QWidget::mouseGrabber() == viewport()) {
            viewport()->releaseMouse();
            // Remembers that the mouse was given up for the modal window, so that only such a
            // yield leads to a new grab on unblocking. The exchange there resets it, which makes
            // one grab for one yield.
            m_bYielded = true;
        } else if (pEvent->type() == QEvent::WindowUnblocked && std::exchange(m_bYielded, false)) {
            GrabForHold();
        }
    }
    return CScrollView::eventFilter(pWatched, pEvent);
}

void CTavopcbView::OnActivateView(bool activate)
{
    if (activate == m_bActive)
        return;
    m_bActive = activate;
    if (!m_selection.empty())
        RedrawSelection();
}

std::uint32_t CTavopcbView::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) const
{
    return (buttons & Qt::LeftButton ? CTool::kMouseLeft : 0) |
           (buttons & Qt::RightButton ? CTool::kMouseRight : 0) |
           (buttons & Qt::MiddleButton ? CTool::kMouseMiddle : 0) | KeyMouseFlags(mods);
}

void CTavopcbView::mousePressEvent(QMouseEvent* pEvent)
{
    const QPoint point = pEvent->position().toPoint();
    if (pEvent->button() == Qt::MiddleButton) {
        // A capture already held means that a drag is running, and panning would take over the
        // mouse it depends on.
        if (HasCapture())
            return;
        if (m_viewFlags & kViewCrossHair)
            DrawCrossHair(-1, -1);
        SetCapture();
        m_bPanning = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_panLast = point;
        return;
    }
    if (pEvent->button() != Qt::LeftButton || m_bPanning || !m_bActive)
        return;
    // Held, the view gets presses on the rest of the window and on its frame too: they are no
    // board points.
    if (!viewport()->rect().contains(point)) {
        // The release that belongs to this press must not reach the tool, which never saw the
        // press; mouseReleaseEvent uses this mark to swallow it.
        m_bPressDropped = true;
        return;
    }
    // A click brings the keyboard to the view, so that the tool also gets the keys that follow.
    setFocus(Qt::MouseFocusReason);
    if (CTool* pTool = CTool::CurrentTool())
        pTool->OnLButtonDown(*this, MouseFlags(pEvent->buttons(), pEvent->modifiers()), point);
}

void CTavopcbView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    const QPoint point = pEvent->position().toPoint();
    if (pEvent->button() == Qt::MiddleButton) {
        if (!m_bPanning)
            return;
        ReleaseCapture();
        m_bPanning = false;
        viewport()->setCursor(Qt::ArrowCursor);
        if (m_viewFlags & kViewCrossHair)
            DrawCrossHair(point.x(), point.y());
        return;
    }
    if (pEvent->button() != Qt::LeftButton || m_bPanning || !m_bActive)
        return;
    if (std::exchange(m_bPressDropped, false))
        return;
    if (CTool* pTool = CTool::CurrentTool())
        pTool->OnLButtonUp(*this, MouseFlags(pEvent->buttons(), pEvent->modifiers()), point);
}

void CTavopcbView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || m_bPanning || !m_bActive)
        return;
    if (!viewport()->rect().contains(pEvent->position().toPoint())) {
        // Qt sends a release after a double click too, so that one has to be swallowed in the same
        // way.
        m_bPressDropped = true;
        return;
    }
    if (CTool* pTool = CTool::CurrentTool())
        pTool->OnLButtonDblClk(*this, MouseFlags(pEvent->buttons(), pEvent->modifiers()),
                               pEvent->position().toPoint());
}

void CTavopcbView::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint point = pEvent->position().toPoint();
    DrawCrossHair(point.x(), point.y());
    if (m_bPanning) {
        // The capture can end while the middle button is still down, for example through
        // OnCloseStarting or a tool's cancel. Panning then stops at the next move.
        if (!HasCapture()) {
            m_bPanning = false;
        } else {
            viewport()->setCursor(Qt::ClosedHandCursor);
            if (point != m_panLast) {
                // Last minus current makes the picture follow the hand: moving the pointer 10
                // pixels right scrolls by -10.
                OnScrollBy(m_panLast - point);
                NotifyRulers(3);
            }
            m_panLast = point;
        }
    } else if (m_bActive) {
        // Only the active view passes moves to the tool, as the tools are shared by all views.
        if (CTool* pTool = CTool::CurrentTool())
            pTool->OnMouseMove(*this, MouseFlags(pEvent->buttons(), pEvent->modifiers()), point);
    } else {
        viewport()->setCursor(Qt::ArrowCursor);
    }
    ShowCursorPosition(point);
}

void CTavopcbView::wheelEvent(QWheelEvent* pEvent)
{
    const int delta = pEvent->angleDelta().y();
    if (!(pEvent->modifiers() & Qt::ControlModifier) || delta == 0) {
        // Without Ctrl the wheel scrolls as in any scroll view, and the rulers are then told of
        // the new position.
        CScrollView::wheelEvent(pEvent);
        NotifyRulers(3);
        return;
    }
    const QPoint client = pEvent->position().toPoint();
    // The point under the pointer is zoomed about the middle of the window, so it moves there,
    // whereas ZoomInAt keeps it under the pointer.
    const CPoint board = DeviceToBoard({client.x(), client.y()});
    int d = delta;
    if (GetSettings().m_nOptions & CAppSettings::kOptWheelForwardZoomsIn)
        d = -d;
    // Rolling towards the user (a negative delta) zooms in.
    ZoomAbout(std::int16_t(d) < 0 ? m_zoom * kZoomIn : m_zoom * kZoomOut, board);
    pEvent->accept();
}

bool CTavopcbView::event(QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::ShortcutOverride: {
        // The tool sees every key before the accelerators; a key it uses goes no further.
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Qt sends this event ahead of the key press. The two flags tell keyPressEvent that the
        // tool has had this key already and whether it used it, so that the tool does not act
        // twice on one press.
        m_keyOffered = true;
        m_keyConsumed = false;
        if (CTool* pTool = CTool::CurrentTool();
            pTool && pTool->OnKeyDown(*this, pKey->key(), 1, KeyFlags(*pKey))) {
            m_keyConsumed = true;
            // Accepting the event makes Qt deliver the key as a plain key press and not as a
            // shortcut. keyPressEvent then drops it because of m_keyConsumed.
            pEvent->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Arrow keys released elsewhere are never seen.
        m_arrowsDown.clear();
        break;
    case QEvent::ToolTip: {
        const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        // The viewport passes its help events up; the tip works in the viewport's pixels.
        const QString tip = ToolTipAt(viewport()->mapFrom(this, pHelp->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(pHelp->globalPos(), tip, this);
        return true;
    }
    default:
        break;
    }
    return CScrollView::event(pEvent);
}

void CTavopcbView::keyPressEvent(QKeyEvent* pEvent)
{
    const int key = pEvent->key();
    const bool offered = m_keyOffered;
    const bool consumed = m_keyConsumed;
    // Both flags are for one press only. Left set, they would keep a later key that comes without
    // a ShortcutOverride from being offered to the tool.
    m_keyOffered = m_keyConsumed = false;
    if (consumed)
        return;
    if (!offered) {
        CTool* pTool = CTool::CurrentTool();
        if (pTool && pTool->OnKeyDown(*this, key, 1, KeyFlags(*pEvent)))
            return;
    }
    if (IsArrowKey(key)) {
        // A set of held keys lets two arrows work together for a diagonal move.
        m_arrowsDown.insert(key);
        if (!pEvent->isAutoRepeat() && !m_arrowTimer.isActive())
            m_arrowTimer.start();
    } else if (IsEnterKey(key) && !pEvent->isAutoRepeat()) {
        const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
        // Enter stands for a left press at the pointer, under the same conditions as the mouse.
        // Outside the viewport it counts only while the view holds the mouse, so that a running
        // drag can go on there.
        if ((!viewport()->rect().contains(point) && !HasCapture()) || m_bPanning || !m_bActive)
            return;
        setFocus(Qt::OtherFocusReason);
        if (CTool* pTool = CTool::CurrentTool())
            pTool->OnLButtonDown(*this, KeyMouseFlags(pEvent->modifiers()), point);
    }
    // This goes straight to QWidget and passes over CScrollView, so the arrow keys move the
    // pointer without also scrolling the picture.
    QWidget::keyPressEvent(pEvent);
}

void CTavopcbView::keyReleaseEvent(QKeyEvent* pEvent)
{
    // A held key can repeat as pairs of release and press. Taking such a release at its word would
    // drop a held arrow, or end a drag begun with Enter.
    if (pEvent->isAutoRepeat())
        return;
    const int key = pEvent->key();
    // The timer is not stopped here; it notices on its next tick that no arrow is left.
    if (IsArrowKey(key))
        m_arrowsDown.erase(key);
    CTool* pTool = CTool::CurrentTool();
    if (IsEnterKey(key)) {
        const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
        if ((!viewport()->rect().contains(point) && !HasCapture()) || m_bPanning || !m_bActive)
            return;
        // Letting Enter go is the left button's release, so holding the key and steering with the
        // arrows drags without a mouse.
        if (pTool)
            pTool->OnLButtonUp(*this, KeyMouseFlags(pEvent->modifiers()), point);
    } else if (pTool) {
        pTool->OnKeyUp(*this, key, 1, CTool::kKeyRepeat);
    }
    QWidget::keyReleaseEvent(pEvent);
}

void CTavopcbView::ArrowKeyTimerProc()
{
    auto down = [this](int key) { return m_arrowsDown.count(key) != 0; };
    // One tick is 10 ms, so 3 pixels make about 300 a second and Shift raises that to about 1000.
    // The keyboard is asked afresh on each tick, so Shift can be pressed or let go in mid-move.
    const int step = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier ? 10 : 3;
    // With both keys of an axis held, Down wins over Up and, below, Right over Left.
    const int dy = down(Qt::Key_Down) ? step : down(Qt::Key_Up) ? -step : 0;
    const int dx = down(Qt::Key_Right) ? step : down(Qt::Key_Left) ? -step : 0;
    if (dx == 0 && dy == 0) {
        m_arrowTimer.stop();
        return;
    }
    // Moving the real pointer brings ordinary mouse move events, so the cross hair, position text
    // and tool follow without further code.
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
}

void CTavopcbView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // While the view holds the mouse, it also gets right clicks made outside its viewport, which
    // are not meant for the board. A menu opened from the keyboard is let through wherever its
    // point lies.
    if (pEvent->reason() == QContextMenuEvent::Mouse &&
        !viewport()->rect().contains(viewport()->mapFromGlobal(pEvent->globalPos())))
        return;
    // The frame is made active first, so that the menu acts on the view that was clicked.
    if (auto* pFrame = dynamic_cast<QMdiSubWindow*>(GetParentFrame()); pFrame && pFrame->mdiArea())
        pFrame->mdiArea()->setActiveSubWindow(pFrame);
    if (CTool* pTool = CTool::CurrentTool())
        pTool->OnContextMenu(*this, pEvent->globalPos().x(), pEvent->globalPos().y());
}

QString CTavopcbView::ToolTipAt(QPoint device) const
{
    // The tip buffer holds 260 characters with its terminator.
    constexpr int kTipLength = 259;
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || !viewport()->rect().contains(device))
        return {};
    // Three pixels to each side are allowed whatever the zoom, so the reach on the board shrinks
    // as the zoom grows.
    const CRect pick =
        DeviceToBoardRect({device.x() - 3, device.y() - 3, device.x() + 3, device.y() + 3});
    // Through the spatial index: the tip follows the pointer over boards of any size.
    std::vector<cPCBObject*> candidates;
    pDoc->FindInRect(pick, m_visibleMask, 0xFFFF, candidates);
    const cPCBObject* pFound = nullptr;
    for (const cPCBObject* p : candidates) {
        // The first candidate that really meets the square gives the tip; the rest are not looked
        // at.
        if (p->IntersectsRect(pick)) {
            pFound = p;
            break;
        }
    }
    if (!pFound)
        return {};
    QString tip = pFound->GetToolTip().left(kTipLength);
    if (const auto* pFootprint = dynamic_cast<const IFootprint*>(pFound)) {
        // Four corners are used and not a rectangle because a rotated footprint turns the square,
        // which then no longer lies along the axes.
        CPoint corners[4] = {{pick.left, pick.top},
                             {pick.right, pick.top},
                             {pick.right, pick.bottom},
                             {pick.left, pick.bottom}};
        // Changes the corners in place to the footprint's own coordinates, in which its children
        // are tested.
        pFound->WorldToLocal(corners, 4);
        pFootprint->ForEachChild([&](cPCBObject& child) {
            // Each pad under the pointer adds a line of its own, and the text is cut to the limit
            // again after each one.
            if (child.ClassType() == cPCBObject::kTypePad && child.IntersectsPolygon(corners, 4))
                tip = (tip + QLatin1Char('\n') + child.GetToolTip()).left(kTipLength);
        });
    }
    return tip;
}
