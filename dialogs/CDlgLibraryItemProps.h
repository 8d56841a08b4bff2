#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class CLibraryFile;
class cPCBObject;

namespace Ui {
class CDlgLibraryItemProps;
}

// "Library Item Properties": the name, description and type of a library item, proposed from
// the objects the item will hold. A name that clashes with an item of the target library is
// settled on OK: the dialog asks whether to replace it and, when the user agrees, tells the
// caller to replace (ReplacesExisting) instead of removing anything itself, so the old item
// stays until the new one is stored.
class CDlgLibraryItemProps : public QDialog {
    Q_OBJECT
public:
    // Flags.
    static constexpr int kKeepName = 2;     // do not propose a name
    static constexpr int kKeepProposal = 4; // keep type and description as given
    static constexpr int kReplaceSilently = 0x10;
    static constexpr int kNoClashCheck = 0x20;
    // Type choices; the stored item type is the choice + 4.
    static constexpr int kPad = 0;
    static constexpr int kFootprint = 1;
    static constexpr int kFragment = 2;
    static constexpr int kMaxName = 50;

    explicit CDlgLibraryItemProps(QWidget* pParent = nullptr);
    ~CDlgLibraryItemProps() override;

    int exec() override;
    void accept() override;

    // Fills the form from the fields and the proposal; exec does it too.
    void InitDialog();
    // True when OK was given over an existing item of the name that is to be replaced.
    bool ReplacesExisting() const { return m_replace; }

    Ui::CDlgLibraryItemProps& Form() { return *m_pUi; }

    QString m_name;
    QString m_description;
    int m_type = -1;
    std::vector<cPCBObject*> m_objects; // not owned
    int m_flags = 0;
    CLibraryFile* m_pTarget = nullptr; // open read-write

private:
    void ShowTypeIcon(int type);
    // Description and, unless kKeepName, name of the one footprint among the objects.
    void ProposeFromFootprint(const cPCBObject& footprint);

    std::unique_ptr<Ui::CDlgLibraryItemProps> m_pUi;
    bool m_replace = false;
};
