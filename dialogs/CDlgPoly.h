#pragma once

#include "dialogs/CPageTrack.h"
#include "dialogs/CPropertySheet.h"

#include <cstdint>
#include <vector>

class cPoly;

// "Polygon Properties": the General page alone, over one or several polygons.
class CDlgPoly {
public:
    explicit CDlgPoly(const QString& caption = QStringLiteral("Polygon Properties"),
                      QWidget* pParent = nullptr);

    // The first object's values; a differing width is blank, a differing layer chooses none, a
    // differing flag word is not written back.
    void InitFromSelection(const std::vector<cPoly*>& objects);
    // The object would change: a chosen layer, a given width or the shared flag word differs.
    bool Changes(const cPoly& object) const;
    // The page's values on an edit copy, the lock flag cleared.
    void Apply(cPoly& copy) const;

    CPropertySheet& Sheet() { return m_sheet; }
    CPageTrack& Page() { return m_page; }

private:
    CPageTrack m_page;
    CPropertySheet m_sheet;
};
