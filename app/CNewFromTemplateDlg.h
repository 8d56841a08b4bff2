#pragma once

#include <QDialog>

#include <memory>

class CDocument;
class CTavopcbApp;
class CTemplatePreview;
class QListWidget;
class QTabBar;
namespace Ui {
class CNewFromTemplateDlg;
}

// File > New from Template: the board templates (.btm) of the templates folders by tab, one
// tab per sub-folder name after "General", a preview of the chosen one, and on OK a new
// untitled board made from it. Each tab lists the folders' templates in the folders' order.
// The chosen template is read as a hidden board, which the dialog closes again.
class CNewFromTemplateDlg : public QDialog {
    Q_OBJECT

public:
    // folders: the templates folders; empty for the user's own, then the shipped ones
    // ("$(UserTemplates)", "$(Templates)").
    explicit CNewFromTemplateDlg(CTavopcbApp& app, QWidget* pParent = nullptr,
                                 const QStringList& folders = {});
    ~CNewFromTemplateDlg() override;

    // Runs the dialog; on OK the templates template opens the chosen file as a new board.
    static void Run(CTavopcbApp& app, QWidget* pParent, const QStringList& folders = {});

    // The folders the dialog lists.
    const QStringList& TemplatesFolders() const { return m_folders; }
    // The path of the template the dialog has loaded, empty when none.
    QString LoadedPath() const { return m_loadedPath; }
    CDocument* LoadedDocument() const { return m_pLoaded; }
    QTabBar* Tabs() const;
    QListWidget* List() const;
    CTemplatePreview* Preview() const;
    bool IsOkEnabled() const;
    // Closes the loaded template document, if any.
    void CloseLoaded();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void FillTabs();
    void FillList();
    void OnSelectTemplate();
    void RenderPreview();
    // The folders of the selected tab that exist.
    QStringList SelectedFolders() const;

    std::unique_ptr<Ui::CNewFromTemplateDlg> m_ui;
    CTavopcbApp& m_app;
    CDocument* m_pLoaded = nullptr; // a hidden board of the hidden-boards template
    QString m_loadedPath;
    QStringList m_folders;
};
