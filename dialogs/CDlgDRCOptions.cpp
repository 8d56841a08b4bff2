/*
 * Edits a working copy of the check mask, the rule values and the per-net overrides, with one
 * value edit shared by the rules. SaveCurrentRule moves the check boxes into m_enableMask and a
 * typed value into m_values or m_netEntries; ShowCurrentRule loads the edit again for
 * m_currentRule and m_currentNet. A handler that changes the rule, category or net has to save
 * first, then move the index, then show, or the value would go to the wrong place. m_busy keeps
 * selection changes made by the code from running those handlers. The nets are only read; OnOK
 * collects the changed records.
 */
#include "dialogs/CDlgDRCOptions.h"

#include "dialogs/CDlgSaveRuleSet.h"
#include "dialogs/CUnitFields.h"
#include "dialogs/DesignRuleTable.h"
#include "dialogs/ui_CDlgDRCOptions.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/cNet.h"
#include "platform/CNumber.h"
#include "platform/CUiServices.h"
#include "resources/RulePictures.h"

#include <QColor>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

// "Saved" holds the number of sets and "Set1", "Set2" and so on their names. A set's own data lies
// under "name.1", "name.2" and so on, with its mask under "name.Flags".
const QString kSection = QStringLiteral("DesignRules");
// Both roles have the same number but sit on different widgets: a rule list item carries its row
// in kDesignRuleTable, a net combo item its index in m_netEntries.
constexpr int kRowRole = Qt::UserRole;
constexpr int kNetRole = Qt::UserRole;

} // namespace

CDlgDRCOptions::CDlgDRCOptions(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Design Rules"), pParent),
      m_pUi(std::make_unique<Ui::CDlgDRCOptions>())
{
    m_pUi->setupUi(this);
}

CDlgDRCOptions::~CDlgDRCOptions() = default;

// The combo is sorted by name, so its row is no net index; the item data leads back to the entry.
// A row outside the combo, -1 included, gives null. The pointer holds until OnInitDialog rebuilds
// m_netEntries.
const NetRuleRecord* CDlgDRCOptions::NetRecord(int comboRow) const
{
    if (comboRow < 0 || comboRow >= m_pUi->netCombo->count())
        return nullptr;
    const int index = m_pUi->netCombo->itemData(comboRow, kNetRole).toInt();
    return &m_netEntries[static_cast<std::size_t>(index)].record;
}

void CDlgDRCOptions::OnInitDialog()
{
    m_busy = true;
    m_pFields = new CUnitFields(m_pUi->unitsCombo, CurrentDisplayUnits(), this);
    // m_value is the storage behind the edit: ShowCurrentRule sets it before it calls LoadField.
    m_pFields->AddLength(m_pUi->minimumEdit, &m_value, nullptr, FieldPrecision::Double);
    m_pFields->Load();

    // The nets with their overrides, sorted by name in the combo.
    m_netEntries.clear();
    // Entry i belongs to m_nets[i], and this order must stay, as the combo items refer to it. In a
    // record, -1 means that the net has no override of that kind.
    for (std::size_t i = 0; i < m_nets.size(); ++i) {
        NetEntry entry;
        entry.record.netIndex = static_cast<std::int32_t>(i);
        entry.record.viaSize = m_nets[i]->GetViaSize(-1);
        entry.record.viaHole = m_nets[i]->GetViaHole(-1);
        entry.record.conductorWidth = m_nets[i]->GetConductorWidth(-1);
        entry.record.clearance = m_nets[i]->GetClearance(-1);
        m_netEntries.push_back(entry);
    }
    QComboBox* pNets = m_pUi->netCombo;
    pNets->clear();
    // Indices are sorted, not the nets: with nets "VCC" and "GND" the order becomes {1, 0}, so
    // combo row 0 shows "GND" and carries 1. Equal names keep their order in m_nets.
    std::vector<int> order(m_nets.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_nets[static_cast<std::size_t>(a)]->m_name <
               m_nets[static_cast<std::size_t>(b)]->m_name;
    });
    for (int i : order)
        pNets->addItem(m_nets[static_cast<std::size_t>(i)]->m_name, i);
    pNets->setCurrentIndex(-1);
    UpdateNetColours();

    // Saved rule sets.
    CAppSettings& app = GetSettings();
    const std::int32_t saved = app.GetProfileInt(kSection, QStringLiteral("Saved"), 0);
    // Set numbers start at 1, and a number without a name is passed over.
    for (std::int32_t i = 1; i <= saved; ++i) {
        const QString name =
            app.GetProfileString(kSection, FormatCString("Set%d", static_cast<int>(i)), {});
        if (!name.isEmpty())
            m_pUi->ruleSetCombo->addItem(name);
    }
    m_pUi->ruleSetCombo->model()->sort(0);
    m_pUi->ruleSetCombo->setCurrentIndex(-1);

    auto* pMenu = new QMenu(m_pUi->defaultButton);
    const char* items[] = {"Restore Default Clearance", "Restore Default Conductor",
                           "Restore Default Via", "Restore Default Via Hole"};
    // These are the kinds NetField takes. They must stay in step with the positions in the menu,
    // because the aboutToShow handler works out the kind as i + 1.
    const int kinds[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        QAction* pAction = pMenu->addAction(QString::fromLatin1(items[i]));
        pAction->setObjectName(QStringLiteral("restoreDefault%1").arg(kinds[i]));
        connect(pAction, &QAction::triggered, this,
                [this, kind = kinds[i]] { RestoreDefault(kind); });
    }
    connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] {
        const NetEntry* pEntry = CurrentNetEntry();
        const QList<QAction*> actions = pMenu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            // The empty record only gives NetField something to point into when no net is chosen;
            // the action is disabled then. Otherwise an action is enabled only if the net
            // overrides that kind.
            NetRuleRecord record = pEntry ? pEntry->record : NetRuleRecord{};
            actions[i]->setEnabled(pEntry && *NetField(record, i + 1) != -1);
        }
    });
    m_pUi->defaultButton->setMenu(pMenu);
    m_pUi->defaultButton->setPopupMode(QToolButton::InstantPopup);

    m_pUi->categoryCombo->setCurrentIndex(0);
    m_currentCategory = 0;
    FillRules();
    m_busy = false;
    SelectRuleItem(0);
    // On the first run m_currentRule is still -1, so this stores no value and only reads back the
    // boxes FillRules has just set.
    if (SaveCurrentRule()) {
        m_currentRule = kDesignRuleCategories[0].first;
        ShowCurrentRule();
    }

    // Connected after the filling above, so that its index changes don't reach these handlers on
    // the first run.
    connect(m_pUi->categoryCombo, &QComboBox::currentIndexChanged, this,
            &CDlgDRCOptions::OnCategoryChanged);
    connect(m_pUi->ruleList, &QListWidget::currentRowChanged, this, [this] {
        if (m_busy)
            return;
        // On a refusal m_currentRule stays as it was, and ReselectShownRule has already moved the
        // selection back to it.
        if (!SaveCurrentRule())
            return;
        const QListWidgetItem* pItem = m_pUi->ruleList->currentItem();
        m_currentRule = pItem ? pItem->data(kRowRole).toInt() : -1;
        ShowCurrentRule();
    });
    connect(m_pUi->ruleList, &QListWidget::itemChanged, this, [this](QListWidgetItem* pItem) {
        if (m_busy)
            return;
        // Only checkable rules change the mask; the unavailable ones keep their grey box.
        if (!(pItem->flags() & Qt::ItemIsUserCheckable)) {
            // Without the blocker, putting the grey box back would raise itemChanged again from
            // inside its own handler.
            const QSignalBlocker block(m_pUi->ruleList);
            pItem->setCheckState(Qt::PartiallyChecked);
        }
    });
    connect(m_pUi->netCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_busy)
            return;
        if (!SaveCurrentRule())
            return;
        // Moved only after the save, as a typed value belongs to the net shown until now.
        m_currentNet = index;
        ShowCurrentRule();
    });
    connect(m_pUi->allCheck, &QCheckBox::clicked, this, [this](bool checked) {
        const QSignalBlocker block(m_pUi->ruleList);
        // Only the boxes change here; the next SaveCurrentRule reads them into the mask.
        for (int i = 0; i < m_pUi->ruleList->count(); ++i) {
            QListWidgetItem* pItem = m_pUi->ruleList->item(i);
            if (pItem->flags() & Qt::ItemIsUserCheckable)
                pItem->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    });
    // activated comes only from the user and also when the same set is picked again, so a set can
    // be recalled anew after edits, while adding or sorting items recalls nothing.
    connect(m_pUi->ruleSetCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            RecallRuleSet(m_pUi->ruleSetCombo->itemText(index));
    });
    connect(m_pUi->saveSetAsButton, &QPushButton::clicked, this, &CDlgDRCOptions::SaveRuleSetAs);
}

// Nets with at least one override are shown in blue. The empty QVariant takes the colour away
// again once the last override is gone.
void CDlgDRCOptions::UpdateNetColours()
{
    QComboBox* pNets = m_pUi->netCombo;
    for (int i = 0; i < pNets->count(); ++i) {
        const NetRuleRecord& r = *NetRecord(i);
        const bool any =
            r.clearance != -1 || r.conductorWidth != -1 || r.viaSize != -1 || r.viaHole != -1;
        pNets->setItemData(i, any ? QVariant(QColor(0, 0, 255)) : QVariant(), Qt::ForegroundRole);
    }
}

void CDlgDRCOptions::FillRules()
{
    // Clearing and filling would otherwise raise row and item changes while the list is half
    // built.
    const QSignalBlocker block(m_pUi->ruleList);
    m_pUi->ruleList->clear();
    const DesignRuleCategory& category =
        kDesignRuleCategories[std::clamp(m_currentCategory, 0, kDesignRuleCategoryCount - 1)];
    // Both ends of the category are included. List row and table row differ outside a category
    // that starts at 0: with first = 5, list row 2 is table row 7, hence the stored row.
    for (int row = category.first; row <= category.last; ++row) {
        const DesignRuleEntry& rule = kDesignRuleTable[row];
        auto* pItem = new QListWidgetItem(QString::fromLatin1(rule.Row().name), m_pUi->ruleList);
        pItem->setData(kRowRole, row);
        if (rule.Row().enableBit == 0) {
            pItem->setFlags((pItem->flags() & ~Qt::ItemIsUserCheckable));
            pItem->setCheckState(Qt::PartiallyChecked);
        } else {
            pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
            pItem->setCheckState((m_enableMask & rule.Row().enableBit) ? Qt::Checked
                                                                       : Qt::Unchecked);
        }
    }
}

// Moves the selection without running the row handler, so the caller has to set m_currentRule
// itself. The former m_busy is put back rather than cleared, which lets a caller that is already
// busy use it.
void CDlgDRCOptions::SelectRuleItem(int index)
{
    const bool busy = m_busy;
    m_busy = true;
    m_pUi->ruleList->setCurrentRow(index);
    m_busy = busy;
}

void CDlgDRCOptions::OnCategoryChanged()
{
    if (m_busy)
        return;
    // Must come before FillRules, since the boxes are read from the list, which still holds the
    // old category's rules.
    if (!SaveCurrentRule())
        return;
    m_currentCategory = m_pUi->categoryCombo->currentIndex();
    m_busy = true;
    FillRules();
    m_busy = false;
    SelectRuleItem(0);
    // The save above cleared the edit's modified mark and FillRules drew the boxes from the mask,
    // so this one finds nothing new to store.
    if (SaveCurrentRule()) {
        const QListWidgetItem* pItem = m_pUi->ruleList->item(0);
        m_currentRule = pItem ? pItem->data(kRowRole).toInt() : -1;
        ShowCurrentRule();
    }
}

// Kinds 1 to 4 are clearance, conductor width, via size and via hole. Any other number also ends
// at the via hole, so callers must rule out 0, which marks a rule that is not by net.
std::int32_t* CDlgDRCOptions::NetField(NetRuleRecord& record, int kind)
{
    switch (kind) {
    case 1:
        return &record.clearance;
    case 2:
        return &record.conductorWidth;
    case 3:
        return &record.viaSize;
    default:
        return &record.viaHole;
    }
}

// m_currentNet is a combo row, mapped to its entry as in NetRecord. Null means no net is chosen.
CDlgDRCOptions::NetEntry* CDlgDRCOptions::CurrentNetEntry()
{
    if (m_currentNet < 0 || m_currentNet >= m_pUi->netCombo->count())
        return nullptr;
    const int index = m_pUi->netCombo->itemData(m_currentNet, kNetRole).toInt();
    return &m_netEntries[static_cast<std::size_t>(index)];
}

// The value in force for the current net: its override or, without one, the board's rule. With a
// board clearance of 250, an override of -1 gives 250, while 0 is a real override and gives 0.
std::int32_t CDlgDRCOptions::NetRuleValue(int kind)
{
    if (NetEntry* pEntry = CurrentNetEntry()) {
        const std::int32_t v = *NetField(pEntry->record, kind);
        if (v >= 0)
            return v;
    }
    return m_values[BoardRuleOf(static_cast<NetRule>(std::clamp(kind, 1, 4))).valueIndex];
}

void CDlgDRCOptions::ReselectShownRule()
{
    // Back to the rule, its category and the net that were shown.
    const bool busy = m_busy;
    // Without this the handlers would save again, be refused again and come back here.
    m_busy = true;
    if (m_currentRule >= 0) {
        for (int c = 0; c < kDesignRuleCategoryCount; ++c)
            if (m_currentRule >= kDesignRuleCategories[c].first &&
                m_currentRule <= kDesignRuleCategories[c].last && c != m_currentCategory) {
                m_pUi->categoryCombo->setCurrentIndex(c);
                m_currentCategory = c;
                FillRules();
            }
        // A refused category change leaves the combo on the new category while m_currentCategory
        // still names the old one.
        if (m_pUi->categoryCombo->currentIndex() != m_currentCategory)
            m_pUi->categoryCombo->setCurrentIndex(m_currentCategory);
        for (int i = 0; i < m_pUi->ruleList->count(); ++i)
            if (m_pUi->ruleList->item(i)->data(kRowRole).toInt() == m_currentRule)
                m_pUi->ruleList->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    }
    m_pUi->netCombo->setCurrentIndex(m_currentNet);
    m_busy = busy;
    m_pUi->minimumEdit->setFocus();
    m_pUi->minimumEdit->selectAll();
}

// Returns false, with nothing stored, when the edit's value is refused; callers must then leave
// the rule, category and net alone. The limits 0 and 1000 apply to the number as shown, before its
// conversion to micrometres.
bool CDlgDRCOptions::SaveCurrentRule()
{
    CDataExchange dx(true);
    double shown = 0.0;
    DDX_Double(dx, m_pUi->minimumEdit, shown);
    DDV_MinMaxDouble(dx, m_pUi->minimumEdit, shown, 0.0, 1000.0);
    if (dx.Failed()) {
        ReselectShownRule();
        // A press on the list selects its item after the change signal that got here: the
        // rule shown is selected again once the press is done.
        QTimer::singleShot(0, this, &CDlgDRCOptions::ReselectShownRule);
        return false;
    }
    for (int i = 0; i < m_pUi->ruleList->count(); ++i) {
        const QListWidgetItem* pItem = m_pUi->ruleList->item(i);
        const DesignRuleRow& rule = kDesignRuleTable[pItem->data(kRowRole).toInt()].Row();
        if (rule.enableBit == 0)
            continue;
        // Only the bits of the listed rules are rewritten, so other categories keep theirs: mask
        // 0xF with the rule of bit 0x2 unchecked becomes 0xD.
        m_enableMask &= ~rule.enableBit;
        if (pItem->checkState() == Qt::Checked)
            m_enableMask |= rule.enableBit;
    }
    // Only a value the user typed is stored. Otherwise merely viewing a rule could round its value
    // through the shown text, and would turn a board value shown for a net into an override of
    // that net.
    if (m_currentRule >= 0 && m_pUi->minimumEdit->isModified()) {
        const DesignRuleEntry& rule = kDesignRuleTable[m_currentRule];
        if (rule.Row().HasValue()) {
            const std::int32_t v = CUnitFields::Stored(shown, m_pFields->Units());
            if (rule.ByNetKind() != 0) {
                if (NetEntry* pEntry = CurrentNetEntry()) {
                    *NetField(pEntry->record, rule.ByNetKind()) = v;
                    pEntry->changed = true;
                    UpdateNetColours();
                }
            } else {
                m_values[rule.Row().valueIndex] = v;
            }
            m_value = v;
        }
        m_pUi->minimumEdit->setModified(false);
    }
    return true;
}

void CDlgDRCOptions::ShowRulePicture(const DesignRuleEntry& rule)
{
    // The rule's illustration, centred, or else its help text.
    const QImage picture = rule.pictureId ? RulePicture(std::uint32_t(rule.pictureId)) : QImage();
    // Null for a rule without a picture and also when the picture can't be had. Setting a pixmap
    // or a text on the label replaces the other.
    if (!picture.isNull()) {
        m_pUi->picture->setAlignment(Qt::AlignCenter);
        m_pUi->picture->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    m_pUi->picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pUi->picture->setText(QString::fromLatin1(DesignRuleHelpText(rule.helpId)));
}

// Loads the stored value over whatever is in the edit, so typed text that wasn't saved is lost.
// With m_currentRule at -1 the controls are only disabled.
void CDlgDRCOptions::ShowCurrentRule()
{
    const QList<QWidget*> valueControls{m_pUi->minimumEdit, m_pUi->minimumLabel, m_pUi->unitsCombo,
                                        m_pUi->unitsLabel};
    if (m_currentRule < 0) {
        for (QWidget* p : valueControls)
            p->setEnabled(false);
        m_pUi->netCombo->setEnabled(false);
        m_pUi->netLabel->setEnabled(false);
        m_pUi->defaultButton->setEnabled(false);
        return;
    }
    const DesignRuleEntry& rule = kDesignRuleTable[m_currentRule];
    ShowRulePicture(rule);
    m_pUi->minimumEdit->setModified(false);
    bool valueEnabled = rule.Row().HasValue();
    bool defaultEnabled = false;
    const bool byNet = rule.ByNetKind() != 0;
    if (byNet) {
        m_currentNet = m_pUi->netCombo->currentIndex();
        if (const NetEntry* pEntry = CurrentNetEntry()) {
            const NetRuleRecord& r = pEntry->record;
            // Any of the four overrides enables the button, not just the one shown, as its menu
            // can restore each of them.
            defaultEnabled =
                r.clearance != -1 || r.conductorWidth != -1 || r.viaSize != -1 || r.viaHole != -1;
            m_value = NetRuleValue(rule.ByNetKind());
        } else {
            // A by-net rule has no value to edit until a net is chosen.
            valueEnabled = false;
        }
    } else if (rule.Row().HasValue()) {
        m_value = m_values[rule.Row().valueIndex];
    }
    m_pFields->LoadField(m_pUi->minimumEdit);
    m_pUi->defaultButton->setEnabled(defaultEnabled);
    for (QWidget* p : valueControls)
        p->setEnabled(valueEnabled);
    m_pUi->netCombo->setEnabled(byNet);
    m_pUi->netLabel->setEnabled(byNet);
}

// With -1 stored, ShowCurrentRule falls back to the board's value through NetRuleValue. The entry
// is marked changed so that OnOK also reports an override that was removed.
void CDlgDRCOptions::RestoreDefault(int kind)
{
    NetEntry* pEntry = CurrentNetEntry();
    if (!pEntry)
        return;
    *NetField(pEntry->record, kind) = -1;
    pEntry->changed = true;
    UpdateNetColours();
    ShowCurrentRule();
}

// Replaces the board values and the mask; the per-net overrides stay. A value absent from the
// settings becomes 0.
void CDlgDRCOptions::RecallRuleSet(const QString& name)
{
    if (!SaveCurrentRule())
        return;
    CAppSettings& app = GetSettings();
    for (int i = 1; i <= DesignRuleValues::kRuleCount; ++i)
        m_values[i - 1] = app.GetProfileInt(kSection, name + FormatCString(".%d", i), 0);
    m_enableMask =
        static_cast<std::uint32_t>(app.GetProfileInt(kSection, name + QStringLiteral(".Flags"), 0));
    m_busy = true;
    // Only the listed category needs its boxes set here; FillRules draws the others from the mask
    // when they are opened.
    for (int i = 0; i < m_pUi->ruleList->count(); ++i) {
        QListWidgetItem* pItem = m_pUi->ruleList->item(i);
        const DesignRuleRow& rule = kDesignRuleTable[pItem->data(kRowRole).toInt()].Row();
        if (rule.enableBit != 0)
            pItem->setCheckState((m_enableMask & rule.enableBit) ? Qt::Checked : Qt::Unchecked);
    }
    m_busy = false;
    ShowCurrentRule();
}

// Stores the board values and the mask, not the per-net overrides. Names are compared with case,
// and answering No leaves the settings untouched.
void CDlgDRCOptions::SaveRuleSetAs()
{
    if (!SaveCurrentRule())
        return;
    CDlgSaveRuleSet dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.m_name;
    CAppSettings& app = GetSettings();
    const std::int32_t saved = app.GetProfileInt(kSection, QStringLiteral("Saved"), 0);
    bool found = false;
    for (std::int32_t i = 1; i <= saved && !found; ++i) {
        if (app.GetProfileString(kSection, FormatCString("Set%d", static_cast<int>(i)), {}) ==
            name) {
            if (GetUiServices().MessageBox(
                    QStringLiteral("Replace exisiting rule set with the same name?"),
                    MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
                return;
            found = true;
        }
    }
    // A new name takes the next number: with 2 sets saved, "Saved" becomes 3 and the name goes to
    // "Set3". A replaced set keeps its number.
    if (!found) {
        app.WriteProfileInt(kSection, QStringLiteral("Saved"), saved + 1);
        app.WriteProfileString(kSection, FormatCString("Set%d", static_cast<int>(saved + 1)), name);
        m_pUi->ruleSetCombo->addItem(name);
        m_pUi->ruleSetCombo->model()->sort(0);
    }
    for (int i = 1; i <= DesignRuleValues::kRuleCount; ++i)
        app.WriteProfileInt(kSection, name + FormatCString(".%d", i), m_values[i - 1]);
    // The cast keeps all 32 bits: a mask of 0xFFFFFFFF is written as -1, and RecallRuleSet casts
    // it back.
    app.WriteProfileInt(kSection, name + QStringLiteral(".Flags"),
                        static_cast<std::int32_t>(m_enableMask));
}

// False keeps the page active while its value is refused.
bool CDlgDRCOptions::OnKillActive()
{
    return SaveCurrentRule();
}

void CDlgDRCOptions::OnOK()
{
    if (!SaveCurrentRule())
        return;
    // Rebuilt on each call. The changed marks stay set, so a second call lists the same nets
    // again, each with its whole record.
    m_changedNets.clear();
    for (const NetEntry& entry : m_netEntries)
        if (entry.changed)
            m_changedNets.push_back(entry.record);
}
