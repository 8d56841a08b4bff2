/*
 * Walks folders depth first with a stack of listings kept between calls, and collects matching
 * items from the libraries it meets. Begin stores the options and tokens and pushes the first
 * listing. Step works on the top frame, pushing a frame for a folder it enters and popping one
 * that is used up, until the stack is empty. SearchLibrary turns a library's records into rows.
 * Stop drops the stack but leaves the rows, so results stay readable until the next Begin.
 */
#include "library/CLibrarySearch.h"

#include "library/CLibraryFile.h"
#include "model/CAppSettings.h"
#include "model/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

const char* const kSection = "Search Dialog";
constexpr int kRecentCount = 10;

QString Found(std::size_t rows)
{
    return QStringLiteral("%1 matching item(s) found.").arg(rows);
}

} // namespace

QStringList CLibrarySearch::Tokens(const QString& text, bool matchCase)
{
    // The asterisk is special only as the whole text; with other characters beside it, it stays a
    // literal part of a token. Empty or blank text gives no tokens either, and MatchesAnyToken
    // then lets everything through.
    if (text == QLatin1String("*"))
        return {};
    static const QRegularExpression separators(QStringLiteral("[ ,\\t\\n]+"));
    QStringList tokens = (matchCase ? text : text.toUpper()).split(separators, Qt::SkipEmptyParts);
    if (tokens.size() > kMaxTokens)
        tokens = tokens.mid(0, kMaxTokens);
    return tokens;
}

QString CLibrarySearch::ResolveTypedPath(const QString& text, const QString& standard,
                                         const QString& user, bool& record)
{
    record = false;
    if (text == QLatin1String("Standard libraries"))
        return standard;
    if (text == QLatin1String("User libraries"))
        return user;
    record = true;
    return QDir::isRelativePath(text) ? QDir::current().filePath(text) : text;
}

QStringList CLibrarySearch::RecentLocations()
{
    QStringList locations;
    for (int i = 0; i < kRecentCount; ++i) {
        const QString value = GetSettings().GetProfileString(QString::fromLatin1(kSection),
                                                             QStringLiteral("Location%1").arg(i));
        if (!value.isEmpty())
            locations.push_back(value);
    }
    return locations;
}

void CLibrarySearch::AddRecentLocation(const QString& path)
{
    // Adding c to a, b, c gives c, a, b. All ten slots are written back: an eleventh path drops
    // off the end, and unused slots get empty strings, which RecentLocations skips.
    QStringList locations = RecentLocations();
    const qsizetype at = locations.indexOf(path);
    if (at >= 0)
        locations.removeAt(at);
    locations.prepend(path);
    for (int i = 0; i < kRecentCount; ++i)
        GetSettings().WriteProfileString(QString::fromLatin1(kSection),
                                         QStringLiteral("Location%1").arg(i),
                                         i < locations.size() ? locations[i] : QString());
}

bool CLibrarySearch::Begin(const QString& path, const QString& searchText, std::uint32_t options,
                           bool subDirectories, QString* pError)
{
    // The match filter is not reset here, so it carries over from one search to the next.
    Stop();
    m_options = options;
    m_subDirectories = subDirectories;
    m_tokens = Tokens(searchText, options & kMatchCase);
    m_rows.clear();
    m_visited.clear();
    m_status.clear();
    QString folder;
    QString pattern;
    // A path ending in a separator names a folder: its entries are the walk's first level.
    m_folderMode = path.endsWith(QLatin1Char('/'));
    if (m_folderMode) {
        folder = path;
        pattern = QStringLiteral("*");
    } else {
        // For "parts/smd*" the listed folder is "parts/" and the pattern "smd*".
        const QFileInfo info(path);
        folder = info.path() + QLatin1Char('/');
        pattern = info.fileName();
    }
    const QDir dir(folder);
    const QStringList entries =
        dir.exists()
            ? dir.entryList({pattern},
                            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDir::Name)
            : QStringList();
    // An existing folder without entries fails here too. By now the previous walk is stopped and
    // its rows are gone.
    if (entries.isEmpty()) {
        if (pError)
            *pError = QStringLiteral("Path invalid - %1\n%2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(ENOENT)));
        return false;
    }
    // The start folder counts as visited, so that Enter refuses a link leading back to it.
    FolderIdentity id;
    if (FolderIdentityOf(folder, id))
        m_visited.insert({id.device, id.inode});
    m_stack.push_back({folder, entries, 0});
    m_running = true;
    return true;
}

void CLibrarySearch::Stop()
{
    m_stack.clear();
    m_running = false;
}

bool CLibrarySearch::Enter(const QString& folder)
{
    // A link back into a folder already walked would never end.
    FolderIdentity id;
    if (!FolderIdentityOf(folder, id) || !m_visited.insert({id.device, id.inode}).second)
        return false;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    m_stack.push_back({folder + QLatin1Char('/'), entries, 0});
    return true;
}

bool CLibrarySearch::MatchesAnyToken(const QByteArray& text) const
{
    if (m_tokens.isEmpty())
        return true;
    const QString decoded = DecodeWindows1252(text);
    const QString subject = (m_options & kMatchCase) ? decoded : decoded.toUpper();
    for (const QString& token : m_tokens)
        if (subject.contains(token))
            return true;
    return false;
}

bool CLibrarySearch::MatchItem(const CLibraryItemHeader& header, const CLibraryFile& library) const
{
    // Moves the option bits onto the item types: kPads is 4, and shifted by 2 it is 16, which is
    // bit 4, so the three kinds admit types 4, 5 and 6. Masking first keeps kMatchCase from
    // becoming a type bit. The range test has to come before the shift by m_type, which is
    // undefined for a negative or too large count.
    const std::uint32_t allowed = (m_options & kAllKinds) << 2;
    if (header.m_type < 0 || header.m_type > 30 || !(allowed & (1u << header.m_type)))
        return false;
    if (!MatchesAnyToken(header.m_name) && !MatchesAnyToken(header.m_description))
        return false;
    return !m_filter || m_filter(library, header);
}

void CLibrarySearch::SearchLibrary(const QString& path)
{
    CLibraryFile library;
    if (!library.Open(path, CLibraryFile::kModeRead))
        return;
    CLibraryItemHeader header;
    // The index counts every record read, matching or not, because a row refers to its record by
    // position.
    for (std::int32_t index = 0; library.ReadItemHeader(header, true); ++index)
        if (MatchItem(header, library))
            m_rows.push_back(
                {path, header.m_name, header.m_description, index, header.m_type - kLibraryPad});
}

int CLibrarySearch::Step()
{
    if (!m_running || m_stack.empty())
        return kFinished;
    Frame& frame = m_stack.back();
    if (frame.next >= frame.entries.size()) {
        m_stack.pop_back();
        if (m_stack.empty()) {
            m_running = false;
            m_status = Found(m_rows.size());
            return kFinished;
        }
        return kGoOn;
    }
    // Name, path and level are taken before Enter is called: its push_back may reallocate the
    // stack and leave the frame reference dangling.
    const QString name = frame.entries[frame.next++];
    const QString full = frame.folder + name;
    const bool firstLevel = m_stack.size() == 1;
    const QFileInfo info(full);
    if (info.isDir()) {
        // Without subdirectories, a folder that matched a pattern is still opened, but the folders
        // inside it are not.
        if (m_subDirectories || (!m_folderMode && firstLevel))
            Enter(full);
        return kGoOn;
    }
    if (EntryKindOf(info) != kBrowserLibrary)
        return kGoOn;
    SearchLibrary(full);
    // Checked after a whole library, so the count can overshoot: 4990 rows plus 200 matches stop
    // the walk at 5190. This step still returns kSearchedLibrary, and the next one kFinished.
    if (static_cast<int>(m_rows.size()) > kMaxRows) {
        Stop();
        m_status = QStringLiteral("Items exceed 5000, search stopped");
    }
    return kSearchedLibrary;
}

QString CLibrarySearch::StatusText() const
{
    if (!m_running || m_stack.empty())
        return m_status.isEmpty() ? Found(m_rows.size()) : m_status;
    // Step has already advanced next, so this names the entry the coming step will take, or just
    // the folder once its listing is used up.
    const Frame& frame = m_stack.back();
    return frame.folder +
           (frame.next < frame.entries.size() ? frame.entries[frame.next] : QString());
}
