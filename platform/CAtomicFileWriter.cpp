#include "platform/CAtomicFileWriter.h"

#include "platform/AtomicFile.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

CAtomicFileWriter::CAtomicFileWriter(const QString& path) : m_file(path) {}

CAtomicFileWriter::~CAtomicFileWriter()
{
    if (m_task.Valid())
        Cancel();
}

bool CAtomicFileWriter::Open(QString* pError)
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        if (pError)
            *pError = m_file.errorString();
        return false;
    }
    m_task = CWorkerPool::Instance().Submit([this] { WritePending(); });
    return true;
}

void CAtomicFileWriter::WritePending()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closed || !m_pending.empty(); });
        if (m_pending.empty())
            return;
        QByteArray piece = std::move(m_pending.front());
        m_pending.pop_front();
        if (!m_dropping) {
            lock.unlock();
            const bool written = WriteInPieces(m_file, piece.constData(), piece.size());
            if (written)
                StartToDisk(piece.size());
            lock.lock();
            m_dropping = m_dropping || !written;
        }
        m_spare.push_back(std::move(piece));
    }
}

void CAtomicFileWriter::StartToDisk(qint64 size)
{
#ifdef Q_OS_LINUX
    // Only a start: the commit's own sync still waits until every byte is on the disk.
    if (m_file.flush())
        ::sync_file_range(m_file.handle(), m_written, size, SYNC_FILE_RANGE_WRITE);
#endif
    m_written += size;
}

void CAtomicFileWriter::Write(QByteArray& piece)
{
    {
        const std::lock_guard lock(m_mutex);
        // Once a write failed, the piece's own buffer serves for the next.
        if (m_dropping)
            return;
        m_pending.push_back(std::move(piece));
        piece = QByteArray();
        if (!m_spare.empty()) {
            piece = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    m_wake.notify_one();
}

void CAtomicFileWriter::Finish(bool keep)
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_dropping = m_dropping || !keep;
    }
    m_wake.notify_one();
    // Done here when no worker has taken it; the errors are the file's own.
    m_task.Wait();
}

bool CAtomicFileWriter::Commit(QString* pError)
{
    Finish(true);
    return CommitWrittenFile(m_file, !m_dropping, pError);
}

void CAtomicFileWriter::Cancel()
{
    Finish(false);
    m_file.cancelWriting();
}
