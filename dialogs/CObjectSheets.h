#pragma once

#include "model/COLORREF.h"
#include "model/IObjectUi.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CPropertySheet;
class CTavopcbDoc;
class CTavopcbView;
class QWidget;
class cArc;
class cDimLine;
class cFootPrint;
class cPad;
class cPlane;
class cPoly;
class cRect;
class cText;

// The object property sheets, installed as the model's object UI. Opening follows one
// protocol for every kind: the view's selected, unlocked objects of the kind (or, when only
// locked ones are selected and the user agrees to unlock them, all of them) become the
// selection and fill the sheet; OK writes the given values into edit copies and records the
// change as one undo step; Cancel changes nothing.
class CObjectSheets : public IObjectUi {
public:
    // How a sheet is shown; QDialog::exec unless a test drives the sheet itself.
    using Runner = std::function<int(CPropertySheet&)>;

    CObjectSheets();
    ~CObjectSheets() override;

    bool EditProperties(cPCBObject& object, IBoardView* pView) override;

    void SetRunner(Runner runner) { m_run = std::move(runner); }

private:
    Runner m_run;

    // The track and polygon sheets: an edit transaction over the objects that change, their
    // ends detached and attached again at commit.
    bool EditTracks(CTavopcbDoc& doc, const std::vector<cPoly*>& objects, const QString& caption,
                    const QString& description, CTavopcbView* pView, const COLORREF* colours,
                    std::uint32_t layers, bool tracks);
    // The power plane sheet: an edit transaction over the planes that change; "Update Now"
    // then fills every plane of the selection again.
    bool EditPlanes(CTavopcbDoc& doc, const std::vector<cPlane*>& planes, QWidget* pParent);
    // The footprint sheet: an edit transaction over the footprints that change, with the
    // labels whose text follows, the labels shown and hidden, and the pads relinked to the
    // nets of a new identifier.
    bool EditFootprints(CTavopcbDoc& doc, const std::vector<cFootPrint*>& footprints,
                        CTavopcbView* pView);
    // The pad sheet: an edit transaction over the pads that change.
    bool EditPads(CTavopcbDoc& doc, const std::vector<cPad*>& pads, CTavopcbView* pView,
                  const COLORREF* colours);
    // The text, dimension line, arc and box sheets: edit copies of the objects that change
    // take their places in one undo step.
    bool EditTexts(CTavopcbDoc& doc, const std::vector<cText*>& texts, CTavopcbView* pView,
                   const COLORREF* colours);
    bool EditDimLines(CTavopcbDoc& doc, const std::vector<cDimLine*>& lines, QWidget* pParent);
    bool EditArcs(CTavopcbDoc& doc, const std::vector<cArc*>& arcs, CTavopcbView* pView,
                  const COLORREF* colours);
    bool EditBoxes(CTavopcbDoc& doc, const std::vector<cRect*>& boxes, CTavopcbView* pView,
                   const COLORREF* colours, bool bitmaps);
};
