#pragma once

#include "library/CLibrarySearch.h"
#include "library/LibrarySearchResult.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class CDlgSearchLibraries;
}

// "Search Libraries": finds pads, footprints and fragments by words of their names or
// descriptions under a folder, a pattern path or in one library. The walk runs in steps from
// a zero-interval timer, so the dialog stays responsive and Stop ends it at once; Close
// hands back the selected rows, at most 20.
class CDlgSearchLibraries : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxResults = 20;
    static constexpr int kStepsPerTurn = 100;
    // Options bits besides the walk's: Close refuses more than one selected row.
    static constexpr std::uint32_t kSingleItem = 64;
    // Look In entries the program adds itself (item data).
    static constexpr int kStandardLibraries = 8;
    static constexpr int kUserLibraries = 4;
    static constexpr int kVolume = 1;
    static constexpr int kRecent = 0;

    // expand turns "$(StdLibDir)" and "$(UserLibDir)" into folders.
    explicit CDlgSearchLibraries(std::function<QString(const QString&)> expand,
                                 QWidget* pParent = nullptr);
    ~CDlgSearchLibraries() override;

    Ui::CDlgSearchLibraries& Form() { return *m_pUi; }

    // The Look In path of the current entry or of the typed text.
    QString GetLookInPath(bool& record) const;
    void OnFindNow();
    void OnStop();
    // Close: the selected rows become the results.
    void reject() override;
    bool IsSearching() const { return m_timer.isActive(); }

    QString m_searchString = QStringLiteral("*");
    std::uint32_t m_options = CLibrarySearch::kAllKinds;
    std::vector<LibrarySearchResult> m_results;
    // The caller's own say over each matching item; none by default.
    CLibrarySearch::MatchFilter m_matchFilter;
    // Frames of the animation that plays while a search runs.
    static constexpr int kAnimationFrames = 8;
    static constexpr int kAnimationFrameMs = 100;

private:
    void FillLookIn();
    void SetSearching(bool searching);
    void OnTimer();
    void AddRows(std::size_t from);
    void OnBrowse();
    void ShowAnimationFrame(int frame);

    std::function<QString(const QString&)> m_expand;
    std::unique_ptr<Ui::CDlgSearchLibraries> m_pUi;
    CLibrarySearch m_search;
    std::size_t m_rowsShown = 0;
    QTimer m_timer;
    QTimer m_animationTimer;
    int m_frame = 0;
};
