/*
 * Stores each message in order of arrival instead of showing it, and gives callers that ask a
 * question FirstButton's answer at once.
 */
#include "app/CDeferredMessages.h"

MsgResult CDeferredMessages::MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                        const QString& caption)
{
    m_held.push_back({text, icon, caption});
    return FirstButton(buttons);
}

void CDeferredMessages::ShowMessage(const QString& text, MsgIcon icon, const QString& caption)
{
    m_held.push_back({text, icon, caption});
}
