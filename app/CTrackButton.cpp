/*
 * Shows the application's routing mode and track width on a button face and lets the user change
 * them. The button keeps no copy: sizeHint and DrawContent read the application each time. A click
 * sends the place track command, and the drop-down runs an editor in a popup frame whose values
 * are written back only when it ends with a true result.
 */
#include "app/CTrackButton.h"

#include "app/CPopupFrame.h"
#include "app/CTavopcbApp.h"
#include "app/ToolbarValueText.h"
#include "dialogs/BitmapDrawing.h"
#include "dialogs/CDlgTrackPopup.h"
#include "platform/CCommandRouter.h"
#include "resources/ToolBitmaps.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace {

// 0 stands for a mode without a picture; DrawContent then leaves the frame empty, without the
// text.
std::uint32_t ModePicture(std::int32_t mode)
{
    switch (mode) {
    case 0:
        return 226;
    case 1:
        return 224;
    case 2:
        return 225;
    case 3:
        return 227;
    default:
        return 0;
    }
}

} // namespace

CTrackButton::CTrackButton(QWidget* pParent) : CDropButton(kId, pParent) {}

QSize CTrackButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int picture = ToolBitmap(ModePicture(GetApp().m_nTrackType)).width();
    // The first three terms match DrawContent, where the text starts 7 pixels plus the picture's
    // width from the content's left: 23 for a picture 16 wide.
    return {4 + picture + 3 + metrics.horizontalAdvance(TrackText()) + kFaceEnd + kArrowWidth, 22};
}

QString CTrackButton::TrackText() const
{
    const CTavopcbApp& app = GetApp();
    return ToolbarLengthText(app.m_nTrackWidth, app.m_nUnits) + ToolbarUnitSuffix(app.m_nUnits);
}

void CTrackButton::DrawContent(QPainter& painter, const QRect& content)
{
    const QColor ink = painter.pen().color();
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(content.adjusted(2, 2, -3, -3));
    const QRect inner = content.adjusted(3, 3, -3, -3);
    const std::uint32_t id = ModePicture(GetApp().m_nTrackType);
    const QImage picture = id ? ToolBitmap(id) : QImage();
    if (picture.isNull())
        return;
    DrawBitmapTransparent(painter, inner.left() + 1, inner.top() + 1, picture, ink);
    DrawFaceText(painter, inner.left() + picture.width() + 4, inner.top() + 1, TrackText(),
                 inner.right() + 1, inner.bottom() + 1);
}

void CTrackButton::OnClicked()
{
    if (GetApp().GetActiveView())
        GetCommandRouter().SendCommand(kIdPlaceTrack);
}

void CTrackButton::OnDropDown()
{
    CTavopcbApp& app = GetApp();
    auto pFrame = std::make_unique<CPopupFrame>();
    pFrame->CreatePopup(this, 0);
    auto* pEditor = new CDlgTrackPopup(pFrame.get());
    pEditor->m_width = app.m_nTrackWidth;
    pEditor->m_mode = app.m_nTrackType;
    pEditor->OnInitDialog();
    // The button may be gone when the editor returns, so EndDropDown is called only through a live
    // pointer.
    QPointer<CTrackButton> self(this);
    if (RunPopupEditor(*pFrame, *pEditor, true, [pEditor] { return pEditor->Validate(); })) {
        app.SetTrackWidth(pEditor->m_width);
        app.SetTrackType(pEditor->m_mode);
    }
    pFrame.reset();
    if (self)
        EndDropDown();
}
