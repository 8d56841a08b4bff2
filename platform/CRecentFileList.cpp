#include "platform/CRecentFileList.h"

#include "platform/CProfile.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Recent File List");
// Upper bound of what a damaged setting can ask for; the File menu shows at most this many.
constexpr int kMaxSize = 16;
} // namespace

CRecentFileList::CRecentFileList(int size) : m_size(std::clamp(size, 0, kMaxSize)) {}

void CRecentFileList::Add(const QString& path)
{
    if (m_size == 0 || path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_files.removeAll(absolute);
    m_files.prepend(absolute);
    while (m_files.size() > m_size)
        m_files.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_files.size())
        m_files.removeAt(index);
}

void CRecentFileList::ReadList()
{
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        const QString path = CProfile::GetString(kSection, QStringLiteral("File%1").arg(i));
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::WriteList() const
{
    // Entries past the end are emptied, so a shorter list does not bring old ones back.
    for (int i = 0; i < m_size; ++i)
        CProfile::WriteString(kSection, QStringLiteral("File%1").arg(i + 1),
                              i < m_files.size() ? m_files[i] : QString());
}
