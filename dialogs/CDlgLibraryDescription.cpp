/*
 * Edits a library's description in a dialog and writes it back on OK. EditDescription loads the
 * text into m_description and runs the dialog; accept puts the edited text there, and
 * EditDescription passes it on to the library.
 */
#include "dialogs/CDlgLibraryDescription.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CDlgLibraryDescription.h"
#include "library/CLibraryFile.h"

CDlgLibraryDescription::CDlgLibraryDescription(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgLibraryDescription>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgLibraryDescription::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgLibraryDescription::reject);
}

CDlgLibraryDescription::~CDlgLibraryDescription() = default;

void CDlgLibraryDescription::InitDialog()
{
    CDataExchange dx(false);
    DDX_Text(dx, m_pUi->descriptionEdit, m_description);
    DDV_MaxChars(dx, m_pUi->descriptionEdit, m_description, kMaxDescription);
}

int CDlgLibraryDescription::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgLibraryDescription::accept()
{
    CDataExchange dx(true);
    // Read into a local first, so a text over kMaxDescription characters leaves m_description as
    // it was and the dialog open.
    QString text;
    DDX_Text(dx, m_pUi->descriptionEdit, text);
    DDV_MaxChars(dx, m_pUi->descriptionEdit, text, kMaxDescription);
    if (dx.Failed())
        return;
    m_description = text;
    QDialog::accept();
}

bool CDlgLibraryDescription::EditDescription(CLibraryFile& library,
                                             int (*run)(CDlgLibraryDescription&))
{
    CDlgLibraryDescription dlg;
    dlg.m_description = QString::fromLatin1(library.GetDescription());
    // A given run function takes the place of exec and so of its InitDialog call; it has to call
    // InitDialog itself for the field to show the description.
    const int result = run ? run(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return false;
    // An empty description is refused by the library, which stays readable.
    return library.SetDescription(dlg.m_description.toLatin1());
}
