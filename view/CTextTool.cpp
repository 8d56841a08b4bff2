/*
 * Places a new text where the user clicks. A click loads the last used values, adds the current
 * layer and the board position, and lets a dialog edit them; if accepted, a text object is built,
 * sized, rotated, moved into place and given to the document. The values are then stored as
 * defaults for the next text.
 */
#include "view/CTextTool.h"

#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/Windows1252.h"
#include "model/cText.h"
#include "view/CTavopcbView.h"
#include "view/IToolUi.h"
#include "view/ToolMenus.h"

#include <algorithm>
#include <memory>

namespace {

const QString kSection = QStringLiteral("LastUsed");

} // namespace

CTextTool::CTextTool() : CTool(kId) {}
CTextTool::~CTextTool() = default;

// Fills in text, font, flags and angle, with a default for each missing entry; layer and position
// are left for the caller to set.
void CTextTool::LoadLastUsed(NewTextValues& values)
{
    const CAppSettings& app = GetSettings();
    values.text =
        app.GetProfileString(kSection, QStringLiteral("TextString"), QStringLiteral("Text"));
    FontRecord font;
    // Latin-1 makes one byte of each character, so cutting the name to kFaceSize first also limits
    // the bytes passed to SetFace.
    const QByteArray face =
        app.GetProfileString(kSection, QStringLiteral("TextFace"), QStringLiteral("standard"))
            .left(FontRecord::kFaceSize)
            .toLatin1();
    font.SetFace(face.constData(), int(face.size()));
    font.lfCharSet = std::uint8_t(app.GetProfileInt(kSection, QStringLiteral("TextCharSet"), 1));
    font.lfHeight = app.GetProfileInt(kSection, QStringLiteral("TextHeight"), 3000);
    font.lfWidth = app.GetProfileInt(kSection, QStringLiteral("TextWidth"), 750);
    font.lfWeight = app.GetProfileInt(kSection, QStringLiteral("TextPen"), 200);
    values.font = font;
    // Stored bits outside the font flags are dropped here and never reach the dialog.
    values.flags = std::uint32_t(app.GetProfileInt(kSection, QStringLiteral("TextFlags"), 1)) &
                   cText::kFontFlags;
    values.angle = app.GetProfileInt(kSection, QStringLiteral("TextAngle"), 0);
}

void CTextTool::SaveLastUsed(const NewTextValues& values)
{
    CAppSettings& app = GetSettings();
    app.WriteProfileString(kSection, QStringLiteral("TextString"), values.text);
    app.WriteProfileString(kSection, QStringLiteral("TextFace"),
                           QString::fromLatin1(values.font.FaceData(), values.font.FaceLength()));
    app.WriteProfileInt(kSection, QStringLiteral("TextCharSet"), values.font.lfCharSet);
    app.WriteProfileInt(kSection, QStringLiteral("TextHeight"), values.font.lfHeight);
    app.WriteProfileInt(kSection, QStringLiteral("TextWidth"), values.font.lfWidth);
    app.WriteProfileInt(kSection, QStringLiteral("TextPen"), values.font.lfWeight);
    app.WriteProfileInt(kSection, QStringLiteral("TextFlags"), std::int32_t(values.flags));
    app.WriteProfileInt(kSection, QStringLiteral("TextAngle"), values.angle);
}

void CTextTool::OnMouseMove(CTavopcbView& view, std::uint32_t, QPoint point)
{
    SharedState().lastDevice = point;
    view.viewport()->setCursor(PlaceCursor());
}

void CTextTool::OnLButtonDown(CTavopcbView& view, std::uint32_t, QPoint point)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    IToolUi* pUi = GetToolUi();
    if (!pDoc || !pUi)
        return;
    NewTextValues values;
    LoadLastUsed(values);
    values.layer = view.GetCurrentLayer();
    values.position = view.DeviceToBoard({point.x(), point.y()});
    // Cancelling returns before anything is created or saved.
    if (!pUi->RunNewText(view, values))
        return;
    auto pText = std::make_unique<cText>();
    pText->SetDocument(pDoc);
    pText->SetTextBytes(EncodeWindows1252(values.text));
    pText->SetFont(values.font);
    pText->SetFlags(values.flags & cText::kFontFlags, cText::kFontFlags);
    pText->SetLayer(values.layer);
    // The box is ten times the extent (10 µm units); a stroke text's pen adds to both sides.
    const TextExtent e = pText->GetTextExtent();
    const std::int64_t pen = (values.flags & cText::kFlagStroke) ? values.font.lfWeight : 0;
    // An extent of 300 with a pen of 200 gives 200 + 3000 = 3200. The sum is made in 64 bits and
    // then clamped, so a huge font cannot wrap to a negative size.
    pText->SetBox({0, 0, ClampToInt32(pen + std::int64_t{e.cx} * 10),
                   ClampToInt32(pen + std::int64_t{e.cy} * 10)});
    // The box still starts at the origin, so the text turns about its own corner; moving it first
    // would swing it around the board's origin.
    pText->Rotate(values.angle, 0, 0, nullptr);
    pText->Offset(values.position.x, values.position.y);
    CTavopcbDoc::OwnedObjects objects;
    objects.push_back(std::move(pText));
    pDoc->AddWithUndo(objects);
    SaveLastUsed(values);
}

void CTextTool::OnLButtonDblClk(CTavopcbView& view, std::uint32_t, QPoint)
{
    // The second press of a double click goes to OnCancel, which does nothing, so it places no
    // second text.
    OnCancel(view);
}

// Nothing to drop: a text is placed within one click, and no half-finished object is kept between
// events.
void CTextTool::OnCancel(CTavopcbView&) {}
