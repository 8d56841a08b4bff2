#pragma once

#include "dialogs/CDlgPowerPlane.h"
#include "dialogs/CPropertySheet.h"

#include <vector>

class cPlane;

// "Power Plane Properties": the power plane page alone, for one plane or several.
class CDlgPlane {
public:
    explicit CDlgPlane(const QString& caption, QWidget* pParent = nullptr);

    // The page from the planes: the first plane's values, blank (or three-state) where
    // another plane differs; the net list holds the board's nets.
    void InitFromSelection(const std::vector<cPlane*>& planes, const QStringList& netNames,
                           std::int32_t units);
    // Whether the page's values would change the plane.
    bool Changes(const cPlane& plane) const;
    // Writes the given values into an edit copy; the lock flag goes.
    void Apply(cPlane& copy) const;
    bool UpdateNow() const { return m_page.m_updateNow != 0; }

    CPropertySheet& Sheet() { return m_sheet; }

private:
    CDlgPowerPlane m_page;
    CPropertySheet m_sheet;
};
