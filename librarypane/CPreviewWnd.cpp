/*
 * Shows the objects of one library item fitted into a picture, with a caption below, and the
 * item's description in a text box that covers the same area when its tab is active. ShowItem
 * feeds ShowObjects, which replaces the stored objects and texts and asks for a repaint. Painting
 * and Place both read that stored list through temporary raw pointers, so the widget keeps its
 * hold on the objects throughout. The rectangles are derived from the current size and the font on
 * each call, so drawing, hit tests and child placement agree without cached geometry.
 */
#include "librarypane/CPreviewWnd.h"

#include "librarypane/ILibraryPaneHost.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "model/Windows1252.h"
#include "view/CTavopcbView.h"
#include "view/FitDrawing.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kBorder = 2;
constexpr int kPlaceWidth = 50;
constexpr int kMinStrip = 13;
// Added to the text width of a tab. With a strip 13 high each slanted side takes 6 pixels, which
// leaves 8 spare around the text.
constexpr int kTabPadding = 20;
constexpr int kTabOverlap = 6;
constexpr int kCaptionSpace = 10;
constexpr int kGridInset = 3;
// The preview shows holes, top, bottom, both overlays and the drawing layer.
constexpr std::uint32_t kPreviewLayers = 0x0200001F;
// These are exactly the bits set in kPreviewLayers: 0x1F covers 0 to 4 and 0x02000000 is bit 25.
// Keep the two in step when changing either.
constexpr std::array<std::int32_t, 6> kPreviewOrder = {4, 2, 1, 3, 0, 25};

} // namespace

// Both child widgets are owned by this one through Qt's parent link, so the destructor has nothing
// to delete. The description starts hidden to match m_activeTab, which starts on the image tab.
CPreviewWnd::CPreviewWnd(QWidget* pParent)
    : QWidget(pParent), m_pDescription(new QTextEdit(this)),
      m_pPlace(new QPushButton(QStringLiteral("Place"), this))
{
    setObjectName(QStringLiteral("preview"));
    // A click here takes the focus, so a name being edited in the list above is ended (and
    // kept) as a click anywhere else in the pane ends it.
    setFocusPolicy(Qt::ClickFocus);
    // The font must be complete before the minimum height is set below, because StripHeight
    // measures it.
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(10);
    m_font.setWeight(QFont::ExtraLight);
    m_pDescription->setObjectName(QStringLiteral("descriptionEdit"));
    m_pDescription->setReadOnly(true);
    m_pDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont editFont = font();
    editFont.setPixelSize(10);
    m_pDescription->setFont(editFont);
    m_pDescription->hide();
    m_pPlace->setObjectName(QStringLiteral("placeButton"));
    m_pPlace->setFont(m_font);
    m_pPlace->setEnabled(false);
    connect(m_pPlace, &QPushButton::clicked, this, &CPreviewWnd::Place);
    // With a strip of 13 this gives 21, which leaves only 4 rows of content. PictureRect is then
    // negative in height, and paintEvent skips the picture.
    setMinimumHeight(StripHeight() + 2 * kBorder + 4);
}

CPreviewWnd::~CPreviewWnd() = default;

// A font line of 10 gives 13, one of 14 gives 17, so larger fonts stretch the strip instead of
// being cut.
int CPreviewWnd::StripHeight() const
{
    return std::max(kMinStrip, QFontMetrics(m_font).height() + 3);
}

// QRect's bottom is the last row inside, hence the + 1. In a widget of 200 by 100 the inner bottom
// is 97, so a strip of 13 covers rows 85 to 97 and ContentRect ends at row 84, without gap or
// overlap.
QRect CPreviewWnd::StripRect() const
{
    const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    return QRect(inner.left() + kPlaceWidth, inner.bottom() - StripHeight() + 1,
                 inner.width() - kPlaceWidth, StripHeight());
}

QRect CPreviewWnd::ContentRect() const
{
    const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    return inner.adjusted(0, 0, 0, -StripHeight());
}

// The bottom loses the inset and the caption's space, 13 rows in all: content ending at row 84
// gives a picture ending at row 71.
QRect CPreviewWnd::PictureRect() const
{
    return ContentRect().adjusted(kGridInset, kGridInset, -kGridInset, -kGridInset - kCaptionSpace);
}

// The second tab starts 6 pixels before the first one ends, so that their slanted sides cross. Any
// value other than kImageTab gives the description tab.
QRect CPreviewWnd::TabRect(int tab) const
{
    const QRect strip = StripRect();
    const QFontMetrics fm(m_font);
    const int first = fm.horizontalAdvance(QStringLiteral("Image")) + kTabPadding;
    const int second = fm.horizontalAdvance(QStringLiteral("Description")) + kTabPadding;
    if (tab == kImageTab)
        return QRect(strip.left(), strip.top(), first, strip.height());
    return QRect(strip.left() + first - kTabOverlap, strip.top(), second, strip.height());
}

void CPreviewWnd::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // The text box is sized even while hidden, so SetActiveTab only has to show it.
    m_pDescription->setGeometry(ContentRect());
    m_pPlace->setGeometry(inner.left(), inner.bottom() - StripHeight() + 1, kPlaceWidth,
                          StripHeight());
}

// The arguments are evaluated in no fixed order, so this relies on Detach leaving the item's name
// and description as they are.
void CPreviewWnd::ShowItem(CLibraryItem& item)
{
    ShowObjects(item.Detach(), DecodeWindows1252(item.m_description),
                DecodeWindows1252(item.m_name));
}

void CPreviewWnd::ShowObjects(CLibraryItem::ObjectList objects, const QString& description,
                              const QString& caption)
{
    // This gives up the objects shown before; raw pointers taken from the old list must not be
    // used after it.
    m_objects = std::move(objects);
    m_caption = caption;
    m_pDescription->setPlainText(description);
    m_pPlace->setEnabled(!m_objects.empty());
    update();
}

void CPreviewWnd::Place()
{
    CTavopcbView* pView = m_pHost ? m_pHost->GetActiveBoardView() : nullptr;
    if (!pView)
        return;
    // The view gets borrowed pointers in a list that lives only for this call.
    std::vector<cPCBObject*> list;
    for (const auto& pObject : m_objects)
        list.push_back(pObject.get());
    pView->OnPlaceObjects(&list, nullptr);
}

void CPreviewWnd::SetActiveTab(int tab)
{
    m_activeTab = tab;
    m_pDescription->setVisible(tab == kDescriptionTab);
    update();
}

void CPreviewWnd::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint p = pEvent->position().toPoint();
    // Narrowing each tab by the slant keeps the two hit areas apart: a click where the tabs
    // overlap selects neither.
    const int slant = StripHeight() / 2;
    for (int tab : {kImageTab, kDescriptionTab}) {
        const QRect hit = TabRect(tab).adjusted(slant, 0, -slant, 0);
        if (tab != m_activeTab && hit.contains(p)) {
            SetActiveTab(tab);
            return;
        }
    }
}

// The whole content area counts, margins and caption included, not just PictureRect.
void CPreviewWnd::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && m_activeTab == kImageTab &&
        !StripRect().contains(pEvent->position().toPoint()) &&
        ContentRect().contains(pEvent->position().toPoint()))
        Place();
}

void CPreviewWnd::DrawTabs(QPainter& painter) const
{
    const QRect strip = StripRect();
    const QPalette& pal = palette();
    painter.fillRect(strip, pal.color(QPalette::Button));
    painter.setFont(m_font);
    const int slant = strip.height() / 2;
    // The path is left open at the top: the brush still fills the whole shape, but no line is
    // drawn between the tab and the content above it.
    const auto trapezoid = [&](const QRect& r) {
        QPainterPath path;
        path.moveTo(r.left(), r.top());
        path.lineTo(r.left() + slant, r.bottom());
        path.lineTo(r.right() - slant, r.bottom());
        path.lineTo(r.right(), r.top());
        return path;
    };
    // The active tab is drawn last so that it covers the overlap. The subtraction relies on the
    // two tab numbers being 0 and 1.
    for (int tab : {1 - m_activeTab, m_activeTab}) {
        const QRect r = TabRect(tab);
        const QPainterPath path = trapezoid(r);
        painter.setPen(pal.color(QPalette::WindowText));
        painter.setBrush(tab == m_activeTab ? pal.color(QPalette::Base)
                                            : pal.color(QPalette::Button));
        painter.drawPath(path);
        painter.drawText(r, Qt::AlignCenter,
                         tab == kImageTab ? QStringLiteral("Image")
                                          : QStringLiteral("Description"));
    }
    // Carries the content's lower edge on from the last tab to the end of the strip.
    painter.drawLine(TabRect(kDescriptionTab).right(), strip.top(), strip.right(), strip.top());
}

void CPreviewWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    DrawTabs(painter);
    const QRect content = ContentRect();
    painter.fillRect(content, pal.color(QPalette::Base));
    if (m_activeTab == kImageTab) {
        painter.setFont(m_font);
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(content.adjusted(0, 0, 0, -1), Qt::AlignHCenter | Qt::AlignBottom,
                         m_caption);
        const QRect picture = PictureRect();
        if (picture.height() > 1 && picture.width() > 0) {
            painter.fillRect(picture, CDrawContext::ToQColor(kBackground));
            std::vector<cPCBObject*> list;
            for (const auto& pObject : m_objects)
                list.push_back(pObject.get());
            std::array<FitLayer, kPreviewOrder.size()> layers{};
            // Colours are read from the settings at each paint, so a changed colour shows with the
            // next repaint.
            for (std::size_t i = 0; i < kPreviewOrder.size(); ++i)
                layers[i] = {kPreviewOrder[i], GetSettings().GetUIColour(kPreviewOrder[i])};
            FitRule rule;
            rule.layers = layers;
            rule.visibleLayers = kPreviewLayers;
            // An item without width or height (a point, an empty text) still has a scale.
            rule.minExtent = 1;
            DrawFitted(painter, picture, FitBounds(list), list, rule);
        }
    }
    // The double sunken border.
    const QRect r = rect();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    const QRect in = r.adjusted(1, 1, -1, -1);
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawLine(in.topLeft(), in.topRight());
    painter.drawLine(in.topLeft(), in.bottomLeft());
    painter.setPen(pal.color(QPalette::Midlight));
    painter.drawLine(in.bottomLeft(), in.bottomRight());
    painter.drawLine(in.topRight(), in.bottomRight());
}
