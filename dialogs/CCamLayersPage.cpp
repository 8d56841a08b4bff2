/*
 * Runs a list with one row per output file, backed by the table m_entries. Each row carries its
 * entry index in the user data of column 0, so layers can be left out of the list while the
 * handlers still reach the right entry. A click changes the entry first, then the row is redrawn
 * from it and the all-layers box recomputed. One line edit, laid over the clicked name cell,
 * serves all name edits; toggling, scrolling or leaving the page closes it and stores its text.
 * The folder reaches m_folder only once OnKillActive has accepted both it and the names.
 */
#include "dialogs/CCamLayersPage.h"

#include "dialogs/CheckImage.h"
#include "dialogs/ui_CCamLayersPage.h"
#include "model/LayerTable.h"
#include "platform/CUiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kTypeColumn = 3;
// Pixels: Layer, Export, File Name, File Type.
constexpr int kColumnWidths[] = {125, 50, 90, 90};

// The Export cell shows its picture centred.
class CentredImageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, so the changes have to follow it. The
        // Export cell has no text; with the picture on top it gets the cell's full width to be
        // centred in.
        QStyledItemDelegate::initStyleOption(pOption, index);
        if (index.column() == CCamLayersPage::kExportColumn) {
            pOption->decorationAlignment = Qt::AlignCenter;
            pOption->decorationPosition = QStyleOptionViewItem::Top;
        }
    }
};

QString TypeText(const CCamFileEntry& entry)
{
    switch (entry.Type()) {
    case CCamFileEntry::kGerber:
        return QStringLiteral("Gerber RS274X");
    case CCamFileEntry::kExcellon:
        return QStringLiteral("Excellon");
    case CCamFileEntry::kReport:
        return QStringLiteral("Report");
    default:
        return QString();
    }
}

} // namespace

CCamLayersPage::CCamLayersPage(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Layers"), pParent),
      m_pUi(std::make_unique<Ui::CCamLayersPage>())
{
    m_pUi->setupUi(this);
}

CCamLayersPage::~CCamLayersPage() = default;

// Turns a row into an index of m_entries, or -1 when there is no such row. The two numbers differ:
// if the mask leaves out layer 2, the row after layer 1 holds entry 3.
int CCamLayersPage::EntryOf(int row) const
{
    const QTreeWidgetItem* pItem = m_pUi->fileList->topLevelItem(row);
    return pItem ? pItem->data(0, Qt::UserRole).toInt() : -1;
}

// m_layerMask, m_entries and m_folder must be set before this runs, because the rows and the
// folder text are built from them here. The signals are connected last, when the list and the name
// edit are complete.
void CCamLayersPage::OnInitDialog()
{
    CNotifyListCtrl* pList = m_pUi->fileList;
    m_images[0] = CheckImage(pList, 0);
    m_images[1] = CheckImage(pList, 1);
    pList->setColumnCount(4);
    pList->setHeaderLabels({QStringLiteral("Layer"), QStringLiteral("Export"),
                            QStringLiteral("File Name"), QStringLiteral("File Type")});
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        pList->header()->resizeSection(column, kColumnWidths[column]);
    pList->headerItem()->setTextAlignment(kExportColumn, Qt::AlignCenter);
    // The type column takes the rest of the width, so "Gerber RS274X" is never cut.
    pList->header()->setStretchLastSection(true);
    pList->setRootIsDecorated(false);
    // A view does not own its delegate; the list is passed as its parent so that it is deleted
    // with the list.
    pList->setItemDelegate(new CentredImageDelegate(pList));

    // An item constructed with the list as its parent appends itself and belongs to the list, so
    // the order of these calls is the order of the rows.
    const auto addRow = [&](const QString& label, int entry) {
        auto* pItem = new QTreeWidgetItem(pList);
        pItem->setText(0, label);
        pItem->setData(0, Qt::UserRole, entry);
    };
    addRow(QStringLiteral("Plated Holes"), CCamExport::kPlatedEntry);
    addRow(QStringLiteral("Unplated Holes"), CCamExport::kUnplatedEntry);
    // Bit n of the mask admits layer n, and bit 0 is not looked at: a mask of 0x6 lists layers 1
    // and 2. An '&' in a layer name is removed because a list cell would show it as it is.
    for (int layer = 1; layer <= 31; ++layer)
        if (m_layerMask & (1u << layer))
            addRow(GetLayerName(layer).remove(QLatin1Char('&')), layer);
    addRow(QStringLiteral("Report File"), CCamExport::kReportEntry);
    // The cells need their texts before the column widths are measured below.
    for (int row = 0; row < pList->topLevelItemCount(); ++row)
        ShowRow(row);
    // The fixed widths are the least the layer and type columns get: in the program's font
    // "Bottom Solder Mask" and "Gerber RS274X" may need more. The list is as wide as its
    // columns and a scroll bar, so the sheet opens with every layer and type whole.
    int width = 2 * pList->frameWidth() + pList->verticalScrollBar()->sizeHint().width();
    // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView, hence the call
    // through the base class.
    const QAbstractItemView* pView = pList;
    QHeaderView* pHeader = pList->header();
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        int fits = kColumnWidths[column];
        // If the widest type text needs 110 pixels, its column counts as 110 instead of 90. Long
        // file names do not widen their column.
        if (column == 0 || column == kTypeColumn)
            fits = std::max(
                {fits, pView->sizeHintForColumn(column), pHeader->sectionSizeHint(column)});
        pHeader->resizeSection(column, fits);
        width += fits;
    }
    pList->setMinimumWidth(width);

    // As a child of the viewport, the edit can take a cell's rectangle as its geometry without
    // conversion.
    m_pNameEdit = new QLineEdit(pList->viewport());
    m_pNameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_pNameEdit->setFrame(false);
    m_pNameEdit->setTextMargins(7, 0, 1, 0);
    m_pNameEdit->hide();
    m_pNameEdit->installEventFilter(this);

    m_pUi->folderEdit->setText(QDir::toNativeSeparators(m_folder));
    RecalcAllLayers();
    connect(pList, &CNotifyListCtrl::ListClick, this, &CCamLayersPage::OnListItemClick);
    // The edit is placed once and does not follow its row, so scrolling ends the edit and keeps
    // the text.
    connect(pList, &CNotifyListCtrl::ListScroll, this, [this] { EndNameEdit(true); });
    // clicked comes from the user alone; the setCheckState call in RecalcAllLayers does not emit
    // it and so cannot start OnAllLayers.
    connect(m_pUi->allLayersCheck, &QCheckBox::clicked, this, &CCamLayersPage::OnAllLayers);
    connect(m_pUi->browseButton, &QPushButton::clicked, this, &CCamLayersPage::OnBrowse);
}

void CCamLayersPage::ShowRow(int row)
{
    QTreeWidgetItem* pItem = m_pUi->fileList->topLevelItem(row);
    const int entry = EntryOf(row);
    if (!pItem || entry < 0 || entry >= CCamExport::kEntryCount)
        return;
    const CCamFileEntry& e = m_entries[std::size_t(entry)];
    pItem->setIcon(kExportColumn, m_images[e.IsExported() ? 1 : 0]);
    pItem->setText(kNameColumn, e.name);
    pItem->setText(kTypeColumn, TypeText(e));
}

// Only listed rows are counted, so an entry whose layer is masked out has no influence. With 5
// rows, 5 exported give 1, none gives 0 and 3 give 2.
void CCamLayersPage::RecalcAllLayers()
{
    int exported = 0;
    const int rows = m_pUi->fileList->topLevelItemCount();
    for (int row = 0; row < rows; ++row)
        exported += m_entries[std::size_t(EntryOf(row))].IsExported() ? 1 : 0;
    m_allLayers = exported == rows ? 1 : exported == 0 ? 0 : 2;
    m_pUi->allLayersCheck->setCheckState(m_allLayers == 1   ? Qt::Checked
                                         : m_allLayers == 0 ? Qt::Unchecked
                                                            : Qt::PartiallyChecked);
}

void CCamLayersPage::OnListItemClick(int row, int column)
{
    const int entry = EntryOf(row);
    if (entry < 0)
        return;
    CCamFileEntry& e = m_entries[std::size_t(entry)];
    if (column == kExportColumn) {
        EndNameEdit(true);
        e.SetExported(!e.IsExported());
        ShowRow(row);
        RecalcAllLayers();
    } else if (column == kNameColumn) {
        // An edit still open on another name is stored first, since m_editEntry and the text are
        // about to be replaced.
        EndNameEdit(true);
        CNotifyListCtrl* pList = m_pUi->fileList;
        const QRect rowRect = pList->visualItemRect(pList->topLevelItem(row));
        // The row rectangle gives only the top and height; the left edge and width come from the
        // header, which knows where the column is now.
        const QRect cell(pList->header()->sectionViewportPosition(kNameColumn), rowRect.top(),
                         pList->header()->sectionSize(kNameColumn), rowRect.height());
        m_pNameEdit->setGeometry(cell);
        m_pNameEdit->setText(e.name);
        m_pNameEdit->selectAll();
        m_pNameEdit->raise();
        m_pNameEdit->show();
        m_pNameEdit->setFocus();
        m_editing = true;
        m_editEntry = entry;
    }
}

// Does nothing when no edit is open, so callers need not check first.
void CCamLayersPage::EndNameEdit(bool store)
{
    if (!m_editing)
        return;
    // Cleared before the edit is hidden: hiding a focused widget sends it a FocusOut, which comes
    // back here through eventFilter and must find no edit in progress.
    m_editing = false;
    if (store && m_editEntry >= 0) {
        m_entries[std::size_t(m_editEntry)].name = m_pNameEdit->text();
        for (int row = 0; row < m_pUi->fileList->topLevelItemCount(); ++row)
            if (EntryOf(row) == m_editEntry)
                ShowRow(row);
    }
    m_editEntry = -1;
    m_pNameEdit->hide();
}

bool CCamLayersPage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pNameEdit && m_editing) {
        if (pEvent->type() == QEvent::KeyPress) {
            // The keys of a name being edited stay with the edit: Enter and Escape end the
            // edit rather than the sheet.
            const int key = static_cast<QKeyEvent*>(pEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                EndNameEdit(true);
                return true;
            }
            if (key == Qt::Key_Escape) {
                EndNameEdit(false);
                return true;
            }
        } else if (pEvent->type() == QEvent::FocusOut) {
            // Losing the focus keeps the text. Unlike the keys above, the event is passed on, so
            // the line edit still handles it.
            EndNameEdit(true);
        }
    }
    return CPropertyPage::eventFilter(pWatched, pEvent);
}

void CCamLayersPage::OnAllLayers()
{
    EndNameEdit(true);
    // Decided from m_allLayers because the click has already altered the box. None or some
    // exported turns everything on; only all exported turns everything off. The loop covers the
    // whole table, unlisted layers included.
    const bool on = m_allLayers != 1;
    for (CCamFileEntry& e : m_entries)
        e.SetExported(on);
    for (int row = 0; row < m_pUi->fileList->topLevelItemCount(); ++row)
        ShowRow(row);
    RecalcAllLayers();
}

void CCamLayersPage::OnBrowse()
{
    QString folder = QDir::fromNativeSeparators(m_pUi->folderEdit->text().trimmed());
    // Turns "/out//" into "/out"; the size test keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (GetUiServices().ChooseFolder(QStringLiteral("Select Folder"), folder))
        m_pUi->folderEdit->setText(QDir::toNativeSeparators(folder));
}

// False keeps the user on the page. The folder is checked before the names, so a folder created
// here remains even if a name is then refused.
bool CCamLayersPage::OnKillActive()
{
    EndNameEdit(true);
    CUiServices& ui = GetUiServices();
    const QString folder = QDir::fromNativeSeparators(m_pUi->folderEdit->text().trimmed());
    const auto refuse = [&](const QString& text, MsgIcon icon) {
        ui.MessageBox(text, MsgButtons::Ok, icon);
        m_pUi->folderEdit->setFocus();
        m_pUi->folderEdit->selectAll();
        return false;
    };
    if (folder.isEmpty())
        return refuse(
            QStringLiteral("Please enter the folder, or click Browse to browse for the folder"),
            MsgIcon::Warning);
    if (!QFileInfo(folder).isDir()) {
        const QString question =
            QStringLiteral("The folder, \"%1\", does not exist.\nDo you want to create it?")
                .arg(QDir::toNativeSeparators(folder));
        if (ui.MessageBox(question, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) {
            m_pUi->folderEdit->setFocus();
            return false;
        }
        // mkpath also creates missing parent folders. If the path names an existing file, the
        // question above appears too, and mkpath then fails.
        if (!QDir().mkpath(folder))
            return refuse(QStringLiteral("Error : Could not create the specified folder"),
                          MsgIcon::Warning);
    }
    // Names typed into the list name files in this folder and nothing else.
    const QString problem = CCamExport::CheckEntries(m_entries);
    if (!problem.isEmpty()) {
        ui.MessageBox(problem, MsgButtons::Ok, MsgIcon::Warning);
        m_pUi->fileList->setFocus();
        return false;
    }
    m_folder = folder;
    return true;
}
