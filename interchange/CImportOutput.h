#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>

// The output window's stream for one import, through the installed netlist host (the output
// host of every import); without a host the messages go nowhere, so imports work headless.
// The stream stays open for the life of the object.
class CImportOutput {
public:
    CImportOutput();
    ~CImportOutput();
    CImportOutput(const CImportOutput&) = delete;
    CImportOutput& operator=(const CImportOutput&) = delete;

    std::ostream& Stream() { return *m_pStream; }

private:
    class CNullBuf : public std::streambuf {
    protected:
        int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
    };
    CNullBuf m_nullBuf;
    std::unique_ptr<std::ostream> m_pNullStream;
    std::ostream* m_pStream = nullptr;
    bool m_fromHost = false;
};

// Lines an import writes per entity or per line read: the output window keeps 800 lines, so
// only the first kLimit are written and the rest counted, and the import's own messages stay
// in view.
class CLineBudget {
public:
    static constexpr std::int32_t kLimit = 300;

    // True while a line may still be written; counts the line either way.
    bool Take() { return ++m_lines <= kLimit; }
    std::int32_t Suppressed() const { return m_lines > kLimit ? m_lines - kLimit : 0; }

private:
    std::int32_t m_lines = 0;
};
