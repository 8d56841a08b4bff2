/*
 * Binds menu commands to function keys through two linked lists. OnInitDialog fills both;
 * selecting a key then selects the command bound to it, and selecting a command writes its id into
 * m_keys at the selected key's slot. Rows carry their number under kSlotRole, which is a table
 * slot in the key list but a command id in the command list.
 */
#include "dialogs/CDlgKeys.h"

#include "dialogs/ui_CDlgKeys.h"

#include <QListWidget>

#include <algorithm>
#include <vector>

namespace {

// A menu text as a command name: no mnemonic marks, no key text after a tab. Menu texts are
// read into 127 characters.
QString CommandLabel(const char* text)
{
    // "&Open...\tCtrl+O" becomes "Open...". The cut to 127 comes first, so marks and key text
    // count towards it.
    QString label = QString::fromLatin1(text).left(127);
    label.remove(QLatin1Char('&'));
    const qsizetype tab = label.indexOf(QLatin1Char('\t'));
    if (tab > 0)
        label.truncate(tab);
    return label;
}

// The item's slot in the function-key table.
constexpr int kSlotRole = Qt::UserRole;

} // namespace

CDlgKeys::CDlgKeys(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Function Keys"), pParent),
      m_pUi(std::make_unique<Ui::CDlgKeys>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->keyList, &QListWidget::itemSelectionChanged, this, &CDlgKeys::OnKeySelected);
    connect(m_pUi->commandList, &QListWidget::itemSelectionChanged, this,
            &CDlgKeys::OnCommandSelected);
}

CDlgKeys::~CDlgKeys() = default;

void CDlgKeys::OnInitDialog()
{
    QListWidget* pCommands = m_pUi->commandList;
    QListWidget* pKeys = m_pUi->keyList;
    // Clearing the command list while a key is selected could otherwise run OnCommandSelected and
    // store 0 in that key's slot.
    const QSignalBlocker blockCommands(pCommands);
    const QSignalBlocker blockKeys(pKeys);
    pCommands->clear();
    pKeys->clear();
    // Carries id 0, so an unbound key finds this row by the same search as a bound one.
    auto* pNone = new QListWidgetItem(QStringLiteral("-- none --"), pCommands);
    pNone->setData(kSlotRole, 0);
    if (const MenuData* pMenu = FindMenu(kBoardMenu))
        AddMenuCommands(pMenu->entries);

    const auto addKey = [pKeys](const QString& text, int slot) {
        auto* pItem = new QListWidgetItem(text, pKeys);
        pItem->setData(kSlotRole, slot);
    };
    // F10 belongs to the menu bar, Ctrl+F4 and Ctrl+F6 to the child windows: they get no row.
    for (int key = 2; key <= 12; ++key)
        if (key != 10)
            addKey(QStringLiteral("F%1").arg(key), key - 2);
    // Plain keys take slots 0 to 10, Shift 11 to 21 and Ctrl 23 to 34. Skipped keys still use up
    // their number: Shift + F11 is 11 + 9 = 20.
    for (int key = 2; key <= 12; ++key)
        if (key != 10)
            addKey(QStringLiteral("Shift + F%1").arg(key), key + 9);
    for (int key = 1; key <= 12; ++key)
        if (key != 4 && key != 6 && key != 10)
            addKey(QStringLiteral("Ctrl + F%1").arg(key), key + 22);
    pKeys->clearSelection();
    pCommands->clearSelection();
    pKeys->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    pCommands->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void CDlgKeys::AddMenuCommands(std::span<const MenuEntry> entries)
{
    // The labels of the pop-ups above the entry, innermost last (each already holds its own
    // parents).
    std::vector<QString> parents;
    for (const MenuEntry& entry : entries) {
        // Drops the pop-ups deeper than this entry. After "File | Import | Netlist..." at depth 2,
        // an entry at depth 1 leaves only "File" as prefix. The min keeps resize from adding empty
        // labels.
        parents.resize(std::min<std::size_t>(parents.size(), std::size_t(entry.depth)));
        if (!entry.text)
            continue; // a separator
        QString label = CommandLabel(entry.text);
        if (!parents.empty())
            label = QStringLiteral("%1 | %2").arg(parents.back(), label);
        if (entry.id == 0) {
            parents.resize(std::size_t(entry.depth));
            parents.push_back(label);
            continue;
        }
        auto* pItem = new QListWidgetItem(label, m_pUi->commandList);
        pItem->setData(kSlotRole, entry.id);
    }
}

void CDlgKeys::OnKeySelected()
{
    QListWidget* pCommands = m_pUi->commandList;
    const QList<QListWidgetItem*> keys = m_pUi->keyList->selectedItems();
    if (keys.isEmpty()) {
        pCommands->clearSelection();
        return;
    }
    const std::int32_t id = m_keys[std::size_t(keys.front()->data(kSlotRole).toInt())];
    for (int i = 0; i < pCommands->count(); ++i) {
        if (pCommands->item(i)->data(kSlotRole).toLongLong() == id) {
            // This raises OnCommandSelected, which writes the same id back to the same slot, so
            // the binding does not change.
            pCommands->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            pCommands->scrollToItem(pCommands->item(i));
            return;
        }
    }
}

// With no key selected nothing is stored; with a key selected but no command, the key is unbound.
void CDlgKeys::OnCommandSelected()
{
    const QList<QListWidgetItem*> commands = m_pUi->commandList->selectedItems();
    const std::int32_t id =
        commands.isEmpty() ? 0 : std::int32_t(commands.front()->data(kSlotRole).toLongLong());
    const QList<QListWidgetItem*> keys = m_pUi->keyList->selectedItems();
    if (!keys.isEmpty())
        m_keys[std::size_t(keys.front()->data(kSlotRole).toInt())] = id;
}
