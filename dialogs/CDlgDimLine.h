#pragma once

#include "dialogs/CPageDimLine.h"
#include "dialogs/CPageFont.h"
#include "dialogs/CPropertySheet.h"

#include <vector>

class cDimLine;

// "Dimension Line Properties": General (style, unit, end points) and Font, whose default goes
// to the "DimlineFont" settings.
class CDlgDimLine {
public:
    explicit CDlgDimLine(const QString& caption, QWidget* pParent = nullptr);

    void InitFromSelection(const std::vector<cDimLine*>& lines);
    // Writes the pages' values into an edit copy; what they leave blank stays its own.
    void Apply(cDimLine& copy) const;

    CPropertySheet& Sheet() { return m_sheet; }

private:
    CPageDimLine m_general;
    CPageFont m_font;
    CPropertySheet m_sheet;
};
