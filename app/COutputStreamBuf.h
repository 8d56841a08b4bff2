#pragma once

#include <QString>

#include <array>
#include <streambuf>

// Where the output window's text goes: the widget side implements it with its text control.
class IOutputSink {
public:
    virtual ~IOutputSink() = default;
    virtual void ClearText() = 0;
    // Appends at the end of the text and scrolls the end into view.
    virtual void AppendText(const QString& text) = 0;
    // Drops the oldest lines until at most maxLines remain (a final empty line after a line
    // break counts); the caret stays at the end.
    virtual void LimitLines(int maxLines) = 0;
};

// The write-only stream buffer behind the output window. Writers (the netlist and board
// importers, OutputMessage) open a std::ostream on it for one operation. The text is UTF-8;
// it reaches the window in batches of at most one put area, a form feed empties the window
// (dropping what came before it in the batch), carriage returns are dropped and at most
// kMaxLines lines are kept. A character's bytes are never split between two batches.
class COutputStreamBuf : public std::streambuf {
public:
    static constexpr int kPutAreaSize = 512;
    static constexpr int kMaxLines = 800;

    COutputStreamBuf();
    COutputStreamBuf(const COutputStreamBuf&) = delete;
    COutputStreamBuf& operator=(const COutputStreamBuf&) = delete;

    // Not owned; nullptr drops the text (no window yet).
    void SetSink(IOutputSink* pSink) { m_pSink = pSink; }
    bool HasSink() const { return m_pSink != nullptr; }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;
    int_type underflow() override { return traits_type::eof(); }

private:
    std::array<char, kPutAreaSize> m_putArea{};
    QByteArray m_pending; // the first bytes of a character whose rest has not arrived yet
    IOutputSink* m_pSink = nullptr;

    // Hands the waiting bytes to the sink; holdIncomplete keeps a character cut off at the
    // end of the put area for the next batch.
    void Flush(bool holdIncomplete);
};
