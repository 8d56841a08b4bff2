/*
 * Keeps a group of board objects in a palette button, draws them as a thumbnail and lets the user
 * paste, remove or place them. New contents arrive through OnPaste, SetObjects or Serialize; the
 * first two render the thumbnail themselves, while after loading the caller has to run
 * UpdateThumbnail. User actions do not touch the palette directly: SendCommand emits ItemCommand
 * with the item's id and a code, and the palette acts on it. A change is made in the item first
 * and then announced with kSavePalette, so that the saved data includes it.
 */
#include "app/CSymbButton.h"

#include "dialogs/CButtonDescDlg.h"
#include "document/CObjectArchive.h"
#include "library/CLibraryFile.h"
#include "model/CDib32.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CArchive.h"
#include "platform/CProfile.h"
#include "platform/CUiServices.h"
#include "view/FitDrawing.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <array>

namespace {

constexpr COLORREF Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // Red goes in the low byte and blue in the third, so Rgb(128, 0, 64) is 0x400080. QRgb has red
    // and blue the other way round.
    return r | (g << 8) | (b << 16);
}

// The thumbnail layers in drawing order, each in its fixed colour.
constexpr std::array<FitLayer, 7> kThumbnailLayers{{
    {27, Rgb(128, 0, 64)},
    {4, Rgb(81, 199, 255)},
    {2, Rgb(255, 0, 0)},
    {1, Rgb(0, 0, 255)},
    {3, Rgb(255, 255, 255)},
    {0, Rgb(128, 128, 128)},
    {25, Rgb(0, 0, 0)},
}};
// The draw context's mask: layers 0 to 4, 25 and 27.
constexpr std::uint32_t kThumbnailVisible = 0x1F | (1u << 25) | (1u << 27);
// The picture is rendered at four times the item's size, inset on each side.
constexpr int kOversample = 4;
// Measured in the enlarged picture, so 12 leaves a margin of 3 pixels in the finished thumbnail.
constexpr int kInset = 12;

constexpr std::uint32_t kIdPaste = 32903;
constexpr std::uint32_t kIdModify = 32904;
constexpr std::uint32_t kIdPlace = 32905;
constexpr std::uint32_t kIdLoadFile = 32942;
constexpr std::uint32_t kIdNew = 32951;

// The pointers are borrowed: they hold only as long as the list keeps its objects.
std::vector<cPCBObject*> Pointers(const CSymbButton::ObjectList& objects)
{
    std::vector<cPCBObject*> list;
    list.reserve(objects.size());
    for (const auto& pObject : objects)
        list.push_back(pObject.get());
    return list;
}

} // namespace

// The layer mask is read from the settings once, here, so a changed setting reaches items made
// afterwards.
CSymbButton::CSymbButton(int id, QWidget* pParent)
    : CHotTrackedButton(pParent), m_id(id),
      m_layers(static_cast<std::uint32_t>(
          CProfile::GetInt(QStringLiteral("Settings"), QStringLiteral("SymbBarLayers"),
                           static_cast<std::int32_t>(kDefaultLayers))))
{
    SetStyle(kItemStyle);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(kPlace); });
}

// Defined here because the header only forward-declares cPCBObject, and unique_ptr needs the
// complete type to delete it.
CSymbButton::~CSymbButton() = default;

void CSymbButton::Serialize(CArchive& ar)
{
    CHotTrackedButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(m_objects.size()));
        for (const auto& pObject : m_objects)
            ar.WriteObject(pObject.get());
        ar << m_description;
    } else {
        // Objects and description are read into locals first, so an exception from the archive
        // leaves the members as they were. The stream order must match the storing branch: the
        // objects, then the description.
        ObjectList objects = CLibraryFile::ReadObjectList(ar);
        QString description;
        ar >> description;
        m_objects = std::move(objects);
        SetDescription(description);
    }
    // The style the base class reads from the stream does not last: every item ends with the same
    // fixed style.
    SetStyle(kItemStyle);
}

void CSymbButton::Clear()
{
    m_objects.clear();
    m_thumbnail = QImage();
    update();
}

void CSymbButton::SetObjects(ObjectList objects)
{
    m_objects = std::move(objects);
    // Dropped first because UpdateThumbnail returns early for an empty list or a zero size and
    // would leave the old picture in place.
    m_thumbnail = QImage();
    UpdateThumbnail();
}

void CSymbButton::SetDescription(const QString& description)
{
    m_description = description;
    setToolTip(description);
}

bool CSymbButton::RenderObjects(QPainter& painter, const QRect& target) const
{
    if (m_objects.empty())
        return false;
    const std::vector<cPCBObject*> list = Pointers(m_objects);
    std::vector<FitLayer> layers;
    // Filtering keeps the table's order, which is the drawing order. The default mask 0x0A000007
    // has bits 0, 1, 2, 25 and 27 set, so layers 27, 2, 1, 0 and 25 are drawn in that sequence.
    for (const FitLayer& layer : kThumbnailLayers)
        if ((m_layers & (1u << layer.layer)) != 0)
            layers.push_back(layer);
    FitRule rule;
    rule.layers = layers;
    rule.visibleLayers = kThumbnailVisible;
    rule.fillPercent = 95.0;
    rule.maxZoom = 8.0;
    return DrawFitted(painter, target, FitBounds(list), list, rule);
}

// Renders the objects at four times the item's size and averages down. For an item of 40 by 30 the
// big picture is 160 by 120 and the objects get 136 by 96 of it. An early return leaves the
// present thumbnail unchanged.
void CSymbButton::UpdateThumbnail()
{
    if (m_objects.empty())
        return;
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    QImage big(kOversample * w, kOversample * h, QImage::Format_RGB32);
    // 3780 dots per metre is about 96 per inch, fixed here so that the result does not depend on
    // the screen.
    big.setDotsPerMeterX(3780);
    big.setDotsPerMeterY(3780);
    big.fill(palette().color(QPalette::Button));
    {
        // The painter lives in its own block so that it has finished with the image before
        // ReadBits copies the pixels.
        QPainter painter(&big);
        // Drawn with hard edges, since the reduction by four does the smoothing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        RenderObjects(painter, big.rect().adjusted(kInset, kInset, -kInset, -kInset));
    }
    CDib32 source;
    CDib32 small;
    if (!source.Create(big.width(), big.height()) || !small.Create(w, h))
        return;
    source.ReadBits(big);
    small.Downsample4(source);
    m_thumbnail = small.ToImage();
    update();
}

void CSymbButton::paintEvent(QPaintEvent* pEvent)
{
    (void)pEvent;
    QPainter painter(this);
    painter.fillRect(rect(), FaceColour());
    if (!m_thumbnail.isNull())
        painter.drawImage(QPoint(0, 0), m_thumbnail);
    DrawBorderAndFocus(painter);
}

// Only pads and footprints are counted, so one pad among objects of other kinds still proposes its
// shape. Two pads, or a pad with a footprint, propose nothing. Null entries are skipped.
QString CSymbButton::ProposeDescription(const std::vector<cPCBObject*>& objects)
{
    int pads = 0;
    int footprints = 0;
    const cPad* pPad = nullptr;
    const cFootPrint* pFootPrint = nullptr;
    for (const cPCBObject* pObject : objects) {
        if (!pObject)
            continue;
        if (pObject->ClassType() == cPCBObject::kTypePad) {
            ++pads;
            pPad = static_cast<const cPad*>(pObject);
        } else if (pObject->ClassType() == cPCBObject::kTypeFootPrint) {
            ++footprints;
            pFootPrint = static_cast<const cFootPrint*>(pObject);
        }
    }
    if (pads == 1 && footprints == 0)
        return pPad->GetShapeDescription();
    if (pads == 0 && footprints == 1)
        return pFootPrint->GetDescription();
    return {};
}

// Changes the description but not the objects, and sends no command: storing the objects and
// saving the palette are left to the caller.
bool CSymbButton::ChooseDescription(const std::vector<cPCBObject*>& objects)
{
    const QString previous = m_description;
    CButtonDescDlg dialog(this);
    dialog.m_text = ProposeDescription(objects);
    if (dialog.exec() != QDialog::Accepted) {
        SetDescription(previous);
        return false;
    }
    SetDescription(dialog.m_text);
    return true;
}

bool CSymbButton::OnPaste(const QMimeData* pData)
{
    if (!pData || !pData->hasFormat(CObjectArchive::kMimeType))
        return false;
    // Held apart from m_objects until the user confirms, so a damaged archive or a cancelled
    // dialog leaves the item's objects alone and frees the pasted ones.
    ObjectList pasted;
    try {
        CArchive ar(pData->data(CObjectArchive::kMimeType));
        pasted = CLibraryFile::ReadObjectList(ar);
    } catch (const CArchiveException& e) {
        // The archive deletes every object nobody claimed; the list frees the rest.
        GetUiServices().MessageBox(QStringLiteral("The clipboard data could not be read: %1")
                                       .arg(QString::fromUtf8(e.what())),
                                   MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    if (pasted.empty())
        return false;
    // The dialog runs its own event loop, in which the button can be destroyed. The guard is
    // tested before the members below are used.
    QPointer<CSymbButton> self(this);
    if (!ChooseDescription(Pointers(pasted)) || !self)
        return false;
    m_objects = std::move(pasted);
    m_thumbnail = QImage();
    UpdateThumbnail();
    SetStyle(GetStyle() & ~kHot);
    update();
    // Sent last, because the palette answers by writing its items to the file and must find the
    // new objects and description.
    SendCommand(kSavePalette);
    return true;
}

void CSymbButton::OnChangeDescription()
{
    CButtonDescDlg dialog(this);
    dialog.m_text = m_description;
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetDescription(dialog.m_text);
    SendCommand(kSavePalette);
}

void CSymbButton::OnRemove()
{
    // An item without objects is left as it is: its description stays and no save is triggered.
    if (m_objects.empty())
        return;
    Clear();
    // Needed separately because Clear() drops the objects and the thumbnail but not the
    // description.
    SetDescription(QString());
    SetStyle(GetStyle() & ~kHot);
    update();
    SendCommand(kSavePalette);
}

// The clipboard passed in decides only whether Paste is enabled. The Paste action reads the
// clipboard again when triggered, and OnPaste repeats the format check on what it finds then.
std::unique_ptr<QMenu> CSymbButton::MakeContextMenu(const QMimeData* pClipboard)
{
    auto pMenu = std::make_unique<QMenu>(this);
    auto add = [&](const QString& text, std::uint32_t id, auto action) {
        QAction* pAction = pMenu->addAction(text);
        pAction->setData(id);
        connect(pAction, &QAction::triggered, this, action);
        return pAction;
    };
    QAction* pPaste =
        add(QStringLiteral("&Paste"), kIdPaste, [this] { OnPaste(GetUiServices().Clipboard()); });
    pPaste->setStatusTip(QStringLiteral("Paste an object to this button"));
    pPaste->setEnabled(pClipboard && pClipboard->hasFormat(CObjectArchive::kMimeType));
    add(QStringLiteral("&Modify"), kIdModify, [this] { SendCommand(kPaletteProperties); });
    add(QStringLiteral("P&lace"), kIdPlace, [this] { SendCommand(kPlace); });
    // Added without the helper, so this action carries no command id in its data.
    QAction* pRemove = pMenu->addAction(QStringLiteral("&Remove"));
    pRemove->setStatusTip(QStringLiteral("Empties this button"));
    pRemove->setEnabled(!m_objects.empty());
    connect(pRemove, &QAction::triggered, this, &CSymbButton::OnRemove);
    pMenu->addSeparator();
    add(QStringLiteral("&Load File"), kIdLoadFile, [this] {
        SendCommand(kLoadPalette);
    })->setStatusTip(QStringLiteral("Loads a new set of symbols into the pallete from a file."));
    add(QStringLiteral("&New"), kIdNew, [this] {
        SendCommand(kNewPalette);
    })->setStatusTip(QStringLiteral("Creates a new blank palette file."));
    return pMenu;
}

void CSymbButton::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Cleared before the menu opens, because exec() returns only after it has closed and the item
    // would look hot all that time.
    SetStyle(GetStyle() & ~kHot);
    update();
    QPointer<CSymbButton> self(this);
    std::unique_ptr<QMenu> pMenu = MakeContextMenu(GetUiServices().Clipboard());
    pMenu->exec(pEvent->globalPos());
    if (self)
        pEvent->accept();
}

bool CSymbButton::event(QEvent* pEvent)
{
    // The base class handles the event first, and the size is compared afterwards. A null
    // thumbnail is not created here, so an empty item stays without one when the palette layout
    // resizes it.
    const bool handled = CHotTrackedButton::event(pEvent);
    // The thumbnail is the item's size.
    if (pEvent->type() == QEvent::Resize && !m_thumbnail.isNull() && m_thumbnail.size() != size())
        UpdateThumbnail();
    return handled;
}

void CSymbButton::SendCommand(int code)
{
    // Done before the signal, since a docked palette hides itself in answer to kPlace and the item
    // should not reappear hot.
    if (code == kPlace)
        SetStyle(GetStyle() & ~kHot);
    Q_EMIT ItemCommand(m_id, code);
}
