/*
 * Edits one or several texts through a sheet of three pages. InitFromSelection fills the pages
 * from the first text and marks each property in which another text differs; InitNew fills them
 * for a text yet to be placed. Apply then writes the pages to one text at a time, and a marked
 * property keeps that text's own value. Both Init methods add the pages to the sheet, so one of
 * them is called, once.
 */
#include "dialogs/CDlgText.h"

#include "model/DisplayUnits.h"
#include "model/Geometry.h"
#include "model/Windows1252.h"
#include "model/cText.h"

#include <algorithm>

CDlgText::CDlgText(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent) {}

CPoint CDlgText::Reference(const cText& text)
{
    CRect box;
    Matrix m;
    text.GetPlacement(box, m);
    // The first corner of the untransformed box, carried through the matrix, is the point the
    // position page shows and Apply moves the text to.
    CPoint p{box.left, box.top};
    TransformPoints(&p, 1, &m);
    return p;
}

std::int32_t CDlgText::Rotation(const cText& text)
{
    CRect box;
    Matrix m;
    text.GetPlacement(box, m);
    CPoint p[2] = {{box.left, box.top}, {box.right, box.top}};
    TransformPoints(p, 2, &m);
    // A box without width gives no top edge to measure, so the angle comes from the matrix
    // instead.
    if (p[0] == p[1])
        return AngleOf(m.c, m.a);
    return AngleOf(double(p[1].y) - p[0].y, double(p[1].x) - p[0].x);
}

void CDlgText::InitFromSelection(const std::vector<cText*>& texts, std::int32_t originX,
                                 std::int32_t originY, std::uint32_t enabledLayers)
{
    CPagePosition& page = m_position;
    page.m_originX = originX;
    page.m_originY = originY;
    page.m_features =
        CPagePosition::kPosition | CPagePosition::kLayerList | CPagePosition::kRotation;
    page.m_enabledLayers = enabledLayers;
    m_sheet.AddPage(&m_general);
    m_sheet.AddPage(&page);
    m_sheet.AddPage(&m_font);
    // InitNew passes an empty list to get only the origin, layers and pages set up, and fills in
    // the values itself.
    if (texts.empty())
        return;
    const cText& first = *texts.front();
    const auto kind = [](const cText& t) { return t.IsStroke() ? 0 : 1; };
    const auto bit = [](const cText& t, std::uint32_t b) { return (t.GetFlags() & b) ? 1 : 0; };
    m_general.m_text = first.DisplayText();
    m_general.m_inverted = bit(first, cText::kFlagInverted);
    m_general.m_mirrored = bit(first, cText::kFlagMirrored);
    m_general.m_threeState = texts.size() > 1;
    m_font.FillFrom(first.GetFont(), kind(first), texts.size() > 1);
    m_font.m_section = QString::fromLatin1(cText::kDefaultFontSection);
    const CPoint ref = Reference(first);
    page.m_layer = first.GetLayer();
    page.m_x = ref.x;
    page.m_y = ref.y;
    page.m_rotation = Rotation(first);
    // Every further text is compared with the first. A mark is not undone by a later match: bit()
    // gives only 0 or 1, so a stored 2 keeps differing, and the m_has flags are combined with &&.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const cText& t = *texts[i];
        const FontRecord& f = t.GetFont();
        if (t.DisplayText() != m_general.m_text)
            m_general.m_text.clear();
        if (bit(t, cText::kFlagInverted) != m_general.m_inverted)
            m_general.m_inverted = 2;
        if (bit(t, cText::kFlagMirrored) != m_general.m_mirrored)
            m_general.m_mirrored = 2;
        m_font.MarkDiffering(f, kind(t));
        const CPoint r = Reference(t);
        if (t.GetLayer() != page.m_layer)
            page.m_layer = CPagePosition::kLayerDiffers;
        page.m_hasX = page.m_hasX && r.x == page.m_x;
        page.m_hasY = page.m_hasY && r.y == page.m_y;
        page.m_hasRotation = page.m_hasRotation && Rotation(t) == page.m_rotation;
    }
}

void CDlgText::InitNew(std::int32_t layer, std::int32_t x, std::int32_t y, std::int32_t originX,
                       std::int32_t originY, std::int32_t rotation, std::uint32_t enabledLayers)
{
    InitFromSelection({}, originX, originY, enabledLayers);
    m_general.m_text = QStringLiteral("Text");
    m_general.m_inverted = 0;
    m_general.m_mirrored = 0;
    m_position.m_layer = layer;
    m_position.m_x = x;
    m_position.m_y = y;
    m_position.m_rotation = rotation;
}

void CDlgText::SetLayerColours(const COLORREF* colours)
{
    // The caller's array must hold at least kColourCount entries.
    std::copy(colours, colours + kColourCount, m_position.m_colours);
}

void CDlgText::Apply(cText& copy) const
{
    const CPagePosition& page = m_position;
    const CPageFont& font = m_font;
    // Both are taken before anything changes, because the text, the font and the matrix they
    // depend on are replaced below.
    const CPoint ref = Reference(copy);
    const std::int32_t rotation = Rotation(copy);
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    // An empty text is the mark for differing texts, so it leaves the copy's own text in place.
    if (!m_general.m_text.isEmpty())
        copy.SetTextBytes(EncodeWindows1252(m_general.m_text));
    // Takes over the face but puts back the copy's own size, weight and styles, which are decided
    // one by one below. Two texts of heights 100 and 200 can thus get the same face and keep their
    // heights.
    if (font.m_kind != 2 && font.m_faceValid) {
        const FontRecord own = copy.GetFont();
        FontRecord r = font.m_font;
        r.lfHeight = own.lfHeight;
        r.lfWeight = own.lfWeight;
        r.lfItalic = own.lfItalic;
        r.lfUnderline = own.lfUnderline;
        copy.SetFont(r);
        copy.SetFlags(font.m_kind == 0 ? cText::kFlagStroke : 0, cText::kFlagStroke);
    }
    FontRecord r = copy.GetFont();
    if (font.m_hasSize)
        r.lfHeight = font.m_font.lfHeight;
    // lfWeight has two uses: the pen for a stroke font (kind 0), and 700 or 400 for bold or not
    // with kind 1. With mixed kinds neither applies and the weight stays.
    if (font.m_kind == 0 && font.m_hasPen)
        r.lfWeight = font.m_font.lfWeight;
    if (font.m_kind == 1 && font.m_bold != 2)
        r.lfWeight = font.m_bold ? 700 : 400;
    if (font.m_italic != 2)
        r.lfItalic = static_cast<std::uint8_t>(font.m_italic);
    if (font.m_underline != 2)
        r.lfUnderline = static_cast<std::uint8_t>(font.m_underline);
    copy.SetFont(r);
    if (m_general.m_mirrored != 2)
        copy.SetFlags(m_general.m_mirrored ? cText::kFlagMirrored : 0, cText::kFlagMirrored);
    if (m_general.m_inverted != 2)
        copy.SetFlags(m_general.m_inverted ? cText::kFlagInverted : 0, cText::kFlagInverted);
    if (page.m_layer != -1 && page.m_layer != CPagePosition::kLayerDiffers)
        copy.SetLayer(page.m_layer);
    // The box from the extent at the local origin, turned about its first corner and moved
    // to the reference point.
    copy.SetMatrix(Matrix());
    copy.SetBox({0, 0, 0, 0});
    // Has to follow the text and font changes above, since the extent depends on them.
    copy.RecalcRect();
    copy.Rotate(page.m_hasRotation ? page.m_rotation : rotation, 0, 0, nullptr);
    // The turn about (0, 0) left the corner at the origin, so the offset puts it exactly on the
    // target. X and Y fall back separately: a text at (100, 200) with only Y shared, set to 500,
    // goes to (100, 500).
    copy.Offset(page.m_hasX ? page.m_x : ref.x, page.m_hasY ? page.m_y : ref.y);
}
