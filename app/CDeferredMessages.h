#pragma once

#include "platform/CForwardingUiServices.h"

#include <utility>
#include <vector>

// While a request of another program runs (an automation call, a later start's command line):
// message boxes wait until its reply has gone, answered meanwhile with their first button;
// everything else goes to the services in use. The caller passes the messages on afterwards.
class CDeferredMessages : public CForwardingUiServices {
public:
    struct Message {
        QString text;
        MsgIcon icon;
        QString caption;
    };

    using CForwardingUiServices::CForwardingUiServices;

    MsgResult MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& caption) override;
    void ShowMessage(const QString& text, MsgIcon icon, const QString& caption) override;

    // The messages held, in the order they came; the list is left empty.
    std::vector<Message> Take() { return std::exchange(m_held, {}); }

private:
    std::vector<Message> m_held;
};
