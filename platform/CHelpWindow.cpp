/*
 * Shows a folder of HTML help pages in a browser widget and searches them by word. ShowPage and
 * ShowSearch both record the folder in m_folder, and Enter in the search field makes RunSearch
 * look through that folder. The matches replace the browser's content as a list of file links.
 * Pages are read from disk again for each search, so there is no index to keep up to date.
 */
#include "platform/CHelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString PageText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // The pattern also matches across line breaks, so a tag spread over several lines goes too.
    // Words on either side of a tag run together, but Search looks for substrings and still finds
    // them.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text;
}

QString PageTitle(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = title.match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1).trimmed() : QFileInfo(path).baseName();
}

} // namespace

CHelpWindow::CHelpWindow(QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_pSearch(new QLineEdit), m_pBrowser(new QTextBrowser)
{
    setWindowTitle(tr("Tavo PCB Help"));
    resize(760, 560);
    auto* pLayout = new QVBoxLayout(this);
    auto* pBar = new QHBoxLayout;
    pBar->addWidget(new QLabel(tr("Search:")));
    pBar->addWidget(m_pSearch);
    // The widgets were made without a parent; adding the bar and the browser to the window's
    // layout makes the window their owner.
    pLayout->addLayout(pBar);
    pLayout->addWidget(m_pBrowser);
    m_pSearch->setObjectName(QStringLiteral("searchEdit"));
    m_pBrowser->setObjectName(QStringLiteral("helpBrowser"));
    m_pBrowser->setOpenLinks(true);
    m_pBrowser->setOpenExternalLinks(false);
    connect(m_pSearch, &QLineEdit::returnPressed, this, &CHelpWindow::RunSearch);
}

bool CHelpWindow::ShowPage(const QString& page)
{
    // The anchor is split off first, since QFileInfo would take it as part of the file name:
    // "guide.htm#nets" gives the file "guide.htm" and the anchor "nets".
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    m_folder = info.absolutePath();
    m_pBrowser->setSearchPaths({m_folder});
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (const QString anchor = page.section(QLatin1Char('#'), 1); !anchor.isEmpty())
        url.setFragment(anchor);
    m_pBrowser->setSource(url);
    return true;
}

bool CHelpWindow::ShowSearch(const QString& page)
{
    // Only the folder part counts here, so the page itself need not exist.
    const QString folder = QFileInfo(page.section(QLatin1Char('#'), 0, 0)).absolutePath();
    if (QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files).isEmpty())
        return false;
    m_folder = folder;
    m_pBrowser->setSearchPaths({m_folder});
    m_pSearch->clear();
    m_pBrowser->setHtml(tr("<p>Type the words to look for and press Enter.</p>"));
    m_pSearch->setFocus();
    return true;
}

QString CHelpWindow::CurrentPage() const
{
    return m_pBrowser->source().toLocalFile();
}

QStringList CHelpWindow::Search(const QString& folder, const QString& query)
{
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        const QString text = PageText(dir.filePath(name));
        // Starts true, so a query without words matches every page.
        bool all = true;
        for (const QString& word : words)
            all = all && text.contains(word, Qt::CaseInsensitive);
        if (all)
            found.append(name);
    }
    return found;
}

void CHelpWindow::RunSearch()
{
    const QStringList pages = Search(m_folder, m_pSearch->text());
    QString html = tr("<h2>Search results</h2>");
    if (pages.isEmpty())
        html += tr("<p>No page holds these words.</p>");
    html += QStringLiteral("<ul>");
    const QDir dir(m_folder);
    // Both values go into one arg call, which fills the markers in a single pass; a percent
    // sequence in the URL is not mistaken for the second marker.
    for (const QString& name : pages)
        html += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                    .arg(QUrl::fromLocalFile(dir.filePath(name)).toString(),
                         PageTitle(dir.filePath(name)).toHtmlEscaped());
    html += QStringLiteral("</ul>");
    m_pBrowser->setHtml(html);
}
