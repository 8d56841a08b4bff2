#include "model/CDRCError.h"

TAVO_IMPLEMENT_DYNAMIC(CDRCError, CObject)

CDRCError::CDRCError(std::int32_t type, const QString& text, cPCBObject* pA, cPCBObject* pB)
    : m_pA(pA), m_pB(pB), m_type(type), m_text(text)
{
}

std::int32_t CDRCError::GetType() const
{
    return m_type;
}

void CDRCError::GetText(QString& text) const
{
    const char* pEmpty = m_text.isEmpty() ? DRCError::EmptyTextFormat(m_type) : nullptr;
    text = QString::fromLatin1(pEmpty ? pEmpty : DRCError::Format(m_type));
    text.replace(QLatin1String("%s"), m_text);
}

bool CDRCError::Involves(const cPCBObject* pObject) const
{
    return m_pA == pObject || m_pB == pObject;
}

bool CDRCError::IsSame(std::int32_t type, const void* x, const void* y) const
{
    if (type != m_type)
        return false;
    return (x == m_pA && y == m_pB) || (x == m_pB && y == m_pA);
}
