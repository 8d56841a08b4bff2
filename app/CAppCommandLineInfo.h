#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The command line of the program: the standard start-up requests plus the netlist switch.
//   tavopcb [board.pcb]
//   tavopcb -n<digit> netlist.net [board.pcb ...]   (also /n<digit>)
//   tavopcb -Automation                             (also -Embedding)
// The digit names the netlist format (1 Protel .. 7 Eagle; the reader judges other digits).
// After the switch the first file is the netlist and each later one a board to open (the last
// one wins). Options start with "-"; an argument starting with "/" is a path unless it is
// exactly the netlist switch ("/n" and a digit, with no further "/"), since on this system an
// absolute path starts with "/".
class CAppCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };

    // Reads Settings "Options" (default 4) and "LastOpen" "Count" (default 0): with the
    // reopen bit and a recorded session, the shell command starts as "nothing".
    CAppCommandLineInfo();

    // The arguments after the program name.
    void Parse(const QStringList& arguments);
    // One argument; flag: it was an option (its text without the leading "-" or "/").
    void ParseParam(const QString& param, bool flag, bool last);
    // The parsed request as arguments that mean the same from any folder: the netlist switch
    // and file, then the board, their paths absolute.
    QStringList ResolvedArguments() const;

    // "--help", "-h" or "--version" among the arguments: the usage or the version to print
    // (the program then ends without starting), else empty.
    static QString InformationText(const QStringList& arguments);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;              // the board to open
    std::int32_t m_nNetlistFormat = -1; // -1: no netlist switch
    QString m_strNetlistFile;
    bool m_bReopen = false; // reopen the boards of the last session
    // "-Automation" or "-Embedding": started by another program through the automation
    // object, so no splash, no window and no new board.
    bool m_bRunAutomated = false;
    bool m_bShowSplash = true;
};
