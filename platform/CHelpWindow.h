#pragma once

#include <QWidget>

class QLineEdit;
class QTextBrowser;

// The program's help: its HTML pages in a window of their own, with links between them and a
// search over the words of every page of the help folder. It needs nothing beyond Qt and
// works offline.
class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* pParent = nullptr);

    // page: an HTML file, "#anchor" allowed; false when it does not exist.
    bool ShowPage(const QString& page);
    // Opens the search over the folder of the page (with an empty query); false when the
    // folder holds no page.
    bool ShowSearch(const QString& page);
    // The pages of the folder holding every word of the query (case ignored), by title.
    static QStringList Search(const QString& folder, const QString& query);
    QString CurrentPage() const;

private:
    void RunSearch();

    QLineEdit* m_pSearch;
    QTextBrowser* m_pBrowser;
    QString m_folder;
};
