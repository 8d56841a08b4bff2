#pragma once

#include "library/BrowserEntries.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class CLibraryFile;
class CLibraryItemHeader;

// The walk of the library search: from a folder, a pattern path or one library file, one
// directory entry (or one library) per step, so that a dialog can serve its messages between
// steps and stop at once. Items match when any token occurs in their name or description.
class CLibrarySearch {
public:
    static constexpr int kMaxTokens = 20;
    static constexpr int kMaxRows = 5000;
    // Options bits.
    static constexpr std::uint32_t kMatchCase = 1;
    static constexpr std::uint32_t kPads = 4;
    static constexpr std::uint32_t kFootprints = 8;
    static constexpr std::uint32_t kFragments = 16;
    static constexpr std::uint32_t kAllKinds = kPads | kFootprints | kFragments;
    // Step results.
    static constexpr int kFinished = 0;
    static constexpr int kGoOn = 1;
    static constexpr int kSearchedLibrary = 2;

    // The caller's own say over an item that matched: the library it lies in and its header;
    // whatever else the caller needs travels in the function.
    using MatchFilter =
        std::function<bool(const CLibraryFile& library, const CLibraryItemHeader& header)>;

    struct Row {
        QString library;
        QByteArray name;
        QByteArray description;
        std::int32_t index = -1; // record index within the library
        std::int32_t image = 0;  // item type - 4
    };

    // The search string's tokens: none for "*"; split at spaces, commas, tabs and line
    // breaks, upper-cased unless matchCase, at most kMaxTokens.
    static QStringList Tokens(const QString& text, bool matchCase);
    // A typed Look In text: exactly "Standard libraries" or "User libraries" names the
    // folder (and is not recorded as a recent location); a relative path is taken against
    // the current folder.
    static QString ResolveTypedPath(const QString& text, const QString& standard,
                                    const QString& user, bool& record);
    // Puts the path first in the ten recent locations of "Search Dialog" (Location0..9).
    static void AddRecentLocation(const QString& path);
    static QStringList RecentLocations();

    // Starts a walk; false with the message "Path invalid - %s\n%s" when the path matches
    // nothing.
    bool Begin(const QString& path, const QString& searchText, std::uint32_t options,
               bool subDirectories, QString* pError);
    int Step();
    // Items that match are kept only when the filter agrees; none: all are kept.
    void SetMatchFilter(MatchFilter filter) { m_filter = std::move(filter); }
    // Ends the walk (Stop, a second Find Now, closing the dialog).
    void Stop();
    bool IsRunning() const { return m_running; }

    const std::vector<Row>& Rows() const { return m_rows; }
    // The status line after the walk ended, or what is being looked at.
    QString StatusText() const;

private:
    struct Frame {
        QString folder;      // ends with "/"
        QStringList entries; // names, in listing order
        int next = 0;
    };

    bool MatchItem(const CLibraryItemHeader& header, const CLibraryFile& library) const;
    bool MatchesAnyToken(const QByteArray& text) const;
    void SearchLibrary(const QString& path);
    bool Enter(const QString& folder);

    QStringList m_tokens;
    std::uint32_t m_options = kAllKinds;
    bool m_subDirectories = true;
    bool m_folderMode = false;
    bool m_running = false;
    std::vector<Frame> m_stack;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_visited;
    std::vector<Row> m_rows;
    QString m_status;
    MatchFilter m_filter;
};
