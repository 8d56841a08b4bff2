/*
 * Merges a selection of dimension lines into one set of page values and writes them back to one
 * copy at a time. InitFromSelection starts from the first line and replaces a value that differs
 * in another line with a mixed mark: -1 for style and unit, 2 for the end points. Apply skips
 * marked values, so each copy keeps its own.
 */
#include "dialogs/CDlgDimLine.h"

#include "model/cDimLine.h"

CDlgDimLine::CDlgDimLine(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent) {}

void CDlgDimLine::InitFromSelection(const std::vector<cDimLine*>& lines)
{
    m_sheet.AddPage(&m_general);
    m_sheet.AddPage(&m_font);
    m_font.m_section = QString::fromLatin1(cDimLine::kDefaultFontSection);
    if (lines.empty())
        return;
    // The style starts at bit 4 of the flags: style 2 is stored as 0x20, and Apply shifts it back.
    const auto style = [](const cDimLine& d) {
        return int((d.GetFlags() & cDimLine::kStyleMask) >> 4);
    };
    const auto units = [](const cDimLine& d) { return int(d.GetFlags() & cDimLine::kUnitMask); };
    const auto ends = [](const cDimLine& d) {
        return (d.GetFlags() & cDimLine::kFlagShowEndPoints) ? 1 : 0;
    };
    const auto kind = [](const cDimLine& d) {
        return (d.GetFlags() & cDimLine::kFlagStroke) ? 0 : 1;
    };
    const cDimLine& first = *lines.front();
    m_general.m_style = style(first);
    m_general.m_units = units(first);
    m_general.m_endPoints = ends(first);
    m_font.FillFrom(first.GetFont(), kind(first), lines.size() > 1);
    // A mixed mark equals no real value, so once set it stays for the remaining lines.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const cDimLine& d = *lines[i];
        if (style(d) != m_general.m_style)
            m_general.m_style = -1;
        if (units(d) != m_general.m_units)
            m_general.m_units = -1;
        if (ends(d) != m_general.m_endPoints)
            m_general.m_endPoints = 2;
        m_font.MarkDiffering(d.GetFont(), kind(d));
    }
}

void CDlgDimLine::Apply(cDimLine& copy) const
{
    const CPageFont& font = m_font;
    // The lock is cleared whatever the pages hold.
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    if (m_general.m_style >= 0)
        copy.SetFlags(static_cast<std::uint32_t>(m_general.m_style) << 4, cDimLine::kStyleMask);
    if (m_general.m_units >= 0)
        copy.SetFlags(static_cast<std::uint32_t>(m_general.m_units), cDimLine::kUnitMask);
    if (m_general.m_endPoints != 2)
        copy.SetFlags(m_general.m_endPoints ? cDimLine::kFlagShowEndPoints : 0,
                      cDimLine::kFlagShowEndPoints);
    if (font.m_kind != 2 && font.m_faceValid) {
        const FontRecord own = copy.GetFont();
        FontRecord r = font.m_font;
        // These four have their own mixed marks and are written further down, so a new face must
        // not bring them along.
        r.lfHeight = own.lfHeight;
        r.lfWeight = own.lfWeight;
        r.lfItalic = own.lfItalic;
        r.lfUnderline = own.lfUnderline;
        copy.SetFont(r);
        copy.SetFlags(font.m_kind == 0 ? cDimLine::kFlagStroke : 0, cDimLine::kFlagStroke);
    }
    FontRecord r = copy.GetFont();
    if (font.m_hasSize)
        r.lfHeight = font.m_font.lfHeight;
    // The weight depends on the kind: bold or normal for kind 1, the pen for a stroke font (kind
    // 0). With mixed kinds it stays as it is.
    if (font.m_kind == 1 && font.m_bold != 2)
        r.lfWeight = font.m_bold ? 700 : 400;
    if (font.m_kind == 0 && font.m_hasPen)
        r.lfWeight = font.m_font.lfWeight;
    if (font.m_italic != 2)
        r.lfItalic = static_cast<std::uint8_t>(font.m_italic);
    if (font.m_underline != 2)
        r.lfUnderline = static_cast<std::uint8_t>(font.m_underline);
    copy.SetFont(r);
    // Comes last, as the bounds depend on the font just set.
    copy.RecalcBounds(nullptr);
}
