#pragma once

#include "platform/CCmdTarget.h"

#include <QString>

#include <cstdint>

class CTavopcbApp;

// The program's automation object ("tavopcb.AppControl"): plain properties a client sets,
// then a method that acts on them. Setting a property changes nothing else.
class CTavoPCBAutomation : public CCmdTarget {
public:
    explicit CTavoPCBAutomation(CTavopcbApp& app);
    ~CTavoPCBAutomation() override;

    QString m_csNetlist;               // path of a netlist file
    std::int16_t m_nNetlistFormat = 0; // 1..7; 0 until a client chooses one, which reads nothing
    QString m_csID;                    // a component ID
    QString m_csFileName;              // path of a board file

    // Reads the netlist into a new visible untitled board with its footprints placed; the
    // board stays open whatever the result. False when no board could be made or the netlist
    // was not read.
    bool ImportNetlist();

private:
    CTavopcbApp& m_app;
};
