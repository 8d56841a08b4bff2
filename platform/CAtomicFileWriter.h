#pragma once

#include "platform/AtomicFile.h"
#include "platform/CWorkerPool.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

// A file written while its bytes are still being made: the maker hands over pieces, which one
// of the program's workers writes while the next ones are made, so that the kernel's share of
// a big file (taking the bytes in and finding the pages that keep them) is done beside the
// maker's work instead of after it. As with WriteFileAtomically, the file replaces the old one
// only once every byte reached the disk.
//
// Threads: the worker alone uses the file between Open and the end of Commit or Cancel.
class CAtomicFileWriter {
public:
    explicit CAtomicFileWriter(const QString& path);
    // Without Commit the old file is left as it was.
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Creates the temporary file beside path; false, and *pError (when given) says why, when
    // the system refuses it.
    bool Open(QString* pError);
    // Takes piece, to be written after the pieces handed over before it, and leaves in it the
    // buffer of a piece already written (or an empty one), so that a big file passes through
    // the same few buffers instead of fresh memory. Dropped once a write has failed.
    void Write(QByteArray& piece);
    // Waits until every piece is written, then puts the file in place of path; otherwise path
    // is left as it was and *pError (when given) says why.
    bool Commit(QString* pError);
    // Drops the pieces not written yet and leaves path as it was.
    void Cancel();

private:
    // The worker's part: writes the pieces as they come until the maker is done.
    void WritePending();
    // Tells the worker no more pieces come (keep: write those it has) and waits for it.
    void Finish(bool keep);
    CStagedFile m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Under the lock: the pieces to write, oldest first, and the buffers of those written.
    std::deque<QByteArray> m_pending;
    std::vector<QByteArray> m_spare;
    bool m_closed = false;   // no more pieces come
    bool m_dropping = false; // a write failed or the file was given up
    QString m_error;         // why the write failed, set by the worker before m_dropping
    CWorkerPool::Task m_task;
};
