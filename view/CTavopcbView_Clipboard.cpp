// The board view's clipboard commands: copy, cut, paste and array paste. Board objects travel
// as the archive of an object list under the program's own MIME type, with a picture of the
// selection for other programs; a picture from another program pastes as a bitmap object.
#include "document/CCommandHistory.h"
#include "document/CObjectArchive.h"
#include "document/CTavopcbDoc.h"
#include "model/DisplayUnits.h"
#include "model/cBitmap.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"
#include "platform/CArchive.h"
#include "platform/CCmdUI.h"
#include "platform/CNumber.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/CPasteTool.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kIdArrayPaste = 33141;
// Inflation of the clipboard picture around the selection, micrometres.
constexpr std::int32_t kPictureMargin = 2000;
// Step of a paste onto an occupied place, micrometres.
constexpr std::int32_t kPasteStep = 2000;
// The picture is drawn at most this many pixels wide or high.
constexpr int kMaxPicturePixels = 4096;
// A pasted picture is ink where red + green + blue exceeds this.
constexpr int kInkThreshold = 384;
// Where a pasted picture lands, micrometres.
constexpr CRect kPastedBitmapBox{10000, -10000, 15000, -15000};

// Rounds to the nearest whole number with halves going up, so 2.5 becomes 3 and -2.5 becomes -2. A
// plain cast would cut toward zero instead.
std::int32_t ToMicrometres(double value, std::int32_t units)
{
    return std::int32_t(std::floor(FromDisplayUnits(value, units) * 100.0 + 0.5));
}

// Type and rectangle settle the matter unless both objects are footprints, whose matrices must
// agree as well.
bool SamePlace(const cPCBObject& a, const cPCBObject& b)
{
    if (a.GetType() != b.GetType() || !(a.GetRect() == b.GetRect()))
        return false;
    const auto* pA = dynamic_cast<const cFootPrint*>(&a);
    const auto* pB = dynamic_cast<const cFootPrint*>(&b);
    if (!pA || !pB)
        return true;
    // Bit for bit: two footprints only share a place when nothing about them differs.
    const Matrix& ma = pA->GetMatrix();
    const Matrix& mb = pB->GetMatrix();
    return std::memcmp(&ma, &mb, sizeof(Matrix)) == 0;
}

bool ClipboardHasImage()
{
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    return pData && pData->hasImage();
}

// A picture from another program as a bitmap object: a pixel brighter than half white (red +
// green + blue above 384) is ink. Null when the picture is empty or too large to hold.
std::unique_ptr<cBitmap> BitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // Fixes the pixel layout at 32 bits, which is what allows the scan lines to be read as QRgb
    // below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto pBitmap = std::make_unique<cBitmap>();
    if (!pBitmap->Create(rgb.width(), rgb.height()))
        return nullptr;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* pLine = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The bitmap's rows count from the bottom.
        const std::int32_t row = rgb.height() - 1 - y;
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = pLine[x];
            // The three channels count equally and the limit itself is excluded: 128 + 128 + 128 =
            // 384 stays blank, 385 is ink. Pure red reaches only 255 and stays blank, while yellow
            // with 510 is ink.
            if (qRed(c) + qGreen(c) + qBlue(c) > kInkThreshold)
                pBitmap->SetPixel(x, row, true);
        }
    }
    // The box is the same for every picture, 5000 by 5000, whatever the pixel dimensions.
    pBitmap->SetBox(kPastedBitmapBox);
    pBitmap->SetKind(cRect::kRectangle);
    return pBitmap;
}

} // namespace

void CTavopcbView::RegisterClipboardCommands()
{
    auto needSelection = [this](CCmdUI& ui) { ui.Enable(!m_selection.empty()); };
    auto canPaste = [this](CCmdUI& ui) { ui.Enable(ClipboardHasObjects() || ClipboardHasImage()); };
    OnCommand(kIdEditCopy, [this] { OnEditCopy(); });
    OnUpdateCommand(kIdEditCopy, needSelection);
    OnCommand(
        kIdEditCut, [this] { OnEditCut(); }, Kind::changesDocument);
    OnUpdateCommand(kIdEditCut, needSelection);
    OnCommand(
        kIdEditPaste, [this] { OnEditPaste(); }, Kind::changesDocument);
    OnUpdateCommand(kIdEditPaste, canPaste);
    OnCommand(
        kIdArrayPaste, [this] { OnEditArrayPaste(); }, Kind::changesDocument);
    OnUpdateCommand(kIdArrayPaste, canPaste);
}

// Builds the menu text from the description of the step that would be undone or redone. Without a
// document, or with nothing to undo or redo, it falls through to the "Cant" text.
QString CTavopcbView::UndoMenuText(bool undo) const
{
    const CTavopcbDoc* pDoc = GetDocument();
    // GetHistory isn't callable on a const document; the cast serves queries only.
    CCommandHistory* pHistory = pDoc ? &const_cast<CTavopcbDoc*>(pDoc)->GetHistory() : nullptr;
    // The shortcut texts are shown as the menus have them.
    const QString shortcut = undo ? QStringLiteral("\tCrtl+Z") : QStringLiteral("\tCrtl+Y");
    if (undo && pHistory && pHistory->CanUndo())
        return QStringLiteral("&Undo ") + pDoc->GetUndoDescription() + shortcut;
    if (!undo && pHistory && pHistory->CanRedo())
        return QStringLiteral("&Redo ") + pDoc->GetRedoDescription() + shortcut;
    return (undo ? QStringLiteral("Cant Undo") : QStringLiteral("Cant Redo")) + shortcut;
}

// Puts two forms of the selection on the clipboard: the object archive, which OnEditPaste prefers,
// and a picture drawn from the board's layers at the current zoom.
void CTavopcbView::OnEditCopy()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || m_selection.empty())
        return;
    auto pData = std::make_unique<QMimeData>();
    pData->setData(CObjectArchive::kMimeType, CObjectArchive::Write(*pDoc, m_selection));

    CRect bounds = GetSelectionRect();
    bounds = {bounds.left - kPictureMargin, bounds.top - kPictureMargin,
              bounds.right + kPictureMargin, bounds.bottom + kPictureMargin};
    // Bottom and top change places because y grows upward in the drawing: logical.top takes the
    // larger y, which becomes the upper edge of the picture.
    const CRect logical{
        RoundToInt(bounds.left * m_zoom * 0.01), RoundToInt(bounds.bottom * m_zoom * 0.01),
        RoundToInt(bounds.right * m_zoom * 0.01), RoundToInt(bounds.top * m_zoom * 0.01)};
    const double w = std::abs(double(logical.right) - logical.left) * m_pixelsPerLogicalX;
    const double h = std::abs(double(logical.bottom) - logical.top) * m_pixelsPerLogicalY;
    // Shrinks but doesn't enlarge. A picture of 8192 by 2048 pixels gets scale 0.5 and becomes
    // 4096 by 1024. The 1.0 inside max keeps the divisor from being zero.
    const double scale = std::min(1.0, kMaxPicturePixels / std::max({w, h, 1.0}));
    // At least one pixel each way, since a very thin selection can truncate to 0 and a QImage
    // without size can't be painted on.
    QImage picture(std::max(1, int(w * scale)), std::max(1, int(h * scale)), QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        // The painter lives in its own block so that it has finished with the picture before that
        // is stored in the clipboard data.
        QPainter painter(&picture);
        painter.scale(scale * m_pixelsPerLogicalX, scale * m_pixelsPerLogicalY);
        // Painter transforms apply last call first: y is negated, then shifted by logical.top, so
        // the point (left, top) lands on pixel (0, 0) and smaller y values go downward.
        painter.translate(-logical.left, logical.top);
        painter.scale(1.0, -1.0);
        DrawLayers(painter, m_zoom, logical);
    }
    pData->setImageData(picture);
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(pData.release());
}

// The copy has to be taken first, while the selection is still there.
void CTavopcbView::OnEditCut()
{
    OnEditCopy();
    OnEditClear();
}

bool CTavopcbView::ClipboardHasObjects() const
{
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    return pData && pData->hasFormat(CObjectArchive::kMimeType);
}

// Reads the archive anew on each call, so every call yields separate objects owned by the caller;
// ArrayPaste relies on this for its copies. An empty result stands for no document, no matching
// data or damaged data, and only the last is reported.
std::vector<std::unique_ptr<cPCBObject>> CTavopcbView::ReadClipboardObjects()
{
    CTavopcbDoc* pDoc = GetDocument();
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    if (!pDoc || !pData || !pData->hasFormat(CObjectArchive::kMimeType))
        return {};
    try {
        return CObjectArchive::Read(pData->data(CObjectArchive::kMimeType), *pDoc);
    } catch (const CArchiveException&) {
        GetUiServices().MessageBox(
            QStringLiteral("The clipboard data is damaged; nothing was pasted."), MsgButtons::Ok,
            MsgIcon::Error);
        return {};
    }
}

// Shifts the whole selection diagonally until its first object no longer coincides with one on the
// board. If the original and an earlier paste one step away are there, two shifts are made, ending
// at (4000, -4000) from the original. The other pasted objects are not compared.
void CTavopcbView::OffsetPastedObjects()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || m_selection.empty())
        return;
    const cPCBObject* pReference = m_selection.front();
    // The pasted objects are not in the document yet: every match is another object.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& pObject : pDoc->GetObjects()) {
            if (!SamePlace(*pObject, *pReference))
                continue;
            for (cPCBObject* p : m_selection)
                p->Offset(kPasteStep, -kPasteStep);
            moved = true;
            // The scan starts over after each shift, because the new place may be occupied by an
            // object already passed.
            break;
        }
    }
}

void CTavopcbView::OnEditPaste()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // Redrawn before the list is cleared, while it still tells what was highlighted. From here on
    // the old selection is gone, even if nothing gets pasted.
    RedrawSelection();
    m_selection.clear();
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    std::vector<cPCBObject*> pasted;
    // Objects come before the picture because OnEditCopy offers both, and the picture would lose
    // the objects.
    if (pData && pData->hasFormat(CObjectArchive::kMimeType)) {
        CTavopcbDoc::OwnedObjects objects = ReadClipboardObjects();
        if (objects.empty())
            return;
        // Plain pointers are noted while the vector still owns the objects, so that they can be
        // selected after AddWithUndo has been given them.
        for (const auto& p : objects)
            pasted.push_back(p.get());
        // Placed before they are added, so the command adds them where they stay.
        m_selection = pasted;
        // OffsetPastedObjects works on m_selection, which therefore holds the new objects just for
        // this call.
        OffsetPastedObjects();
        m_selection.clear();
        if (!pDoc->AddWithUndo(objects))
            return;
    } else if (pData && pData->hasImage()) {
        std::unique_ptr<cBitmap> pBitmap =
            BitmapFromImage(qvariant_cast<QImage>(pData->imageData()));
        if (!pBitmap)
            return;
        // A bitmap made from a picture has no document or layer of its own yet, unlike objects
        // read from the archive with the document at hand.
        pBitmap->SetDocument(pDoc);
        pBitmap->SetLayer(m_currentLayer);
        pasted.push_back(pBitmap.get());
        CTavopcbDoc::OwnedObjects objects;
        objects.push_back(std::move(pBitmap));
        if (!pDoc->AddWithUndo(objects))
            return;
    } else {
        return;
    }
    pDoc->SetModifiedFlag(true);
    SetSelection(pasted);
    EnterPlaceModeAfterPaste();
}

void CTavopcbView::EnterPlaceModeAfterPaste()
{
    if ((GetSettings().m_nOptions & CAppSettings::kOptPlaceAfterPaste) && !m_selection.empty())
        CPasteTool::Instance().Start(*this);
}

// Numbers names per prefix, the part before the trailing digits. The first "R12" stays "R12" and
// sets the counter for "R" to 13, so the next "R" name becomes "R13" whatever its own number. A
// name without digits, or with the number 0, starts at 1: "GND" gives "GND1". Leading zeros are
// lost, and names already on the board aren't consulted.
QString CTavopcbView::MakeUniqueName(std::map<QString, std::int32_t>& names, const QString& name)
{
    qsizetype split = name.size();
    while (split > 0 && name[split - 1] >= QLatin1Char('0') && name[split - 1] <= QLatin1Char('9'))
        --split;
    const QString prefix = name.left(split);
    // toInt yields 0 for no digits and for a number too large for an int, so both cases start at
    // 1.
    const std::int32_t own = name.mid(split).toInt();
    const auto found = names.find(prefix);
    const std::int32_t number = found != names.end() ? found->second : (own != 0 ? own : 1);
    names[prefix] = number + 1;
    return prefix + QString::number(number);
}

// Pastes count1 by count2 copies of the clipboard objects in a grid or on rings and adds them in
// one call. For a grid, spacing1 is the step in x and spacing2 in y. For rings, spacing1 is the
// angle between copies in degrees and spacing2 the distance between rings.
bool CTavopcbView::ArrayPaste(const ArrayPasteParams& params)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || !ClipboardHasObjects() || params.count1 < 1 || params.count2 < 1)
        return false;
    constexpr double kRadiansPerDegree = 0.01745329252;
    // Shared by all copies of this paste, so numbering runs on from one copy to the next and
    // starts afresh with the next command.
    std::map<QString, std::int32_t> names;
    CTavopcbDoc::OwnedObjects collected;
    double r = 0.0;
    RedrawSelection();
    m_selection.clear();
    for (std::int32_t row = 0; row < params.count2; ++row) {
        double c = 0.0;
        for (std::int32_t column = 0; column < params.count1; ++column) {
            std::int32_t dx = 0;
            std::int32_t dy = 0;
            if (params.radial) {
                const double angle = (params.startAngle + c) * kRadiansPerDegree;
                // The first ring lies at spacing2, not at the centre. With spacing2 = 10, spacing1
                // = 90 and start angle 0, the first copy moves by (10, 0), the second by (0, 10),
                // and the second ring has radius 20.
                const double radius = params.spacing2 + r;
                dx = ToMicrometres(std::cos(angle) * radius, params.units);
                dy = ToMicrometres(std::sin(angle) * radius, params.units);
            } else {
                // The first grid copy has offset (0, 0) and so keeps the place stored in the
                // archive.
                dx = ToMicrometres(c, params.units);
                dy = ToMicrometres(r, params.units);
            }
            CTavopcbDoc::OwnedObjects copy = ReadClipboardObjects();
            // Gives up on the whole array; copies collected so far are local and are destroyed
            // without reaching the document.
            if (copy.empty())
                return false;
            // Turning comes before the offset and uses the joint centre of all objects in the
            // copy, so the group keeps its shape. The angle is c without the start angle, which
            // leaves the first copy of each ring unturned; 22.5 degrees are passed as 225 tenths.
            if (params.radial && params.rotateObjects) {
                CRect box = copy.front()->GetBoundingRect().Normalized();
                for (const auto& p : copy)
                    box = box.United(p->GetBoundingRect().Normalized());
                const std::int32_t cx = std::int32_t((std::int64_t{box.left} + box.right) / 2);
                const std::int32_t cy = std::int32_t((std::int64_t{box.top} + box.bottom) / 2);
                const auto tenths = std::int32_t(std::floor(c * 10.0 + 0.5));
                for (const auto& p : copy)
                    p->Rotate(tenths, cx, cy, nullptr);
            }
            for (auto& p : copy) {
                p->Offset(dx, dy);
                if (params.autoIncrement) {
                    // Pads are numbered by pin name and footprints by id; both draw on the same
                    // counters, so equal prefixes share one sequence.
                    if (auto* pPad = dynamic_cast<cPad*>(p.get())) {
                        pPad->SetPinName(MakeUniqueName(names, pPad->GetPinName()));
                    } else if (auto* pFootprint = dynamic_cast<cFootPrint*>(p.get())) {
                        pFootprint->SetId(MakeUniqueName(names, pFootprint->GetId()));
                        pFootprint->SyncLabels(0);
                    }
                }
                collected.push_back(std::move(p));
            }
            c += params.spacing1;
        }
        r += params.spacing2;
    }
    std::vector<cPCBObject*> pasted;
    for (const auto& p : collected)
        pasted.push_back(p.get());
    // The single call covers all copies.
    if (!pDoc->AddWithUndo(collected))
        return false;
    pDoc->SetModifiedFlag(true);
    SetSelection(pasted);
    EnterPlaceModeAfterPaste();
    return true;
}

// The parameters start from their defaults and go to the UI by reference; a cancelled dialog
// leaves clipboard, document and selection alone.
void CTavopcbView::OnEditArrayPaste()
{
    IViewUi* pUi = GetViewUi();
    ArrayPasteParams params;
    if (!pUi || !pUi->RunArrayPaste(*this, params))
        return;
    ArrayPaste(params);
}
