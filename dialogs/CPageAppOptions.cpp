/*
 * Carries the program's option values between public members and the form through a single
 * UpdateData: the form is filled on opening and read back when the page is left, and a failed
 * exchange makes OnKillActive return false.
 */
#include "dialogs/CPageAppOptions.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CPageAppOptions.h"

CPageAppOptions::CPageAppOptions(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent),
      m_pUi(std::make_unique<Ui::CPageAppOptions>())
{
    m_pUi->setupUi(this);
}

CPageAppOptions::~CPageAppOptions() = default;

void CPageAppOptions::OnInitDialog()
{
    UpdateData(false);
}

bool CPageAppOptions::OnKillActive()
{
    return UpdateData(true);
}

bool CPageAppOptions::UpdateData(bool save)
{
    Ui::CPageAppOptions& ui = *m_pUi;
    CDataExchange dx(save);
    DDX_Check(dx, ui.reopenFilesCheck, m_reopenFiles);
    DDX_Check(dx, ui.zoomToFitCheck, m_zoomToFit);
    DDX_Check(dx, ui.placeOnPasteCheck, m_placeOnPaste);
    // The order of the list sets the stored number: first button 0, second 1.
    DDX_Radio(dx, {ui.zoomOutRadio, ui.zoomInRadio}, m_wheelDirection);
    DDX_Int(dx, ui.recentFilesEdit, m_recentFiles);
    DDV_MinMaxInt(dx, ui.recentFilesEdit, m_recentFiles, 0, kMaxRecentFiles);
    return !dx.Failed();
}
