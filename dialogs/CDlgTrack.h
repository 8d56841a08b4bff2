#pragma once

#include "dialogs/CPageTrack.h"
#include "dialogs/CPropertySheet.h"

#include <cstdint>
#include <vector>

class cPoly;

// "Track Properties": the General page alone, over one or several tracks.
class CDlgTrack {
public:
    explicit CDlgTrack(const QString& caption = QStringLiteral("Track Properties"),
                       QWidget* pParent = nullptr);

    // One object: its layer, width and flag word, all shared.
    void InitValues(std::int32_t layer, std::int32_t width, std::int32_t flags);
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
