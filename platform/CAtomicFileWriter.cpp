#include "platform/CAtomicFileWriter.h"

CAtomicFileWriter::CAtomicFileWriter(const QString& path) : m_file(path) {}

CAtomicFileWriter::~CAtomicFileWriter()
{
    if (m_task.Valid())
        Cancel();
}

bool CAtomicFileWriter::Open(QString* pError)
{
    if (!m_file.Open(pError))
        return false;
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
        if (m_dropping)
            continue;
        lock.unlock();
        QString error;
        const bool written = m_file.Write(piece.constData(), piece.size(), &error);
        // Only a start: the commit waits for the last pieces only instead of the whole file.
        if (written)
            m_file.StartToDisk(piece.size());
        lock.lock();
        if (!written && !m_dropping)
            m_error = error;
        m_dropping = m_dropping || !written;
        if (!m_dropping)
            m_spare.push_back(std::move(piece));
    }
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
    // Done here when no worker has taken it. Given up, the file has no error to tell.
    if (keep) {
        m_task.Wait();
        return;
    }
    try {
        m_task.Wait();
    } catch (...) {
    }
}

bool CAtomicFileWriter::Commit(QString* pError)
{
    Finish(true);
    if (m_dropping) {
        if (pError)
            *pError = m_error;
        m_file.Cancel();
        return false;
    }
    return m_file.Commit(pError);
}

void CAtomicFileWriter::Cancel()
{
    Finish(false);
    m_file.Cancel();
}
