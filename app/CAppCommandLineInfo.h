#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The command line of the program: the standard start-up requests plus the netlist switch.
//   tavopcb [board.pcb ...]
//   tavopcb -n<digit> netlist.net [board.pcb ...]   (also /n<digit>)
//   tavopcb -Automation                             (also -Embedding)
// The digit names the netlist format (1 Protel .. 7 Eagle; the reader judges other digits).
// After the switch the first file is the netlist; every board named is opened, in order.
// Options start with "-"; an argument starting with "/" is a path unless it is exactly the
// netlist switch ("/n" and a digit, with no further "/"), since on this system an absolute path
// starts with "/". Besides ours, the class library's options (-p, -pt, -dde, -Register,
// -Unregister, ...) and the toolkit's own (-platform, -style, -display, ...) are known; any
// other option is refused before the program starts.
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
    // The arguments as given, before the toolkit takes its own: for an option nobody knows,
    // the line that says so and the usage, to print before the program ends; else empty.
    static QString UnknownOptionText(const QStringList& arguments);

    ShellCommand m_nShellCommand = FileNew;
    QStringList m_fileNames;            // the boards to open, in order
    std::int32_t m_nNetlistFormat = -1; // -1: no netlist switch
    QString m_strNetlistFile;
    bool m_bReopen = false; // reopen the boards of the last session
    // "-Automation" or "-Embedding": started by another program through the automation
    // object, so no splash, no window and no new board.
    bool m_bRunAutomated = false;
    bool m_bShowSplash = true;

private:
    bool m_bPrintTo = false; // "-pt": after the file come the printer, driver and port
};
