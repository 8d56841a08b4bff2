#pragma once

#include "platform/CCmdTarget.h"

#include <QString>

#include <cstdint>
#include <functional>

class CTavopcbApp;

// The program's automation object ("tavopcb.AppControl"): plain properties a client sets,
// then a method that acts on them. Setting a property changes nothing else. Its methods keep
// the dispatch order clients rely on: ImportNetlist, HighlightObject, OpenDocument, Show.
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
    // Highlights the first footprint of the active board whose ID is csID; false without an
    // active board or such a footprint.
    bool HighlightObject();
    // Opens csFileName (a board already open is handed back as it is), or makes a new untitled
    // board when it is empty: the board's id, 0 when none was opened.
    std::int32_t OpenDocument();
    // Brings the main window to the front, restored when minimised.
    void Show();

    // How Show reaches the main window; the shell installs it.
    static void SetShowHandler(std::function<void()> handler);

private:
    CTavopcbApp& m_app;
};
