#pragma once

#include "dialogs/CPropertyPage.h"
#include "interchange/CCamExport.h"

#include <QIcon>

#include <cstdint>
#include <memory>

class QLineEdit;

namespace Ui {
class CCamLayersPage;
}

// "Layers" of Export CAM Files: the output folder and, for each file the run can write (the
// two drill files, a Gerber file per listed layer, the report), whether it is written and its
// name. A click on a row's Export cell toggles it; a click on its File Name cell edits the
// name in place.
class CCamLayersPage : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kExportColumn = 1;
    static constexpr int kNameColumn = 2;

    explicit CCamLayersPage(QWidget* pParent = nullptr);
    ~CCamLayersPage() override;

    void OnInitDialog() override;
    // Checks the folder (offering to create a missing one) and the names.
    bool OnKillActive() override;

    Ui::CCamLayersPage& Form() { return *m_pUi; }
    QLineEdit* NameEdit() const { return m_pNameEdit; }
    void OnListItemClick(int row, int column);
    void OnAllLayers();
    void OnBrowse();
    // Ends an edit of a name; store keeps the text.
    void EndNameEdit(bool store);

    QString m_folder;
    int m_allLayers = 0; // 0 none, 1 all, 2 some
    std::uint32_t m_layerMask = 0xFFFFFFFF;
    CCamExport::Entries m_entries = CCamExport::DefaultEntries(QStringLiteral("File"));

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    int EntryOf(int row) const;
    void ShowRow(int row);
    void RecalcAllLayers();

    std::unique_ptr<Ui::CCamLayersPage> m_pUi;
    QLineEdit* m_pNameEdit = nullptr;
    bool m_editing = false;
    int m_editEntry = -1;
    QIcon m_images[2]; // not exported, exported
};
