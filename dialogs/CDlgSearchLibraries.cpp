/*
 * Runs a library search inside the dialog's own event loop. Find Now turns the controls into a
 * path and option bits, starts m_search and then m_timer; each timeout advances the walk a little,
 * appends the new rows and returns to the event loop. The active m_timer is itself the searching
 * state, so whatever ends a search must stop it and call SetSearching(false), unless the dialog is
 * closing. Closing copies the selected rows to m_results.
 */
#include "dialogs/CDlgSearchLibraries.h"

#include "dialogs/BrowserPictures.h"
#include "dialogs/ui_CDlgSearchLibraries.h"
#include "model/Windows1252.h"
#include "platform/CUiServices.h"
#include "platform/MountedVolumes.h"

#include <QDir>
#include <QFileIconProvider>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowIndexRole = Qt::UserRole;

// One frame of the search animation: a magnifying glass circling over a page.
QPixmap AnimationFrame(int frame, const QPalette& palette)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.color(QPalette::WindowText), 1));
    p.setBrush(palette.color(QPalette::Base));
    p.drawRect(QRectF(6.5, 3.5, 17, 23));
    for (int line = 0; line < 5; ++line)
        p.drawLine(QPointF(9.5, 8.5 + 4 * line), QPointF(20.5, 8.5 + 4 * line));
    // The lens centre moves on a circle of radius 5 around (15, 15). Frame 0 puts it at (20, 15)
    // and frame 2 of 8, a quarter turn, at (15, 20), which is lower because y grows downwards.
    const double angle = 2 * M_PI * frame / CDlgSearchLibraries::kAnimationFrames;
    const QPointF lens(15 + 5 * std::cos(angle), 15 + 5 * std::sin(angle));
    p.setPen(QPen(palette.color(QPalette::Highlight).darker(130), 2.5));
    p.drawLine(lens + QPointF(4, 4), lens + QPointF(9, 9));
    p.setBrush(QColor(200, 230, 255, 160));
    p.drawEllipse(lens, 5.5, 5.5);
    return pixmap;
}

} // namespace

CDlgSearchLibraries::CDlgSearchLibraries(std::function<QString(const QString&)> expand,
                                         QWidget* pParent)
    : QDialog(pParent), m_expand(std::move(expand)),
      m_pUi(std::make_unique<Ui::CDlgSearchLibraries>())
{
    m_pUi->setupUi(this);
    // Resizable, the one dialog that is: its results list grows with it.
    setSizeGripEnabled(true);
    setMinimumSize(300, 250);
    m_pUi->searchStringEdit->setText(m_searchString);
    m_pUi->subDirectoriesCheck->setChecked(true);
    m_pUi->resultList->setColumnWidth(0, 120);
    m_pUi->resultList->setColumnWidth(1, 400);
    m_pUi->resultList->setColumnWidth(2, 250);
    m_pUi->resultList->sortByColumn(0, Qt::AscendingOrder);
    const struct {
        QCheckBox* pBox;
        std::uint32_t bit;
    } kinds[] = {{m_pUi->padsCheck, CLibrarySearch::kPads},
                 {m_pUi->footprintsCheck, CLibrarySearch::kFootprints},
                 {m_pUi->fragmentsCheck, CLibrarySearch::kFragments}};
    // This runs before a caller can change m_options, so the boxes are ticked from its default;
    // OnFindNow therefore masks them with m_options again.
    for (const auto& kind : kinds)
        kind.pBox->setChecked((m_options & kind.bit) != 0);
    FillLookIn();
    // With interval 0 the timer fires whenever the event loop has handled its pending events, so
    // the walk uses idle time and clicks still get through.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CDlgSearchLibraries::OnTimer);
    m_animationTimer.setInterval(kAnimationFrameMs);
    // The frame number wraps, so 7 is followed by 0.
    connect(&m_animationTimer, &QTimer::timeout, this,
            [this] { ShowAnimationFrame((m_frame + 1) % kAnimationFrames); });
    connect(m_pUi->findNowButton, &QPushButton::clicked, this, &CDlgSearchLibraries::OnFindNow);
    connect(m_pUi->stopSearchButton, &QPushButton::clicked, this, &CDlgSearchLibraries::OnStop);
    connect(m_pUi->closeButton, &QPushButton::clicked, this, &CDlgSearchLibraries::reject);
    connect(m_pUi->browseButton, &QPushButton::clicked, this, &CDlgSearchLibraries::OnBrowse);
    // The double click has already selected its row, so closing returns it as a result.
    connect(m_pUi->resultList, &QTreeWidget::itemDoubleClicked, this,
            [this] { CDlgSearchLibraries::reject(); });
    SetSearching(false);
}

CDlgSearchLibraries::~CDlgSearchLibraries() = default;

void CDlgSearchLibraries::FillLookIn()
{
    QComboBox* pCombo = m_pUi->lookInCombo;
    const QFileIconProvider icons;
    const QIcon folder = icons.icon(QFileIconProvider::Folder);
    const QIcon drive = icons.icon(QFileIconProvider::Drive);
    pCombo->addItem(folder, QStringLiteral("Standard Libraries"), kStandardLibraries);
    pCombo->addItem(folder, QStringLiteral("User Libraries"), kUserLibraries);
    // The file system and the mounted volumes stand where the drives would be.
    pCombo->addItem(drive, QDir::rootPath(), kVolume);
    for (const MountedVolume& volume : MountedVolumes())
        pCombo->addItem(drive, volume.rootPath, kVolume);
    for (const QString& location : CLibrarySearch::RecentLocations())
        pCombo->addItem(folder, location, kRecent);
    pCombo->setCurrentIndex(0);
}

QString CDlgSearchLibraries::GetLookInPath(bool& record) const
{
    const QComboBox* pCombo = m_pUi->lookInCombo;
    const int index = pCombo->currentIndex();
    const QString text = pCombo->currentText();
    record = false;
    // Typing into the combo can leave the old index current while the text differs. The entry
    // counts only when both agree; otherwise the text is taken as a typed path.
    if (index >= 0 && pCombo->itemText(index) == text) {
        switch (pCombo->itemData(index).toInt()) {
        case kStandardLibraries:
            return m_expand(QStringLiteral("$(StdLibDir)"));
        case kUserLibraries:
            return m_expand(QStringLiteral("$(UserLibDir)"));
        case kVolume:
            record = true;
            return text;
        // Recent locations carry no fixed meaning of their own and are resolved below like typed
        // text.
        default:
            break;
        }
    }
    // Here ResolveTypedPath receives record, so the choice to remember the path is no longer made
    // in this method.
    return CLibrarySearch::ResolveTypedPath(text, m_expand(QStringLiteral("$(StdLibDir)")),
                                            m_expand(QStringLiteral("$(UserLibDir)")), record);
}

void CDlgSearchLibraries::SetSearching(bool searching)
{
    for (QWidget* pWidget :
         {static_cast<QWidget*>(m_pUi->subDirectoriesCheck),
          static_cast<QWidget*>(m_pUi->searchStringEdit), static_cast<QWidget*>(m_pUi->lookInCombo),
          static_cast<QWidget*>(m_pUi->tabs), static_cast<QWidget*>(m_pUi->browseButton),
          static_cast<QWidget*>(m_pUi->findNowButton)})
        pWidget->setEnabled(!searching);
    // A kind that m_options leaves out stays disabled even when no search runs.
    m_pUi->padsCheck->setEnabled(!searching && (m_options & CLibrarySearch::kPads));
    m_pUi->footprintsCheck->setEnabled(!searching && (m_options & CLibrarySearch::kFootprints));
    m_pUi->fragmentsCheck->setEnabled(!searching && (m_options & CLibrarySearch::kFragments));
    m_pUi->stopSearchButton->setEnabled(searching);
    // The animation runs from its first frame for as long as the search does.
    m_pUi->searchAnimation->setVisible(searching);
    if (searching) {
        ShowAnimationFrame(0);
        m_animationTimer.start();
    } else {
        m_animationTimer.stop();
    }
}

void CDlgSearchLibraries::ShowAnimationFrame(int frame)
{
    m_frame = frame;
    m_pUi->searchAnimation->setPixmap(AnimationFrame(frame, palette()));
}

void CDlgSearchLibraries::OnFindNow()
{
    // The button is disabled during a search, so this branch serves a direct call, which then acts
    // as Stop.
    if (IsSearching()) {
        OnStop();
        return;
    }
    // Drops the kind bits but keeps the others, then adds back each kind that is both ticked and
    // allowed. If m_options allows pads and footprints and only pads is ticked, the only kind bit
    // passed on is kPads.
    std::uint32_t options = m_options & ~CLibrarySearch::kAllKinds;
    if (m_pUi->padsCheck->isChecked())
        options |= CLibrarySearch::kPads & m_options;
    if (m_pUi->footprintsCheck->isChecked())
        options |= CLibrarySearch::kFootprints & m_options;
    if (m_pUi->fragmentsCheck->isChecked())
        options |= CLibrarySearch::kFragments & m_options;
    m_searchString = m_pUi->searchStringEdit->text();
    m_pUi->resultList->clear();
    // Must be reset together with the list: AddRows starts at this count, and an old value would
    // skip the first rows of the new search.
    m_rowsShown = 0;
    bool record = false;
    const QString path = GetLookInPath(record);
    m_search.SetMatchFilter(m_matchFilter);
    QString error;
    // On failure the dialog stays idle with an empty list, and the path is not recorded as a
    // recent location.
    if (!m_search.Begin(path, m_searchString, options, m_pUi->subDirectoriesCheck->isChecked(),
                        &error)) {
        GetUiServices().MessageBox(error, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The combo is filled only at construction, so a path recorded here does not appear in it
    // while this dialog lives.
    if (record)
        CLibrarySearch::AddRecentLocation(path);
    SetSearching(true);
    // From here IsSearching() is true.
    m_timer.start();
}

void CDlgSearchLibraries::OnTimer()
{
    // Up to kStepsPerTurn entries, or one library, between two looks at the dialog's events.
    int result = CLibrarySearch::kGoOn;
    // Any result other than kGoOn ends the turn early.
    for (int i = 0; i < kStepsPerTurn && result == CLibrarySearch::kGoOn; ++i)
        result = m_search.Step();
    // Rows are added before the end of the search is tested, so those found in the last turn are
    // shown too.
    AddRows(m_rowsShown);
    m_pUi->statusLabel->setText(m_search.StatusText());
    if (!m_search.IsRunning()) {
        m_timer.stop();
        SetSearching(false);
    }
}

void CDlgSearchLibraries::AddRows(std::size_t from)
{
    const auto& rows = m_search.Rows();
    QTreeWidget* pList = m_pUi->resultList;
    // With sorting on, the list would reorder itself while each item is being filled; switching it
    // back on sorts once per batch.
    pList->setSortingEnabled(false);
    for (std::size_t i = from; i < rows.size(); ++i) {
        auto* pItem =
            new QTreeWidgetItem(pList, {DecodeWindows1252(rows[i].name),
                                        DecodeWindows1252(rows[i].description), rows[i].library});
        // Sorting moves the items, so a position in the list does not lead back to the search's
        // row; the index travels with the item instead.
        pItem->setData(0, kRowIndexRole, rows[i].index);
        pItem->setIcon(0, BrowserKindIcon(rows[i].image + kBrowserPad));
    }
    pList->setSortingEnabled(true);
    // The next call begins here: with 30 rows shown and 42 found, it adds rows 30 to 41.
    m_rowsShown = rows.size();
}

// Ends the walk between two timer turns and keeps the rows found so far, which can still be
// selected and returned. The count comes from the list itself.
void CDlgSearchLibraries::OnStop()
{
    m_search.Stop();
    m_timer.stop();
    SetSearching(false);
    m_pUi->statusLabel->setText(
        QStringLiteral("%1 matching item(s) found.").arg(m_pUi->resultList->topLevelItemCount()));
}

void CDlgSearchLibraries::OnBrowse()
{
    QString folder = GetUiServices().BrowseForFolderOrFile(
        QStringLiteral("Select Folder or Library"), m_pUi->lookInCombo->currentText());
    if (folder.isEmpty())
        return;
    // The order matters: index -1 empties the edit, so the folder is set afterwards. Without a
    // current entry, GetLookInPath treats it as typed text.
    m_pUi->lookInCombo->setCurrentIndex(-1);
    m_pUi->lookInCombo->setEditText(folder);
}

// The dialog's ordinary way to close, also taken by Escape. The exec() result is Rejected even
// when rows were chosen, so a caller has to look at m_results instead.
void CDlgSearchLibraries::reject()
{
    QList<QTreeWidgetItem*> selected;
    QTreeWidget* pList = m_pUi->resultList;
    // Walking the items from the top collects the selection in the order shown, which decides
    // which rows the limit keeps.
    for (int i = 0; i < pList->topLevelItemCount(); ++i)
        if (pList->topLevelItem(i)->isSelected())
            selected.push_back(pList->topLevelItem(i));
    // Refusing leaves the dialog open, the earlier results untouched and a running search going.
    if ((m_options & kSingleItem) && selected.size() > 1) {
        GetUiServices().MessageBox(QStringLiteral("Please select no more than one item."),
                                   MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    m_results.clear();
    // With 25 rows selected, the first 20 in list order are returned and the other 5 are left out
    // without a message.
    for (QTreeWidgetItem* pItem : selected.mid(0, kMaxResults))
        m_results.push_back({pItem->text(2), EncodeWindows1252(pItem->text(0)),
                             pItem->data(0, kRowIndexRole).toInt()});
    m_search.Stop();
    m_timer.stop();
    QDialog::reject();
}
