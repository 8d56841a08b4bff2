/*
 * Runs the Text Properties sheet for a text that does not exist yet. RunNewText fills the dialog
 * from the caller's values and the view's document and colours, then shows it through m_run. After
 * OK it applies the dialog to a temporary cText and reads the results back from that. On any other
 * result the caller's values stay as they were.
 */
#include "dialogs/CToolDialogs.h"

#include "dialogs/CDlgText.h"
#include "document/CTavopcbDoc.h"
#include "model/Windows1252.h"
#include "model/cText.h"
#include "view/CTavopcbView.h"

CToolDialogs::CToolDialogs() : m_run([](CPropertySheet& sheet) { return sheet.exec(); }) {}
CToolDialogs::~CToolDialogs() = default;

bool CToolDialogs::RunNewText(CTavopcbView& view, NewTextValues& values)
{
    const CTavopcbDoc* pDoc = view.GetDocument();
    const CPoint origin = pDoc ? pDoc->GetOrigin() : CPoint{};
    CDlgText dialog(QStringLiteral("Text Properties"), view.window());
    dialog.InitNew(values.layer, values.position.x, values.position.y, origin.x, origin.y,
                   values.angle, pDoc ? pDoc->GetEnabledLayers() : 0xFFFFFFFFu);
    COLORREF colours[CAppSettings::kColourCount];
    for (int i = 0; i < CAppSettings::kColourCount; ++i)
        colours[i] = view.GetColour(i);
    dialog.SetLayerColours(colours);
    dialog.GeneralPage().m_text = values.text;
    dialog.GeneralPage().m_mirrored = (values.flags & cText::kFlagMirrored) ? 1 : 0;
    dialog.GeneralPage().m_inverted = (values.flags & cText::kFlagInverted) ? 1 : 0;
    // The page's choice is the reverse of the flag: a set kFlagStroke gives 0, a clear one gives
    // 1.
    dialog.FontPage().FillFrom(values.font, (values.flags & cText::kFlagStroke) ? 0 : 1, false);
    dialog.FontPage().m_section = QString::fromLatin1(cText::kDefaultFontSection);
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    // The sheet's values through a scratch text, the way an edit applies them.
    cText text;
    // The incoming text, font, flags and layer go in first, so whatever Apply leaves alone comes
    // back unchanged.
    text.SetTextBytes(EncodeWindows1252(values.text));
    text.SetFont(values.font);
    text.SetFlags(values.flags & cText::kFontFlags, cText::kFontFlags);
    text.SetLayer(values.layer);
    dialog.Apply(text);
    values.text = text.DisplayText();
    values.font = text.GetFont();
    values.flags = text.GetFlags() & cText::kFontFlags;
    values.layer = text.GetLayer();
    values.position = CDlgText::Reference(text);
    values.angle = CDlgText::Rotation(text);
    return true;
}
