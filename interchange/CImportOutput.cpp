/*
 * Picks the stream an import writes to, the installed host's or one that discards everything, and
 * on destruction flushes it before closing what the host opened.
 */
#include "interchange/CImportOutput.h"

#include "interchange/INetlistHost.h"

CImportOutput::CImportOutput()
{
    if (INetlistHost* pHost = GetNetlistHost()) {
        m_pStream = &pHost->OpenOutput();
        m_fromHost = true;
    } else {
        m_pNullStream = std::make_unique<std::ostream>(&m_nullBuf);
        m_pStream = m_pNullStream.get();
    }
}

CImportOutput::~CImportOutput()
{
    m_pStream->flush();
    if (m_fromHost) {
        if (INetlistHost* pHost = GetNetlistHost())
            pHost->CloseOutput();
    }
}
