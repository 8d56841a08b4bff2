/*
 * Draws a board document into an image and shows that image centred in a widget. RenderBoard needs
 * no widget: it fills the image with the background colour, then has DrawFittedDocument add the
 * board shape and the layers. A picture handed to SetPicture is kept, and paintEvent paints it
 * without touching the board again.
 */
#include "app/CTemplatePreview.h"

#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "view/FitDrawing.h"

#include <QPainter>

#include <array>

namespace {

constexpr std::int32_t kBoardLayer = 26;
constexpr std::int32_t kBackgroundColour = 33;
// The layers the preview draws, lowest first, and the label layers of its draw context.
constexpr std::array<std::int32_t, 9> kPreviewLayers = {4, 2, 1, 3, 0, 25, 26, 30, 31};
constexpr std::uint32_t kPreviewLabelLayers = 0x1B;
constexpr double kPreviewMaxZoom = 20.0;

} // namespace

CTemplatePreview::CTemplatePreview(QWidget* pParent) : QWidget(pParent) {}

void CTemplatePreview::SetPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

QImage CTemplatePreview::RenderBoard(const CTavopcbDoc& doc, QSize size)
{
    const CAppSettings& settings = GetSettings();
    QImage image(size, QImage::Format_RGB32);
    image.fill(CDrawContext::ToQColor(settings.m_screenColours[kBackgroundColour]));
    const CRect extents = doc.GetExtents().Normalized();
    // Without width or height there is no ratio to fit, so the filled image goes back before a
    // painter is opened on it.
    if (extents.right == extents.left || extents.bottom == extents.top)
        return image;
    std::array<FitLayer, kPreviewLayers.size()> layers{};
    // A layer number is also the index of its colour, so layer 26 takes entry 26 of the screen
    // colours.
    for (std::size_t i = 0; i < layers.size(); ++i)
        layers[i] = {kPreviewLayers[i], settings.m_screenColours[kPreviewLayers[i]]};
    FitRule rule;
    rule.layers = layers;
    rule.visibleLayers = kPreviewLabelLayers;
    rule.logicalUnitMm = 0.01;
    rule.maxZoom = kPreviewMaxZoom;
    QPainter painter(&image);
    const COLORREF boardColour = settings.m_screenColours[kBoardLayer];
    DrawFittedDocument(painter, image.rect(), doc, rule, [&](CDrawContext& dc) {
        // The board's shape under everything.
        dc.SetLayer(kBoardLayer, boardColour);
        QPainter& p = *dc.GetDevice();
        p.setPen(Qt::NoPen);
        p.setBrush(CDrawContext::ToQColor(boardColour));
        if (doc.IsOutlineRect()) {
            dc.FillRect(doc.GetBoardRect(), &dc.GetMatrix());
        } else {
            const std::vector<CPoint> outline = doc.GetBoardOutline();
            dc.Polygon(outline.data(), static_cast<std::int32_t>(outline.size()), &dc.GetMatrix(),
                       CDrawContext::kPolyFill);
        }
    });
    return image;
}

void CTemplatePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (m_picture.isNull())
        return;
    // The picture is not scaled: 160 pixels in a width of 200 start at 20, while 200 in 160 start
    // at -20 and lose 20 on each side.
    const QRect target(
        QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2),
        m_picture.size());
    painter.setClipRect(rect());
    painter.drawImage(target, m_picture);
}
