/*
 * Connects the undo list's signals to a counting label and to the execution of the chosen
 * commands. Init must come before Fill, since it sets the view and the kind of list and clears the
 * old entries. Execute then hands the number of selected items to the view.
 */
#include "app/CUndoListDlg.h"

#include "app/CUndoListBox.h"
#include "ui_CUndoListDlg.h"
#include "view/CTavopcbView.h"

#include <QKeyEvent>

CUndoListDlg::CUndoListDlg(QWidget* pParent) : QWidget(pParent), m_ui(new Ui::CUndoListDlg)
{
    m_ui->setupUi(this);
    CUndoListBox* pList = m_ui->commandList;
    QObject::connect(pList, &CUndoListBox::CountChanged, this, [this](int n) { OnCount(n); });
    QObject::connect(pList, &CUndoListBox::SelectionDone, this, [this] { OnArmedExecute(); });
    QObject::connect(pList, &CUndoListBox::KeySelectionChanged, this, [this] { OnArmedExecute(); });
    QObject::connect(pList, &CUndoListBox::DoubleClicked, this, [this] { Execute(); });
    QObject::connect(pList, &CUndoListBox::ExecuteKey, this, [this] { Execute(); });
    QObject::connect(pList, &CUndoListBox::ArrowKey, this, [this] { m_armed = false; });
}

// Defined here, where the ui header makes Ui::CUndoListDlg complete, as the unique_ptr needs to
// delete it.
CUndoListDlg::~CUndoListDlg() = default;

CUndoListBox* CUndoListDlg::GetList() const
{
    return m_ui->commandList;
}

QString CUndoListDlg::GetLabelText() const
{
    return m_ui->countLabel->text();
}

void CUndoListDlg::Init(CTavopcbView* pView, bool undo)
{
    m_pView = pView;
    m_undo = undo;
    m_ui->countLabel->setText(undo ? QStringLiteral("Select commands to undo")
                                   : QStringLiteral("Select commands to redo"));
    m_ui->commandList->clear();
    m_ui->commandList->setFocus();
    m_ui->countLabel->show();
}

bool CUndoListDlg::Fill()
{
    if (!m_pView)
        return false;
    m_ui->commandList->addItems(m_pView->GetUndoList(m_undo));
    if (m_ui->commandList->count() > 0) {
        // This selection raises no CountChanged, so the label keeps its opening text until the
        // mouse is used.
        m_ui->commandList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        m_ui->commandList->scrollToTop();
    }
    return true;
}

void CUndoListDlg::OnCount(int count)
{
    if (count <= 0)
        m_ui->countLabel->setText(QStringLiteral("Cancel"));
    else
        m_ui->countLabel->setText(
            QString::asprintf(m_undo ? "Undo %d items" : "Redo %d items", count));
    m_ui->countLabel->repaint();
}

// An arrow key clears m_armed, so the selection change it causes only sets the flag again; with
// the flag set, a mouse release executes at once.
void CUndoListDlg::OnArmedExecute()
{
    if (m_armed)
        Execute();
    else
        m_armed = true;
}

void CUndoListDlg::Execute(bool endPopup)
{
    const int count = m_ui->commandList->SelectedCount();
    if (count > 0 && m_pView) {
        // After the drop-down's loop has ended, as one user action.
        QPointer<CTavopcbView> pView = m_pView;
        // The kind and count are copied, so a later Init cannot alter the queued call.
        const bool undo = m_undo;
        QMetaObject::invokeMethod(
            pView,
            [pView, undo, count] {
                if (pView)
                    pView->OnUndoRedoMany(undo, count);
            },
            Qt::QueuedConnection);
    }
    // Posted, so the list's signal handling finishes before the popup sees the key; Qt deletes the
    // event.
    if (endPopup && parentWidget())
        QCoreApplication::postEvent(
            parentWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}
