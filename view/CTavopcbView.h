#pragma once

#include "document/CBoardIndex.h"
#include "document/IDocumentView.h"
#include "model/BoardCoord.h"
#include "model/CAppSettings.h"
#include "model/COLORREF.h"
#include "model/CSnapGrid.h"
#include "model/IBoardView.h"
#include "model/IErrorView.h"
#include "platform/CScrollView.h"
#include "view/GridRecord.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CDrawContext;
class CGroup;
class CLibraryFile;
class CPrintSettings;
class CTavopcbDoc;
class CTool;
class IRulerFrame;
class QPrinter;
class cFootPrint;
class cPCBObject;
struct LibrarySearchResult;

// One print job: its own copy of the printing settings, the page range and the page being
// printed, and the printer's page in pixels and millimetres.
struct CPrintInfo {
    std::unique_ptr<CPrintSettings> m_pSettings;
    int m_nMinPage = 1;
    int m_nMaxPage = 1;
    int m_nCurPage = 1; // counted from 1
    bool m_bContinuePrinting = true;
    double m_dpiX = 600.0; // printer pixels per inch
    double m_dpiY = 600.0;
    std::int32_t m_hres = 0; // printable width, pixels
    std::int32_t m_vres = 0;
    std::int32_t m_hsize = 0; // printable width, millimetres
    std::int32_t m_vsize = 0;
    // Logical units per millimetre of the mapping mode OnPrepareDC chose.
    double m_logicalPerMM = 10.0;
    CPrintInfo();
    ~CPrintInfo();
};

// How Array Paste arranges its copies.
struct CArrayPasteParams {
    bool radial = false;
    bool rotateObjects = true;
    bool autoIncrement = true;
    std::int32_t count1 = 2;     // columns, or copies per ring
    std::int32_t count2 = 1;     // rows, or rings
    std::int32_t startAngle = 0; // degrees
    double spacing1 = 0.0;       // horizontal (display units) or angular (degrees)
    double spacing2 = 0.0;       // vertical or radial (display units)
    std::int32_t units = 0;
};

// The window in which a board is shown and edited. Board micrometres (y up) map to logical
// units of 0.1 mm at zoom 1 (y up) with truncation after adding a half, and logical units to
// client pixels by the screen's physical size, the scroll position and the scaled origin
// (the logical top-left corner of the document extents grown by 5 mm).
//
// Painting is double-buffered: the board picture (fill, layers, grid, guides, ratsnest and
// selection marks) is kept in a cache image that is redrawn only where it was invalidated;
// the tool's feedback and the cross hair are painted over it on every paint, so a pointer move
// repaints only the overlay. The selection is an ordered list of objects the view does not
// own; the last one is the dominant object. Input goes to the current tool (CTool).
class CTavopcbView : public CScrollView,
                     public IBoardView,
                     public IDocumentView,
                     public IErrorView {
    Q_OBJECT

public:
    // View flags ("Settings" ViewFlags).
    static constexpr std::uint32_t kViewGrid = 0x1;         // snap grid and ruler guides
    static constexpr std::uint32_t kViewRatsSelected = 0x2; // unrouted connections, chosen nets
    static constexpr std::uint32_t kViewRatsAll = 0x4;      // of all nets
    static constexpr std::uint32_t kViewRatsNames = 0x8;    // net names on them
    static constexpr std::uint32_t kViewPadNets = 0x10;     // net names on pads
    static constexpr std::uint32_t kViewPadNames = 0x20;    // pad identifiers
    static constexpr std::uint32_t kViewPlanesMask = 0xC0;  // 0 none, 0x40 hatched, 0x80 solid
    static constexpr std::uint32_t kViewPlanesHatched = 0x40;
    static constexpr std::uint32_t kViewPlanesSolid = 0x80;
    static constexpr std::uint32_t kViewCrossHair = 0x100;
    static constexpr std::uint32_t kDefaultViewFlags = 125;

    // Holes, Top, Bottom, both overlays, Drawing, Board, Drawing Bottom.
    static constexpr std::uint32_t kDefaultLayerMask = 0x0E00001F;
    static constexpr std::uint32_t kSolderMasks = 0x00600000;

    // Flags of FindObjectAt; the low 16 bits are a type mask (bit n for type id n).
    static constexpr std::uint32_t kSnapTypeMask = 0xFFFF;
    static constexpr std::uint32_t kSnapToGrid = 0x10000;  // the grid point when no object
    static constexpr std::uint32_t kSkipMarked = 0x80000;  // skip scratch-marked objects
    static constexpr std::uint32_t kSkipInEdit = 0x100000; // skip objects in an edit
    static constexpr std::uint32_t kSkipHidden = 0x200000; // skip objects hidden by an edit

    // Margin of the scrollable area around the extents, micrometres.
    static constexpr std::int32_t kExtentsMargin = 5000;
    // Margin of zoom to objects and to the board, micrometres.
    static constexpr std::int32_t kZoomMargin = 2000;

    // view/CTavopcbView.cpp
public:
    explicit CTavopcbView(QWidget* pParent = nullptr);
    ~CTavopcbView() override;

    CTavopcbDoc* GetDocument() const;

    // Mapping (client pixels, y down, <-> board micrometres, y up).
    CPoint BoardToDevice(CPoint board) const override;
    CPoint DeviceToBoard(CPoint device) const override;
    // Both corners converted, then normalised.
    CRect DeviceToBoardRect(const CRect& device) const;
    // The tip for a point of the window: the first visible object under it (for a
    // footprint also its pads there), or empty.
    QString ToolTipAt(QPoint device) const;
    CRect BoardToDeviceRect(const CRect& board) const;
    // Logical units (0.1 mm x zoom, y up) <-> client pixels, with scroll and origin.
    QPoint LogicalToDevice(CPoint logical) const;
    // Client pixels per logical unit (the screen's physical size; about 0.378 at 96 dpi).
    double PixelsPerLogicalX() const { return m_pixelsPerLogicalX; }
    double PixelsPerLogicalY() const { return m_pixelsPerLogicalY; }

    // Zoom (logical units per 100 micrometres) and scrolling.
    double GetZoom() const { return m_zoom; }
    CPoint GetScaledOrigin() const { return m_scaledOrigin; }
    // Keeps the board point at the middle of the window.
    void SetZoom(double zoom);
    // Zoom x 1.25 or x 0.75 with the board point under the window pixel clicked staying
    // there (as far as the scroll range lets it).
    void ZoomInAt(QPoint device);
    void ZoomOutAt(QPoint device);
    void ZoomToRect(const CRect& board) override;
    std::uint32_t VisibleLayers() const override { return m_visibleMask; }
    void ShowLayers(std::uint32_t mask) override;
    void ShowSelectedNetsOnly() override;
    void ZoomToBoardRect(const CRect& rect) override { ZoomToRect(rect); }
    void ZoomToObjects();
    void OnViewBoard();
    void CentreOn(std::int32_t logicalX, std::int32_t logicalY);
    // Scrolls the logical point to the window pixel, as far as the scroll range lets it.
    void ScrollToPixel(std::int32_t logicalX, std::int32_t logicalY, QPoint device);
    // flags: 1 horizontal ruler, 2 vertical ruler.
    void NotifyRulers(int flags);
    // Scrolls by the device distance; false when nothing would move. doScroll false only asks.
    bool OnScrollBy(QPoint delta, bool doScroll = true);

    // Selection (not owned; the last is the dominant object).
    const std::vector<cPCBObject*>& GetSelection() const { return m_selection; }
    cPCBObject* GetDominantObject() const;
    bool IsSelected(const cPCBObject* pObject) const;
    // Without extend the old selection is dropped; nullptr only clears.
    void Select(cPCBObject* pObject, bool extend);
    void SelectAlone(cPCBObject* pObject) override { Select(pObject, false); }
    void Deselect(cPCBObject* pObject);
    void SetSelection(const std::vector<cPCBObject*>& objects);
    // The client rectangle's objects on visible and selectable layers.
    void SelectInRect(const CRect& client, bool extend);
    void LockSelection(bool lock);
    // The union of the selected objects' normalised bounding rectangles.
    CRect GetSelectionRect() const;

    // Snapping and picking.
    CSnapGrid& GetSnapGrid() { return m_grid; }
    const CSnapGrid& GetSnapGrid() const { return m_grid; }
    // The grid point, or a ruler guide strictly nearer to the raw point.
    CPoint SnapPoint(std::int32_t x, std::int32_t y) const;
    // The nearest snap candidate of an object near the point (kSnap... flags, layer mask);
    // the point moves to it. None: nullptr, and with kSnapToGrid (while snapping is on) the
    // point moves to the grid point.
    cPCBObject* FindObjectAt(CPoint& point, std::uint32_t flags, std::uint32_t layerMask);

    // Layers, colours and display flags.
    std::int32_t GetCurrentLayer() const { return m_currentLayer; }
    void SetCurrentLayer(std::int32_t layer);
    std::uint32_t GetVisibleMask() const { return m_visibleMask; }
    void SetVisibleMask(std::uint32_t mask);
    std::uint32_t GetSelectableMask() const { return m_selectableMask; }
    void SetSelectableMask(std::uint32_t mask) { m_selectableMask = mask; }
    std::uint32_t GetViewFlags() const { return m_viewFlags; }
    // Repaints; writing the setting is the caller's business.
    void SetViewFlags(std::uint32_t flags);
    void ShowGrid(bool show);
    COLORREF GetColour(int index) const { return m_colours[index]; }
    void SetColour(int index, COLORREF colour);
    const std::int32_t* GetDrawingOrder() const { return m_drawingOrder; }
    void SetDrawingOrder(const std::int32_t order[CAppSettings::kDrawingOrderSize]);
    // Status-bar text of the pointer position (emits CursorPositionChanged).
    void ShowCursorPosition(QPoint client);
    // Indicator texts: the selection's position and size in the current units.
    QString GetPositionIndicator() const;
    QString GetSizeIndicator() const;
    // The zoom combo: its text "%d%%", a typed value, a list entry (0 board, then 50 .. 400 %).
    QString GetZoomText() const;
    void OnZoomComboText(const QString& text);
    void OnZoomComboSelect(int index);

    // Input state.
    bool IsPanning() const { return m_bPanning; }
    // The mouse held for a tool or a pan: the view gets the mouse wherever the pointer is,
    // except while a modal window (a message box, a dialog) is up, which gets it then; the
    // hold goes on when that window closes.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return m_bHolding; }
    void OnActivateView(bool activate) override;
    // One step of the arrow-key cursor movement (every 10 ms while an arrow is held).
    void ArrowKeyTimerProc();
    bool IsArrowTimerActive() const { return m_arrowTimer.isActive(); }
    // The document is closing: its objects go before this widget does, so the selection
    // lets go of them now.
    void DestroyParentFrame() override;
    // Every tool working on this view lets go (a route, a drag, a paste, a polygon end as
    // Esc ends them), and a pan stops.
    void OnCloseStarting() override;
Q_SIGNALS:
    // The text of the pointer position for the status bar's first pane.
    void CursorPositionChanged(const QString& text);

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    CPoint DeviceToLogical(QPoint device) const;
    // With keepShown the scrollable area also holds what the window shows now, so that a
    // change of the extents alone never moves the picture.
    void UpdateScrollSizes(bool keepShown = false);
    void RegisterCommands();
    IRulerFrame* RulerFrame() const;
    // Logical coordinates <-> client pixels without scroll or origin (sizes).
    QPoint LogicalSizeToDevice(CPoint logical) const;
    // The logical point less the scaled origin, saturated at the 32-bit range.
    CPoint OffsetFromOrigin(CPoint logical) const;
    // The new zoom with the board point at the window pixel (by default the middle).
    void ZoomAbout(double zoom, CPoint board);
    void ZoomAbout(double zoom, CPoint board, QPoint device);
    void RedrawSelection();
    QTransform LogicalTransform() const;
    std::uint32_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) const;
    // The document's search through the index: objects of the types (bit n for type id n)
    // whose bounding rectangle overlaps the rectangle and whose layers meet the mask, in
    // list order.
    void ForEachInRect(const CRect& rect, std::uint32_t layerMask, std::uint32_t typeMask,
                       const std::function<void(cPCBObject&)>& fn);

    // view/CTavopcbView_Arrange.cpp
public:
    // Arrangement, each one undo step; the dominant object is the reference and never moves.
    // mode: 0 top, 1 vertical centre, 2 bottom, 3 left, 4 horizontal centre, 5 right.
    bool AlignSelection(int mode);
    // Equal gaps between the bounding rectangles across (or down); the two end objects stay.
    bool SpaceEvenly(bool down);
    // The dominant object's height (0), width (1) or both (2) for the selected rectangles,
    // obrounds, ellipses, polygons, pads and arcs.
    bool MakeSameSize(int mode);

private:
    void RegisterArrangeCommands();

    // view/CTavopcbView_Cam.cpp
private:
    // Export CAM Files: the sheet, then every manufacturing file and the report.
    void OnExportCamFiles();
    void RegisterCamCommands();
    // Before an export: planes without a fill or with one older than the copper it covers
    // are offered an update. False when the user cancels the export.
    bool OfferPlaneUpdates(CTavopcbDoc& doc);

    // view/CTavopcbView_Clipboard.cpp
public:
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    using ArrayPasteParams = CArrayPasteParams;
    bool ArrayPaste(const ArrayPasteParams& params);
    // "R1" -> prefix "R", number from the map (or its own, or 1); the map keeps the next.
    static QString MakeUniqueName(std::map<QString, std::int32_t>& names, const QString& name);
    // "&Undo " / "&Redo " and the command's description, or "Cant Undo" / "Cant Redo".
    QString UndoMenuText(bool undo) const;

private:
    // Objects of the program's clipboard format (checked as a file is); empty for none or
    // for damaged data, which is reported.
    std::vector<std::unique_ptr<cPCBObject>> ReadClipboardObjects();
    bool ClipboardHasObjects() const;
    // With the option "Enter Place Mode on Paste" the pasted selection starts floating.
    void EnterPlaceModeAfterPaste();
    // Steps the pasted selection by (+2000, -2000) until no other object of the board
    // lies exactly where its first object lies.
    void OffsetPastedObjects();
    // Edit > Array Paste through the view's dialog.
    void OnEditArrayPaste();
    void RegisterClipboardCommands();

    // view/CTavopcbView_DRC.cpp
public:
    // Tools > Design Rule Check: a check of the board under the "Checking..." dialog.
    void OnDesignRuleCheck();
    // The DRC page asks for an error (0-based index in the board's error list): the board's
    // error marks go, then the error is shown; an index without an error only clears.
    void OnErrorListMessage(int index);

private:
    // Zoom to Error: whether the error last clicked in the DRC page is still there to show.
    bool CanZoomToError() const;
    void RegisterDRCCommands();

    // view/CTavopcbView_Display.cpp
private:
    // Every object of the document, in document order, whatever its layer.
    void OnEditSelectAll();
    // By command id; ids that name no layer do nothing. Current: only a layer the document
    // enables. Visible: the named layers the document enables are all shown when one of them
    // is hidden, else all hidden. Selectable: the same over the enabled visible layers.
    void OnSetCurrentLayer(std::uint32_t id);
    void OnShowLayer(std::uint32_t id);
    void OnSelectableLayer(std::uint32_t id);
    // The layer of a current-layer command id, or -1; the mask a visible or selectable
    // command id names (one layer or a group), 0 for none.
    static std::int32_t LayerOfCurrentCommand(std::uint32_t id);
    static std::uint32_t VisibleCommandMask(std::uint32_t id);
    static std::uint32_t SelectableCommandMask(std::uint32_t id);
    // Sets the view flags, repaints and writes "ViewFlags".
    void StoreViewFlags(std::uint32_t flags);
    // Rats Nest > Selection: the nets to show chosen in the view UI's dialog.
    void OnSelectNets();
    // The selected objects get the highlight mark and redraw in every view.
    void HighlightSelection();
    // What the Drawing toolbar's layer list shows: the layer (-1 none) and the layers listed.
    void GetLayerComboState(std::int32_t& layer, std::uint32_t& mask) const;
    // A via of the current via settings follows the cursor to be placed.
    void PlaceVia();
    void RegisterDisplayCommands();
    std::uint32_t EnabledLayers() const;

    // view/CTavopcbView_Draw.cpp
public:
    void InvalidateDeviceRect(const CRect& device) override;
    PadLabelScale GetPadLabelScale() const override;

    // Cross hair at client (x, y); remembered even while it is not shown.
    void DrawCrossHair(int x, int y);
    QPoint GetCrossHairPosition() const { return m_crossHair; }

    // Document changes and painting.
    void OnUpdate(CViewBase* pSender, UpdateHint hint, const UpdateArg& arg) override;
    void OnInitialUpdate() override;
    // The whole window: the board picture and the overlay.
    void Invalidate();
    // Repaints the device rectangle's overlay (tool feedback) over the cached board picture.
    void InvalidateOverlay(const QRect& device);
    // Renders the board picture of the device clip rectangle with the draw context: fill,
    // layers, grid and guides, ratsnest, selection marks. The painter's device is in client
    // pixels (a cache or a test image).
    void RenderBoard(QPainter& painter, const QRect& deviceClip, CDrawContext& dc);
    // The same picture drawn into the image in horizontal bands side by side, each band on
    // its own thread with its own painter and draw context, clipped to its rows: every
    // primitive rasterises alike with and without the clip, so the pixels are RenderBoard's.
    // False, with nothing drawn, where the picture is drawn in one piece: a clip of few rows
    // or of less than a quarter of the image, an image the bands cannot share, or objects
    // whose drawing shares state between threads (dimension lines measure their text through
    // the program-wide font caches).
    static constexpr int kRenderBands = 8;
    bool RenderBoardInBands(QImage& image, const QRect& deviceClip, int bands = kRenderBands);
    // The selected objects layer by layer, positions 0..31, without fill (clipboard picture).
    void DrawLayers(QPainter& painter, double zoom, const CRect& logical);
    // The cached board picture (tests and benchmarks look at it).
    const QImage& GetBoardCache() const { return m_cache; }
    // How often the board picture was drawn into the cache.
    std::uint64_t BoardRenderCount() const { return m_boardRenders; }
    // Off, pads and footprints go to every layer pass instead of only the passes they paint
    // in: the plain walk the filtered one is checked against.
    void SetLayerPassFilter(bool on) { m_layerPassFilter = on; }

protected:
    void OnDraw(QPainter& painter) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void DrawRatsnest(CDrawContext& dc);
    // Repaints the net name that the ratsnest line of the group shows at this zoom.
    void InvalidateNetName(const CGroup& group);
    // With the picture's raster target the grid's bands go straight into its pixels.
    void DrawGridAndGuides(QPainter& painter, const CRect& logicalClip,
                           const DirectRaster::Target* pTarget);
    void InvalidateObjects(const std::vector<cPCBObject*>& objects);
    QRegion CrossHairRegion(QPoint position) const;
    void DrawOverlay(QPainter& painter);
    // The board fill (outline polygon or board rectangle) when the Board layer is visible.
    void FillBoard(CDrawContext& dc);
    static CRect BoardClip(const CDrawContext& dc, const CRect& logicalClip);
    // Drawing-order positions 1..31 whose layer is visible.
    void DrawVisibleLayers(CDrawContext& dc, const CRect& boardClip, const CRect& logicalClip,
                           const COLORREF* colours);
    // The objects of each layer pass over the board clip, in list order, with their
    // normalised bounding rectangles (micrometres), gathered once for all passes (and bands).
    struct PassEntry {
        cPCBObject* pObject;
        CRect rect;
    };
    struct LayerPasses {
        // Consecutive runs of the objects, in order.
        struct Piece {
            std::vector<PassEntry> byLayer[32];
            // False when an object's drawing is not safe beside another thread's.
            bool bandSafe = true;
        };
        std::vector<Piece> pieces;
        // The selection's normalised bounding rectangles, in its order.
        std::vector<CRect> selectionRects;
    };
    // In up to the given number of pieces, each gathered on a thread of its own.
    void CollectLayerPasses(const CDrawContext& dc, const CRect& boardClip, LayerPasses& passes,
                            int pieces = 1);
    // The passes in drawing order; only the entries overlapping the board clip when asked.
    void DrawLayerPasses(CDrawContext& dc, const LayerPasses& passes, const CRect& boardClip,
                         const CRect& logicalClip, const COLORREF* colours, bool filterToClip);
    // RenderBoard of gathered passes (or, without them, of the index's objects).
    void RenderBoardPart(QPainter& painter, const QRect& deviceClip, CDrawContext& dc,
                         const LayerPasses* pPasses);
    // The logical box a device clip draws, a little wider than the clip.
    CRect LogicalClip(const QRect& deviceClip) const;
    static QFont LabelFont();

    // view/CTavopcbView_Edit.cpp
public:
    // The centre of GetSelectionRect, halves truncated toward zero.
    CPoint GetSelectionCentre() const;

    // Edits of the selection, each one command. Locked objects leave the selection first;
    // only locked ones: the user is asked whether to edit them.
    void OnEditClear();
    bool RotateSelection(std::int32_t tenths, const QString& description = {});
    // An entered angle in degrees (anti-clockwise unless clockwise); 0 does nothing.
    bool RotateSelectionByAngle(double degrees, bool clockwise);
    bool MirrorSelection(bool horizontally);
    // The current layer; the selection moves to it (footprints flip for Top and Bottom).
    bool ChangeSelectionLayer(std::int32_t layer);
    void GroupSelection();
    // New labels (cFootPrint::kLabel...) for selected footprints that lack one, one command.
    void ShowFootprintLabels(int slot);
    // Objects dropped from a palette or a library: copies are added and selected, and the
    // paste tool takes them (also when nothing came). The sender keeps its objects.
    bool OnPlaceObjects(const std::vector<cPCBObject*>* pList, const cPCBObject* pSingle);
    void UngroupSelection();
    // Edit > Rotate through the view's dialog.
    void OnEditRotate();

private:
    bool AllSelectedLocked() const;
    // Steps of the common edit: unlocked objects only (or the user's Yes), then one
    // transaction over the selection applying the change to every copy.
    bool PrepareSelectionEdit();
    bool ApplySelectionEdit(const QString& description,
                            const std::function<void(cPCBObject&)>& change);
    void RegisterEditCommands();
    bool RotatePrepared(std::int32_t tenths, const QString& description);
    // An angle in degrees (anti-clockwise unless clockwise); 0 does nothing.
    bool RotatePreparedByAngle(double degrees, bool clockwise);
    void FlipFootprint(cFootPrint& footprint, bool toBottom);

    // view/CTavopcbView_Footprint.cpp
private:
    // Edit Footprint: the dominant footprint's children in a footprint editor window; closing
    // it writes them back as one step of this board's history.
    void OnEditFootprint();
    // Set Origin: the origin tool, its cross forgotten.
    void OnSetOrigin();
    void RegisterFootprintCommands();

    // view/CTavopcbView_History.cpp
public:
    // Stores the grid's spacings and units in the settings (the footprint view keeps its own).
    virtual void WriteGridSettings() const;
    // The grid as the grid button shows it.
    GridRecord GetGridRecord() const;
    // A grid from the grid button: adopted (and repainted) when it differs; "GridX", "GridY"
    // and "GridUnits" are written in every case.
    void OnGridChanged(const GridRecord& grid);
    // A grid from the Snap Grid dialog: adopted, written with the view flags, repainted.
    void SetGridOptions(const GridRecord& grid);

    // The history lists of the undo and redo drop-downs, newest first ("1 - Add objects").
    QStringList GetUndoList(bool undo) const;
    // Undoes (undo true) or redoes that many commands one after the other.
    void OnUndoRedoMany(bool undo, int count);

private:
    void RegisterHistoryAndGridCommands();

    // view/CTavopcbView_Import.cpp
public:
    // File > Import > Netlist: the replace question, the file and its format, the import.
    void OnImportNetlist();
    // The proposed new library for a title: in the standard library folder when it can be
    // written, else in the user library folder.
    static QString ProposedLibraryPath(const QString& title);

private:
    // File > Import > DXF: the drawing's polylines as tracks on Top, one undoable step.
    void OnImportDxf();
    // File > Export > Autotrax: the board's plain rectangles as Autotrax fill records.
    void OnExportAutotrax();
    // File > Import > Boardwright File: the design into a new board.
    void OnImportBoardwrightDesign();
    // File > Import > Boardwright Library: the library's components into a new parts library.
    void OnImportBoardwrightLibrary();
    void RegisterImportCommands();

    // view/CTavopcbView_Library.cpp
public:
    // The Library menu: a new library, a library listed in the Files page, the search whose
    // results are added in one undo step, the selected library's description, and the
    // selection added to a chosen or the selected library.
    void OnLibraryNew();
    void OnLibrarySearch();
    void OnAddToLibrary();
    void OnAddToCurrentLibrary();

private:
    void OnLibraryListItems();
    void OnLibraryProperties();
    // The selection as a new item of the library (open read-write) through the item dialog;
    // true when it was written.
    bool AddSelectionToLibrary(CLibraryFile& library);
    void RegisterLibraryCommands();
    // Appends the objects of the result's item; false, after a message, when it is gone.
    bool LoadSearchResult(const LibrarySearchResult& result,
                          std::vector<std::unique_ptr<cPCBObject>>& collected);

    // view/CTavopcbView_Other.cpp
public:
    // View > Options.
    void OnOptions();

private:
    // File > Save As Template: a copy of the board in a file of the user's choice, offered in
    // the user's own templates folder (the shipped one may not be theirs to write); the board
    // keeps its path, title and modified state. False when cancelled or failed.
    bool OnSaveAsTemplate();
    // Tools > Information, Hole Sizes and Find Component.
    void OnInformation();
    void OnHoleSizes();
    void OnFindComponent();
    void RegisterOtherCommands();

    // view/CTavopcbView_Planes.cpp
private:
    // Power plane commands: the dominant plane's fill recomputed; the first selected plane's
    // fill made into one polygon per triangle.
    void OnUpdatePlane();
    void OnTriangulatePlane();
    void RegisterPlaneCommands();

    // view/CTavopcbView_Print.cpp
public:
    // The page set up under File > Print Setup (the application's), when there is one.
    void SetUpPrinter(QPrinter& printer) const;
    bool OnPreparePrinting(CPrintInfo& info, QPrinter& printer);
    // The whole job on the printer without a dialog; the number of pages printed.
    int PrintTo(QPrinter& printer);

private:
    // The job's steps as the print and preview commands run them.
    void OnBeginPrinting(QPainter& painter, CPrintInfo& info);
    // Chooses the printing mapping mode so coordinates stay below about 32760 logical units.
    void OnPrepareDC(QPainter& painter, CPrintInfo& info);
    void OnPrint(QPainter& painter, CPrintInfo& info);
    void PrintPage(QPainter& painter, bool mirror);
    void OnEndPrinting(CPrintInfo& info);
    void RegisterPrintCommands();

    // view/CTavopcbView_Properties.cpp
public:
    // Properties: the dominant object's sheet over the selected objects of its kind; true when
    // the board changed.
    bool OnObjectProperties();

private:
    // The Properties command's menu text for the dominant object's kind (without the key).
    static QString PropertiesMenuText(const cPCBObject* pObject);
    void RegisterPropertiesCommands();

    // view/CTavopcbView_Reports.cpp
private:
    // File > Export > Pick and Place Report or Solder Paste Locations: the options dialog,
    // then the report, opened in the desktop's text editor.
    void OnPlacementReport(bool solderPaste);
    void RegisterReportCommands();

    // view/CTavopcbView_Tools.cpp
public:
    // Makes the tool current; the tool being left finishes what it was doing first.
    void SelectTool(std::int32_t tool);

private:
    void RegisterToolCommands();

    // view/CTavopcbView_ViaAndBitmap.cpp
private:
    // Current Via and Convert to Objects.
    void RegisterViaAndBitmapCommands();
    void OnCurrentVia();
    void OnConvertToObjects();

private:
    // Takes the mouse for the hold unless a modal window blocks the view's window.
    void GrabForHold();

    bool m_bActive = false;
    bool m_bPanning = false;
    bool m_bHolding = false;
    // The window watched for modal windows during the hold, and whether the view let go of
    // the mouse for one.
    QPointer<QWidget> m_pHoldWindow;
    bool m_bYielded = false;
    // A press that reached the view from outside it during a hold, whose release goes too.
    bool m_bPressDropped = false;
    COLORREF m_colours[CAppSettings::kColourCount];
    std::int32_t m_drawingOrder[CAppSettings::kDrawingOrderSize];
    std::uint32_t m_visibleMask = kDefaultLayerMask;
    std::uint32_t m_selectableMask = kDefaultLayerMask;
    std::uint32_t m_inverseMask = kSolderMasks;
    std::uint32_t m_transparentMask = kSolderMasks;
    double m_zoom = 1.0;
    CPoint m_scaledOrigin;
    QPoint m_crossHair{-1, -1};
    std::uint32_t m_viewFlags = kDefaultViewFlags;
    std::int32_t m_currentLayer = 1;
    CSnapGrid m_grid;
    std::vector<cPCBObject*> m_selection;

    double m_pixelsPerLogicalX = 96.0 / 254.0;
    double m_pixelsPerLogicalY = 96.0 / 254.0;
    QPoint m_panLast;
    QTimer m_arrowTimer;
    std::set<int> m_arrowsDown; // arrow keys held, from the key events
    bool m_keyOffered = false;  // the tool saw this key press before the accelerators
    // The board picture of the viewport and what of it must be drawn again.
    QImage m_cache;
    QRegion m_cacheDirty;
    std::uint64_t m_boardRenders = 0;
    // The layer passes of the last picture drawn in bands, kept for their lists' room.
    LayerPasses m_bandPasses;
    bool m_layerPassFilter = true;

    bool m_keyConsumed = false; // the tool used it: no accelerator, no key-down handling
    QRegion m_paintRegion;      // of the paint event being served
};

// Shows a string-table text in the status bar (the tools' prompts).
void ShowPrompt(std::uint32_t stringId);
