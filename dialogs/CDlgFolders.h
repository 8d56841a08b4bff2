#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class CDlgFolders;
}

// "Folders": the standard and the user library folders behind "$(StdLibDir)" and
// "$(UserLibDir)", stored in the settings section "Directories" as stdlib and userlib.
class CDlgFolders : public QDialog {
    Q_OBJECT
public:
    // What the dialog needs of the application: the folders' current values and the library
    // pane's folder tree, rebuilt after a change.
    class IHost {
    public:
        virtual ~IHost() = default;
        virtual QString ExpandPathMacros(const QString& text) = 0;
        virtual void RefreshFolderTree() = 0;
    };

    static constexpr int kMaxPath = 260;

    explicit CDlgFolders(IHost& host, QWidget* pParent = nullptr);
    ~CDlgFolders() override;

    int exec() override;
    void accept() override;
    void InitDialog();

    Ui::CDlgFolders& Form() { return *m_pUi; }

    QString m_stdFolder;
    QString m_userFolder;

private:
    bool TakeFields();
    void Browse(QString& folder);
    // False (the dialog stays open) when the folder is missing and cannot or may not be made.
    bool EnsureFolder(const QString& folder, QWidget* pEdit);

    IHost& m_host;
    std::unique_ptr<Ui::CDlgFolders> m_pUi;
    // The folders as InitDialog showed them.
    QString m_shownStdFolder;
    QString m_shownUserFolder;
};
