/*
 * Collects written bytes in a fixed put area and passes them to the sink as text. Both overflow
 * and sync end in Flush, which joins the bytes held back last time with the new ones, filters
 * control characters and converts the rest from UTF-8.
 */
#include "app/COutputStreamBuf.h"

namespace {

// Bytes at the end of the buffer that start a UTF-8 sequence not yet complete.
qsizetype IncompleteTail(const QByteArray& bytes)
{
    // Walks back to the last lead byte and compares its sequence length with the bytes present. A
    // buffer ending in E2 82 gives 2, since E2 announces three bytes; one ending in C3 A9 is
    // complete and gives 0.
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        int length = 1;
        if ((c & 0xE0) == 0xC0)
            length = 2;
        else if ((c & 0xF0) == 0xE0)
            length = 3;
        else if ((c & 0xF8) == 0xF0)
            length = 4;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

COutputStreamBuf::COutputStreamBuf()
{
    setp(m_putArea.data(), m_putArea.data() + m_putArea.size());
}

void COutputStreamBuf::Flush(bool holdIncomplete)
{
    QByteArray batch = m_pending;
    m_pending.clear();
    QByteArray converted;
    converted.reserve(batch.size() + (pptr() - pbase()));
    batch.append(pbase(), pptr() - pbase());
    // Resets the put area only after its bytes have been copied into the batch.
    setp(m_putArea.data(), m_putArea.data() + m_putArea.size());

    if (holdIncomplete) {
        const qsizetype tail = IncompleteTail(batch);
        m_pending = batch.right(tail);
        batch.chop(tail);
    }
    for (const char c : batch) {
        if (c == '\f') {
            // Everything before the form feed goes, in the window and in this batch.
            if (m_pSink)
                m_pSink->ClearText();
            converted.clear();
        } else if (c != '\r') {
            converted.append(c);
        }
    }
    if (!converted.isEmpty() && m_pSink) {
        m_pSink->AppendText(QString::fromUtf8(converted));
        m_pSink->LimitLines(kMaxLines);
    }
}

COutputStreamBuf::int_type COutputStreamBuf::overflow(int_type ch)
{
    Flush(true);
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    // Flush has just emptied the put area, so there is room for ch.
    pbump(1);
    return ch;
}

int COutputStreamBuf::sync()
{
    if (pptr() != pbase() || !m_pending.isEmpty())
        Flush(false);
    return 0;
}
