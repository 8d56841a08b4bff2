/*
 * Lists the drill sizes held in m_sizes, one row per entry at the same index, and turns what the
 * user types into new sizes. A click on a diameter or width cell opens the list's single edit over
 * it, and EndEditing puts the text back into the cell and marks it as edited in the row's item
 * data. That data also carries the row's unit code, so a unit change redraws just the cells that
 * were not typed into. Typed text is parsed in ValidateAll, which accept calls after closing any
 * open edit.
 */
#include "dialogs/CDlgTools.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/CEditListCtrl.h"
#include "dialogs/ui_CDlgTools.h"
#include "model/DisplayUnits.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"

#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

namespace {

// Units menu commands and the unit codes they choose.

QString UnitName(std::int32_t unit)
{
    // A unit code without a name is shown as mm.
    const QString name = DisplayUnitsName(unit);
    return name.isEmpty() ? DisplayUnitsName(kUnitsMM) : name;
}

// The factor 0.01 turns micrometres into the tenths of a millimetre that ToDisplayUnits takes: 800
// becomes 8, shown as 0.8 in mm.
QString FormatSize(std::int32_t micrometres, std::int32_t unit)
{
    return FormatFieldNumber(ToDisplayUnits(micrometres * 0.01, unit), FieldPrecision::Float);
}

} // namespace

CDlgTools::CDlgTools(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgTools>()), m_chooseUnit(&ChooseUnitFromMenu)
{
    m_pUi->setupUi(this);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgTools::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgTools::reject);
    connect(List(), &CEditListCtrl::CellClicked, this, &CDlgTools::OnCellClicked);
    connect(List(), &CEditListCtrl::EditFocusLost, this, &CDlgTools::EndEditing);
}

// Defined here, where Ui::CDlgTools is complete, because unique_ptr needs the full type to delete
// it.
CDlgTools::~CDlgTools() = default;

CEditListCtrl* CDlgTools::List() const
{
    return m_pUi->sizeList;
}

void CDlgTools::InitDialog()
{
    CEditListCtrl* pList = List();
    pList->clear();
    pList->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Diameter"),
                            QStringLiteral("Width"), QStringLiteral("Units"),
                            QStringLiteral("Count")});
    const int widths[] = {60, 80, 80, 80, 80};
    for (int c = 0; c < 5; ++c)
        pList->setColumnWidth(c, widths[c]);
    const std::int32_t unit = CurrentDisplayUnits();
    const auto& sizes = m_sizes.Sizes();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto* pItem = new QTreeWidgetItem(pList);
        pItem->setText(kColNumber, QString::number(i + 1));
        // No edit marks yet, so ShowRow fills both size cells.
        pItem->setData(kColNumber, Qt::UserRole, 0);
        pItem->setText(kColCount, QString::number(sizes[i].count));
        ShowRow(int(i), unit);
    }
    m_editRow = m_editColumn = -1;
}

void CDlgTools::ShowRow(int row, std::int32_t unit)
{
    QTreeWidgetItem* pItem = List()->topLevelItem(row);
    if (!pItem)
        return;
    const CHoleSizeList::Size& size = m_sizes.Sizes()[std::size_t(row)];
    // Everything above the unit bits survives a unit change: data 0x1000 with unit 1 becomes
    // 0x1001.
    const int edited = pItem->data(kColNumber, Qt::UserRole).toInt() & ~kUnitMask;
    pItem->setData(kColNumber, Qt::UserRole, (unit & kUnitMask) | edited);
    if (!(edited & kDiameterEdited))
        pItem->setText(kColDiameter, FormatSize(size.diameter, unit));
    // A blank width stands for one equal to the diameter; ValidateAll reads it the same way.
    if (!(edited & kWidthEdited))
        pItem->setText(kColWidth,
                       size.width == size.diameter ? QString() : FormatSize(size.width, unit));
    pItem->setText(kColUnits, UnitName(unit));
}

void CDlgTools::OnCellClicked(int row, int column)
{
    switch (column) {
    case kColDiameter:
    case kColWidth:
        EndEditing();
        StartEditing(row, column);
        break;
    case kColUnits: {
        // Ending the edit first marks the typed cell, so ShowRow does not overwrite it with the
        // stored size.
        EndEditing();
        const int unit = m_chooseUnit();
        if (unit >= 0)
            ShowRow(row, unit);
        break;
    }
    default:
        EndEditing();
        break;
    }
}

int CDlgTools::ChooseUnitFromMenu()
{
    QMenu menu;
    const std::pair<std::uint32_t, const char*> items[] = {
        {kIdUnitsMm, "mm"}, {kIdUnitsInches, "inches"}, {kIdUnitsMil, "mil"}};
    for (const auto& [id, text] : items)
        menu.addAction(QString::fromLatin1(text))->setData(id);
    const QAction* pChosen = menu.exec(QCursor::pos());
    if (!pChosen)
        return -1;
    switch (pChosen->data().toUInt()) {
    case kIdUnitsMil:
        return 1;
    case kIdUnitsInches:
        return 2;
    default:
        return 0;
    }
}

void CDlgTools::StartEditing(int row, int column)
{
    CEditListCtrl* pList = List();
    QTreeWidgetItem* pItem = pList->topLevelItem(row);
    if (!pItem)
        return;
    m_editRow = row;
    m_editColumn = column;
    // Scrolled before CellRect is asked, as the rectangle depends on the scroll position.
    pList->scrollToItem(pItem);
    QLineEdit* pEdit = pList->Edit();
    pEdit->setText(pItem->text(column));
    pEdit->setGeometry(pList->CellRect(row, column));
    pEdit->show();
    pEdit->setFocus(Qt::OtherFocusReason);
    pEdit->selectAll();
}

void CDlgTools::EndEditing()
{
    CEditListCtrl* pList = List();
    QLineEdit* pEdit = pList->Edit();
    const int row = m_editRow;
    const int column = m_editColumn;
    // Cleared before hiding, so that the nested call finds no row and returns without storing the
    // text twice.
    m_editRow = m_editColumn = -1;
    // Hidden first: hiding takes the focus away, which asks to end the editing again.
    pEdit->hide();
    pList->setFocus(Qt::OtherFocusReason);
    QTreeWidgetItem* pItem = row >= 0 ? pList->topLevelItem(row) : nullptr;
    // Unchanged text is not marked, so the size keeps its exact micrometres instead of being
    // parsed back from what is displayed.
    if (!pItem || pEdit->text() == pItem->text(column))
        return;
    pItem->setText(column, pEdit->text());
    const int itemData = pItem->data(kColNumber, Qt::UserRole).toInt();
    pItem->setData(kColNumber, Qt::UserRole,
                   itemData | (column == kColDiameter ? kDiameterEdited : kWidthEdited));
}

// Rows and sizes are matched by index. On failure the rows before the bad one already have their
// new sizes, which the next call works out again from the stored ones.
bool CDlgTools::ValidateAll()
{
    CEditListCtrl* pList = List();
    auto& sizes = m_sizes.Sizes();
    for (int row = 0; row < pList->topLevelItemCount() && row < int(sizes.size()); ++row) {
        QTreeWidgetItem* pItem = pList->topLevelItem(row);
        CHoleSizeList::Size& size = sizes[std::size_t(row)];
        size.newDiameter = size.diameter;
        size.newWidth = size.width;
        const int itemData = pItem->data(kColNumber, Qt::UserRole).toInt();
        const std::int32_t unit = itemData & kUnitMask;
        // False with the message and the cell put back into editing.
        const auto read = [&](int column, std::int32_t& out) {
            double value = 0.0;
            if (!ParseFieldNumber(pItem->text(column), value)) {
                GetUiServices().MessageBox(NotANumberMessage());
                // Opened after the message, since the edit closes as soon as it loses the focus.
                StartEditing(row, column);
                return false;
            }
            out = MicrometresFromDisplayUnits(value, unit);
            return true;
        };
        const auto inRange = [&](int column, std::int32_t value) {
            if (value >= kMinHole && value <= kMaxHole)
                return true;
            GetUiServices().MessageBox(
                QStringLiteral("Please enter a number between %1 and %2")
                    .arg(FormatFieldNumber(ToDisplayUnits(kMinHole, unit) * 0.01,
                                           FieldPrecision::Float),
                         FormatFieldNumber(ToDisplayUnits(kMaxHole, unit) * 0.01,
                                           FieldPrecision::Float)));
            StartEditing(row, column);
            return false;
        };
        const bool widthEmpty = pItem->text(kColWidth).isEmpty();
        if (itemData & kDiameterEdited) {
            if (!read(kColDiameter, size.newDiameter))
                return false;
            // An empty width follows the new diameter: 1 typed in mm over an 800 by 800 size gives
            // 1000 by 1000.
            if (widthEmpty)
                size.newWidth = size.newDiameter;
            if (!inRange(kColDiameter, size.newDiameter))
                return false;
        }
        // Handled after the diameter, because a cleared width takes newDiameter, which is by now
        // the typed or the old one.
        if (itemData & kWidthEdited) {
            if (widthEmpty) {
                size.newWidth = size.newDiameter;
            } else {
                if (!read(kColWidth, size.newWidth))
                    return false;
                if (!inRange(kColWidth, size.newWidth))
                    return false;
            }
        }
    }
    return true;
}

void CDlgTools::accept()
{
    // Text still in the open edit reaches its row only here.
    EndEditing();
    if (ValidateAll())
        QDialog::accept();
}
