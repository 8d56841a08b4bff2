/*
 * Runs a popup window with a grid of symbol buttons whose contents are loaded from and saved to a
 * palette file. Create picks the file from the settings, or a default by palette id, and the
 * buttons report back through OnItemCommand, which places objects, saves, loads or edits the
 * layout. m_floating selects between a frameless docked form with a grip strip and a tool window
 * with a title bar; dragging the strip switches to the second. A layout change goes through
 * SetLayout, then RecalcLayout, then UpdateThumbnails, because thumbnails are rendered at the
 * item's size.
 */
#include "app/CSymbolPalette.h"

#include "app/CCaptionStrip.h"
#include "app/CPalettePropsPage.h"
#include "app/CSymbButton.h"
#include "app/CTavopcbApp.h"
#include "platform/CArchive.h"
#include "platform/CProfile.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSaveFile>
#include <QWindow>

#include <algorithm>

namespace {

const QString kFilter = QStringLiteral("Symbol Palette Files (*.sbc)|*.sbc|All Files (*.*)|*.*||");
const QString kSection = QStringLiteral("Settings");
// The item count field of the file: always 30 written, ignored when read.
constexpr std::uint16_t kStoredItemCount = 30;

QString BaseName(const QString& path)
{
    // Only the last suffix goes: "My.Parts.sbc" becomes "My.Parts".
    return QFileInfo(path).completeBaseName();
}

} // namespace

CSymbolPalette::CSymbolPalette(QWidget* pParent) : CPopupFrame(pParent)
{
    // The layout gives every item its place; the frame adds no border of its own.
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(0);
    setWindowTitle(QStringLiteral("window"));
    // All kItemCount buttons are made once and kept. RecalcLayout merely hides those outside the
    // grid, so m_items never holds a null after this loop. The buttons are children of the
    // palette, which deletes them.
    for (int i = 0; i < kItemCount; ++i) {
        auto* pItem = new CSymbButton(kFirstItemId + i, this);
        pItem->setObjectName(QStringLiteral("PaletteItem%1").arg(i + 1));
        // Lets eventFilter see the arrow keys, which go to the focused button and not to the
        // palette.
        pItem->installEventFilter(this);
        connect(pItem, &CSymbButton::ItemCommand, this, &CSymbolPalette::OnItemCommand);
        m_items[static_cast<std::size_t>(i)] = pItem;
    }
    m_pStrip = new CCaptionStrip(this);
    m_pStrip->setObjectName(QStringLiteral("PaletteGrip"));
}

CSymbolPalette::~CSymbolPalette() = default;

QString CSymbolPalette::DefaultFileName(int paletteId)
{
    switch (paletteId) {
    case kIdPalettePads:
        return QStringLiteral("Pads.sbc");
    case kIdPalettePassive:
        return QStringLiteral("Passive Components.sbc");
    case kIdPaletteActive:
        return QStringLiteral("Active Components.sbc");
    case kIdPaletteIntegrated:
        return QStringLiteral("Integrated Circuits.sbc");
    default:
        return {};
    }
}

// Each palette id has its own settings key, so the palettes remember their files independently: id
// 5 would use "SymbBar5".
QString CSymbolPalette::SettingName(int paletteId)
{
    return QStringLiteral("SymbBar%1").arg(paletteId);
}

QString CSymbolPalette::ExpandFolder(const QString& macro)
{
    QString text = macro;
    // An empty result marks a macro that could not be expanded; SaveChanges tests for it before
    // using the user's folder.
    if (!GetApp().ExpandPathMacros(text))
        return {};
    return text;
}

bool CSymbolPalette::Create(QWidget* pOwner, int paletteId)
{
    m_pOwner = pOwner;
    CreatePopup(pOwner, 0);
    m_paletteId = paletteId;
    const QString defaultPath = ExpandFolder(QStringLiteral("$(StdLibDir)")) + QLatin1Char('/') +
                                DefaultFileName(paletteId);
    const QString path = CProfile::GetString(kSection, SettingName(paletteId), defaultPath);
    // LoadFile also returns true for a file that cannot be opened, so such a path is kept and the
    // palette starts with empty items. A file that opens but cannot be read through takes the
    // other branch, which blanks the stored setting.
    if (!path.isEmpty() && LoadFile(path)) {
        m_path = path;
        setWindowTitle(BaseName(path));
    } else {
        CProfile::WriteString(kSection, SettingName(paletteId), QString());
        m_path.clear();
        setWindowTitle(QStringLiteral("Palette Window"));
    }
    m_floating = false;
    // The items must have their final size before the thumbnails are rendered. Loading draws none,
    // so this is where the first ones are made.
    RecalcLayout();
    UpdateThumbnails();
    return true;
}

void CSymbolPalette::ClearAll()
{
    for (CSymbButton* pItem : m_items)
        pItem->Clear();
}

void CSymbolPalette::UpdateThumbnails()
{
    for (CSymbButton* pItem : m_items)
        pItem->UpdateThumbnail();
}

// Replaces the contents of all items with those of the file. The present objects go first,
// whatever the outcome. Thumbnails are not rendered here: Create and OnLoad do that after a
// successful return.
bool CSymbolPalette::LoadFile(const QString& path)
{
    ClearAll();
    QFile file(path);
    // A file that cannot be opened counts as an empty palette, not as an error.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    bool ok = file.error() == QFileDevice::NoError;
    file.close();
    if (ok) {
        try {
            CArchive ar(bytes);
            Serialize(ar);
        } catch (const CArchiveException&) {
            ok = false;
        }
    }
    // Serialize can throw after filling some of the items, so these are emptied again. A layout
    // already read from the file stays in force.
    if (!ok)
        ClearAll();
    update();
    return ok;
}

// Writes through QSaveFile, which collects the data in a temporary file and puts it in place of
// the old one on commit.
bool CSymbolPalette::SaveFile(const QString& path)
{
    QSaveFile file(path);
    // No message here: SaveChanges may still succeed with its fallback file, and both callers
    // report a final failure.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    CArchive ar;
    Serialize(ar);
    const QByteArray bytes = ar.TakeBuffer();
    // The order matters: commit() is reached only when the whole buffer was accepted and flushed,
    // so a short write cannot replace the old file.
    if (file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    // The file was made but not written whole: the old one stays as it was.
    file.cancelWriting();
    GetUiServices().MessageBox(QStringLiteral("Palette file save failed"), MsgButtons::Ok,
                               MsgIcon::Error);
    return false;
}

// Both branches must keep the same field order and widths: five 16-bit values, two 32-bit
// coordinates, the 16-bit count, then the items. All kItemCount items are written, including those
// hidden by the layout, so shrinking the grid loses no symbols.
void CSymbolPalette::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const QPoint corner = pos();
        ar << static_cast<std::uint16_t>(m_floating ? 1 : 0);
        ar << static_cast<std::uint16_t>(m_rows) << static_cast<std::uint16_t>(m_columns);
        ar << static_cast<std::uint16_t>(m_itemWidth) << static_cast<std::uint16_t>(m_itemHeight);
        ar << static_cast<std::int32_t>(corner.x()) << static_cast<std::int32_t>(corner.y());
        ar << kStoredItemCount;
        for (CSymbButton* pItem : m_items)
            pItem->Serialize(ar);
        return;
    }
    std::uint16_t floating = 0;
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t itemWidth = 0;
    std::uint16_t itemHeight = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint16_t count = 0;
    // The floating flag, the position and the count are read just to move the stream forward.
    // Loading a file neither moves the window nor changes whether it floats.
    ar >> floating >> rows >> columns >> itemWidth >> itemHeight >> left >> top >> count;
    // The sizes come straight from the file, so they pass through the clamping before any geometry
    // is computed from them.
    SetLayout(rows, columns, itemWidth, itemHeight);
    RecalcLayout();
    for (CSymbButton* pItem : m_items)
        pItem->Serialize(ar);
}

// Stores the values only. The window and the items keep their old geometry until RecalcLayout
// runs.
void CSymbolPalette::SetLayout(int rows, int columns, int itemWidth, int itemHeight)
{
    // 0 would give an empty window and 60,000 a giant one.
    m_rows = std::clamp(rows, kMinCells, kMaxCells);
    m_columns = std::clamp(columns, kMinCells, kMaxCells);
    m_itemWidth = std::clamp(itemWidth, kMinItemSize, kMaxItemSize);
    m_itemHeight = std::clamp(itemHeight, kMinItemSize, kMaxItemSize);
}

void CSymbolPalette::SetDocked()
{
    m_floating = false;
    RecalcLayout();
}

void CSymbolPalette::SetFloating()
{
    m_floating = true;
    RecalcLayout();
}

// Applies m_floating, the grid and the item size to the window and its children. It can be called
// repeatedly; the window flags are touched only when they differ.
void CSymbolPalette::RecalcLayout()
{
    const Qt::WindowFlags flags = m_floating
                                      ? Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint
                                      : Qt::Tool | Qt::FramelessWindowHint;
    // Setting flags hides the window even if they are the same, so an unchanged palette must skip
    // this to stay visible.
    if (windowFlags() != flags) {
        // The window is hidden by the change; the caller shows it again.
        const QPoint corner = pos();
        setWindowFlags(flags);
        move(corner);
    }
    // A floating palette has the system's title bar to be moved by, so the strip and its height
    // are left out.
    const int strip = m_floating ? 0 : kStripHeight;
    // A docked grid of 3 rows and 5 columns with items of 40 by 30 gives a window 200 wide and 90
    // plus kStripHeight high.
    const QSize size(m_columns * m_itemWidth, m_rows * m_itemHeight + strip);
    setFixedSize(size);
    if (m_floating) {
        m_pStrip->hide();
    } else {
        m_pStrip->setGeometry(0, 0, m_columns * m_itemWidth, kStripHeight);
        m_pStrip->show();
    }
    int row = 0;
    int column = 0;
    // Fills the grid row by row. With 5 columns and items of 40 by 30, index 7 lands in row 1,
    // column 2, at x 80 and y 30 below the strip. Items from m_rows * m_columns on are hidden but
    // keep their objects.
    for (int j = 0; j < kItemCount; ++j) {
        CSymbButton* pItem = m_items[static_cast<std::size_t>(j)];
        pItem->setGeometry(column * m_itemWidth, strip + row * m_itemHeight, m_itemWidth,
                           m_itemHeight);
        pItem->setVisible(j < m_rows * m_columns);
        if (++column == m_columns) {
            column = 0;
            ++row;
        }
    }
}

// Callers adopt a path once SaveFile or LoadFile has returned true, so a failed attempt does not
// replace the remembered one.
void CSymbolPalette::AdoptPath(const QString& path)
{
    m_path = path;
    CProfile::WriteString(kSection, SettingName(m_paletteId), path);
    setWindowTitle(BaseName(path));
}

// Writes the palette to its current file, asking for a name when there is none. True means the
// present state is on disk.
bool CSymbolPalette::SaveChanges()
{
    if (m_path.isEmpty()) {
        OnSaveAs(false);
        // OnSaveAs sets m_path only after a successful save, so a path that is still empty means
        // the user cancelled or the writing failed.
        return !m_path.isEmpty();
    }
    if (SaveFile(m_path))
        return true;
    // A shipped palette lies in the standard folder, which the user cannot write: the change
    // is kept in a file of the same name in the user's library folder instead.
    const QString userDir = ExpandFolder(QStringLiteral("$(UserLibDir)"));
    const QString fallback = userDir + QLatin1Char('/') + QFileInfo(m_path).fileName();
    // Skipped when the user's folder is unknown or the fallback is the very file that has just
    // failed. The paths are compared in absolute form, so a relative spelling of the same file is
    // recognised.
    if (!userDir.isEmpty() &&
        QFileInfo(fallback).absoluteFilePath() != QFileInfo(m_path).absoluteFilePath()) {
        QDir().mkpath(userDir);
        if (SaveFile(fallback)) {
            // From here on the palette works with the copy, and later saves go straight to it.
            AdoptPath(fallback);
            return true;
        }
    }
    GetUiServices().MessageBox(QStringLiteral("File save failed"), MsgButtons::Ok, MsgIcon::Error);
    return false;
}

// Serves both the save and the open dialog, which is why it sets overwritePrompt and mustExist
// together.
FileDialogRequest CSymbolPalette::FileRequest()
{
    FileDialogRequest request;
    request.defaultExt = QStringLiteral("sbc");
    request.initialDir = ExpandFolder(QStringLiteral("$(UserLibDir)"));
    request.filter = kFilter;
    request.overwritePrompt = true;
    request.mustExist = true;
    return request;
}

// With clear set this makes a new palette: the items are emptied and then written to the chosen
// file. The layout is kept and goes into the new file.
void CSymbolPalette::OnSaveAs(bool clear)
{
    const FileDialogResult result = GetUiServices().SaveFileDialog(FileRequest());
    if (!result.accepted || result.Path().isEmpty())
        return;
    // Happens after the dialog, so cancelling leaves the symbols untouched, and before SaveFile,
    // so the file is written without them.
    if (clear) {
        ClearAll();
        update();
    }
    if (SaveFile(result.Path()))
        AdoptPath(result.Path());
    else
        GetUiServices().MessageBox(QStringLiteral("File save failed"), MsgButtons::Ok,
                                   MsgIcon::Error);
}

void CSymbolPalette::OnLoad()
{
    const FileDialogResult result = GetUiServices().OpenFileDialog(FileRequest());
    if (!result.accepted || result.Path().isEmpty())
        return;
    if (LoadFile(result.Path())) {
        AdoptPath(result.Path());
        // The loaded items have objects but no pictures until this runs.
        UpdateThumbnails();
    } else {
        GetUiServices().MessageBox(QStringLiteral("File load failed"), MsgButtons::Ok,
                                   MsgIcon::Error);
    }
}

void CSymbolPalette::OnProperties()
{
    CPalettePropsPage page(this);
    page.m_columns = m_columns;
    page.m_rows = m_rows;
    page.m_itemWidth = m_itemWidth;
    page.m_itemHeight = m_itemHeight;
    if (page.exec() != QDialog::Accepted)
        return;
    // The values from the page are clamped here, so what is stored can differ from what was typed.
    SetLayout(page.m_rows, page.m_columns, page.m_itemWidth, page.m_itemHeight);
    SaveChanges();
    // Resizes the items before the thumbnails are rendered again at the new size.
    RecalcLayout();
    UpdateThumbnails();
    if (m_floating)
        show();
}

void CSymbolPalette::OnItemCommand(int id, int code)
{
    // Maps the button's id back to its place in m_items, the reverse of the numbering in the
    // constructor. Ids outside the range are ignored.
    const int index = id - kFirstItemId;
    if (index < 0 || index >= kItemCount)
        return;
    CSymbButton* pItem = m_items[static_cast<std::size_t>(index)];
    switch (code) {
    case CSymbButton::kPlace: {
        // Comes before the test for an empty item, so the flag is cleared on a docked palette even
        // when there is nothing to place.
        if (!m_floating)
            g_bTrackingPopup = false;
        if (pItem->GetObjects().empty())
            return;
        // The list holds borrowed pointers: the item still owns the objects, and a later load,
        // paste or removal frees them.
        std::vector<cPCBObject*> objects;
        for (const auto& pObject : pItem->GetObjects())
            objects.push_back(pObject.get());
        // A docked palette disappears before the objects are handed over, while a floating one
        // stays open for the next pick.
        if (!m_floating)
            hide();
        Q_EMIT PlaceObjects(objects);
        return;
    }
    case CSymbButton::kNewPalette:
        OnSaveAs(true);
        return;
    case CSymbButton::kLoadPalette:
        OnLoad();
        return;
    case CSymbButton::kPaletteProperties:
        OnProperties();
        return;
    case CSymbButton::kSavePalette:
        SaveChanges();
        return;
    default:
        return;
    }
}

// Moves the focus between items with Up and Down, one row at a time and wrapping round. Other keys
// and events go to the base class.
bool CSymbolPalette::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress) {
        auto* pItem = qobject_cast<CSymbButton*>(pWatched);
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (pItem && pItem->parent() == this && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            // In a grid of 3 rows and 5 columns there are 15 cells. Up from index 2 gives -3 and
            // wraps to 12, the same column in the last row; Down from 12 gives 17 and wraps back
            // to 2.
            const int cells = m_rows * m_columns;
            int c = pItem->GetId() - kFirstItemId;
            c += key == Qt::Key_Up ? -m_columns : m_columns;
            if (c < 0)
                c += cells;
            else if (c >= cells)
                c -= cells;
            // The grid can have more cells than there are items, so the target is kept inside
            // m_items.
            c = std::clamp(c, 0, kItemCount - 1);
            m_items[static_cast<std::size_t>(c)]->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key, so the button does not handle it a second time.
            return true;
        }
    }
    return CPopupFrame::eventFilter(pWatched, pEvent);
}

void CSymbolPalette::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::RightButton) {
        // A right press on an item reaches here too, as the item's button ignores it: the
        // item's own menu answers that one.
        for (QWidget* pAt = childAt(pEvent->position().toPoint()); pAt; pAt = pAt->parentWidget())
            if (qobject_cast<CSymbButton*>(pAt))
                return;
        pEvent->accept();
        OnProperties();
        return;
    }
    // A drag starts only with the left button on the strip of a docked palette. Everything else
    // goes to the base class.
    if (pEvent->button() != Qt::LeftButton || m_floating ||
        pEvent->position().toPoint().y() > kStripHeight) {
        CPopupFrame::mousePressEvent(pEvent);
        return;
    }
    // Relative to the window. The moves below subtract it from the screen position, which keeps
    // the same spot of the palette under the cursor.
    m_pressPoint = pEvent->position().toPoint();
    m_dragging = true;
    m_tornOff = false;
    pEvent->accept();
}

void CSymbolPalette::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_dragging) {
        CPopupFrame::mouseMoveEvent(pEvent);
        return;
    }
    const QPoint screen = pEvent->globalPosition().toPoint();
    if (!m_tornOff) {
        // Smaller movements do not start a tear-off yet, so a slightly unsteady hand does not
        // detach the palette while the button is held.
        if ((pEvent->position().toPoint() - m_pressPoint).manhattanLength() <
            QApplication::startDragDistance())
            return;
        TearOff(screen);
        // The window system moves the window from here on and draws what it draws for it.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            // The drag state ends here, so later move and release events go to the base class and
            // do not compete with the system's move.
            m_dragging = false;
            return;
        }
        // Without a system move the palette follows the cursor itself. It needs the grab to get
        // moves outside its window, and mouseReleaseEvent gives it back.
        grabMouse();
        return;
    }
    // Pressed at (10, 5) with the cursor now at (300, 200), the window goes to (290, 195).
    move(screen - m_pressPoint);
}

// Ends the drag in one of three ways: a torn-off palette is dropped where it is, a release on the
// press point changes nothing, and a release even one pixel away tears the palette off after all,
// although the drag distance was never reached.
void CSymbolPalette::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (!m_dragging) {
        CPopupFrame::mouseReleaseEvent(pEvent);
        return;
    }
    m_dragging = false;
    if (m_tornOff) {
        releaseMouse();
        move(pEvent->globalPosition().toPoint() - m_pressPoint);
        return;
    }
    // Released where it was pressed: the palette stays docked and the drop-down open.
    if (pEvent->position().toPoint() != m_pressPoint)
        TearOff(pEvent->globalPosition().toPoint());
}

// Turns the docked palette into a floating window at the cursor. m_pressPoint must still hold the
// press position.
void CSymbolPalette::TearOff(QPoint screen)
{
    m_tornOff = true;
    // Set before RecalcLayout, which derives the window flags and the strip from it.
    m_floating = true;
    // Ends a running drop-down with 2, so the drop button leaves the palette shown.
    PostEndPopup();
    RecalcLayout();
    move(screen - m_pressPoint);
    // Required because the change of flags in RecalcLayout has hidden the window.
    show();
}

void CSymbolPalette::closeEvent(QCloseEvent* pEvent)
{
    // Never destroyed by the user: closing hides it.
    pEvent->ignore();
    // The items, the path and the layout survive, so the same palette can be shown again without
    // loading its file.
    hide();
}
