/*
 * Turns the command line into a start-up request, kept in the public members. CAppShell::Run()
 * first passes the raw arguments to InformationText() and then to UnknownOptionText(), and ends
 * the program if either returns text. Parse() then feeds ParseParam() one argument at a time, and
 * the members set by earlier arguments decide what a later one means, so their order counts.
 * ResolvedArguments() turns the result back into a command line.
 */
#include "app/CAppCommandLineInfo.h"

#include "platform/CProfile.h"
#include "resources/CStringTable.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// A bit mask, not a setting value: the default Options of 4 has just this bit set.
constexpr std::int32_t kOptReopenLastSession = 4;
constexpr std::uint32_t kIdsVersion = 101;

const char kUsage[] =
    "Usage: tavopcb [board.pcb ...]\n"
    "       tavopcb -n<digit> netlist [board.pcb ...]\n"
    "       tavopcb -Automation\n"
    "\n"
    "Opens the boards, or a new one, in Tavo PCB. While Tavo PCB runs, they open in the\n"
    "running program.\n"
    "\n"
    "  -n<digit> netlist  reads the netlist into the board and places its footprints; the digit\n"
    "                     names the format (1 Protel, 2 Tango, ... 7 Eagle)\n"
    "  -Automation        starts without a window for a program that uses tavopcb.AppControl\n"
    "                     on the session bus\n"
    "  -h, --help         shows this text\n"
    "  --version          shows the version\n";

// Looks at the first two characters only, so "n2" and "n25" both match. isDigit() also accepts the
// digits of other scripts, hence the limit to ASCII.
bool IsNetlistSwitch(const QString& option)
{
    return option.size() >= 2 && option[0] == QLatin1Char('n') && option[1].isDigit() &&
           option[1].unicode() < 128;
}

// The class library's start-up options: print, print to, DDE (exact case), and the OLE ones
// (any case).
constexpr const char* kShellOptions[] = {"p", "pt", "dde"};
constexpr const char* kOleOptions[] = {"Automation", "Embedding",  "Register",
                                       "Regserver",  "Unregister", "Unregserver"};
// The toolkit's own options, which it takes out of the command line when it starts (one or
// two leading dashes): those followed by a value, those whose value may follow "=", and those
// alone.
constexpr const char* kToolkitValueOptions[] = {"platform",        "platformpluginpath",
                                                "platformtheme",   "plugin",
                                                "qwindowgeometry", "qwindowtitle",
                                                "qwindowicon",     "session",
                                                "style",           "stylesheet",
                                                "qmljsdebugger",   "geometry",
                                                "title",           "icon",
                                                "display",         "name",
                                                "visual"};
// Compared as prefixes, since the value is part of the same argument: "style=fusion" matches
// "style=".
constexpr const char* kToolkitJoinedOptions[] = {"style=", "stylesheet=", "qmljsdebugger="};
constexpr const char* kToolkitFlags[] = {"reverse", "widgetcount", "testability",
                                         "qdevel",  "nograb",      "dograb"};

template <std::size_t N>
bool IsOneOf(const QString& name, const char* const (&names)[N],
             Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    for (const char* known : names)
        if (name.compare(QLatin1String(known), cs) == 0)
            return true;
    return false;
}

} // namespace

CAppCommandLineInfo::CAppCommandLineInfo()
{
    const std::int32_t options =
        CProfile::GetInt(QStringLiteral("Settings"), QStringLiteral("Options"), 4);
    const std::int32_t count =
        CProfile::GetInt(QStringLiteral("LastOpen"), QStringLiteral("Count"), 0);
    // Without a recorded session the command stays FileNew, even with the reopen bit set.
    if ((options & kOptReopenLastSession) && count != 0) {
        m_nShellCommand = FileNothing;
        m_bReopen = true;
    }
}

void CAppCommandLineInfo::Parse(const QStringList& arguments)
{
    // Empty arguments (a script's unset variable) name nothing and are skipped.
    qsizetype lastUsed = arguments.size() - 1;
    // Trailing empty arguments go first so that "last" falls on one that is really parsed: for
    // "a.pcb" and "" lastUsed becomes 0. Otherwise ParseParam() would never see last set and would
    // leave out its closing step. If all are empty, lastUsed is -1 and the loop does not run.
    while (lastUsed >= 0 && arguments[lastUsed].isEmpty())
        --lastUsed;
    for (qsizetype i = 0; i <= lastUsed; ++i) {
        const QString& arg = arguments[i];
        if (arg.isEmpty())
            continue;
        const bool last = i == lastUsed;
        // A lone "-" is too short for an option and counts as a file. "/n1" is the netlist switch,
        // but "/n1/a.pcb" holds a further slash and stays a path.
        if (arg.size() > 1 && arg[0] == QLatin1Char('-'))
            ParseParam(arg.mid(1), true, last);
        else if (arg.size() > 1 && arg[0] == QLatin1Char('/') && IsNetlistSwitch(arg.mid(1)) &&
                 !arg.mid(1).contains(QLatin1Char('/')))
            ParseParam(arg.mid(1), true, last);
        else
            ParseParam(arg, false, last);
    }
}

void CAppCommandLineInfo::ParseParam(const QString& param, bool flag, bool last)
{
    // The early return passes over the closing step below, so when this option comes last the
    // command stays FileNothing, even after a board's name.
    if (flag && (param.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0 ||
                 param.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0)) {
        m_bRunAutomated = true;
        m_bShowSplash = false;
        m_nShellCommand = FileNothing;
        m_bReopen = false;
        return;
    }
    if (flag && IsNetlistSwitch(param)) {
        // Only the first digit counts.
        m_nNetlistFormat = param[1].digitValue();
    } else if (flag && param == QLatin1String("pt")) {
        m_bPrintTo = true;
    } else if (!flag && m_nNetlistFormat != -1 && m_strNetlistFile.isEmpty()) {
        // Must be tested before the board branch: in "-n2 a.net b.pcb" the format is already 2 and
        // the name still empty, so a.net lands here and b.pcb becomes a board.
        m_strNetlistFile = param;
    } else if (!flag && m_bPrintTo && !m_fileNames.isEmpty()) {
        // The printer, driver and port of a print-to request, which names one file.
    } else if (!flag) {
        // For "-pt a.pcb lp drv port" only a.pcb gets here; the branch above drops the other three
        // because the list is no longer empty.
        m_fileNames << param;
        // A board after the netlist makes the request "open" at once.
        if (m_nNetlistFormat != -1)
            m_nShellCommand = FileOpen;
    }
    // Other options (the class library's and the toolkit's) are ignored here.
    if (last && !m_fileNames.isEmpty() && m_nShellCommand != FileOpen) {
        // A board named on the command line is opened, also when the last session would
        // otherwise be reopened.
        m_nShellCommand = FileOpen;
    }
}

QStringList CAppCommandLineInfo::ResolvedArguments() const
{
    QStringList arguments;
    // A switch without its file is left out. Relative paths are resolved against this process's
    // current folder, which a program already running need not share.
    if (m_nNetlistFormat != -1 && !m_strNetlistFile.isEmpty())
        arguments << QStringLiteral("-n%1").arg(m_nNetlistFormat)
                  << QFileInfo(m_strNetlistFile).absoluteFilePath();
    if (m_nShellCommand == FileOpen)
        for (const QString& file : m_fileNames)
            arguments << QFileInfo(file).absoluteFilePath();
    return arguments;
}

QString CAppCommandLineInfo::InformationText(const QStringList& arguments)
{
    // The first match in the order given wins: "--version -h" prints the version.
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return QString::fromLatin1(kUsage);
        if (arg == QLatin1String("--version"))
            return QStringLiteral("tavopcb %1\n").arg(CStringTable::Load(kIdsVersion));
    }
    return {};
}

QString CAppCommandLineInfo::UnknownOptionText(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.size() < 2 || arg[0] != QLatin1Char('-'))
            continue; // a file, or "-" alone
        const QString option = arg.mid(1);
        // These take a single dash: "--Automation" leaves "-Automation" here, matches no list and
        // is refused.
        if (IsNetlistSwitch(option) || IsOneOf(option, kShellOptions) ||
            IsOneOf(option, kOleOptions, Qt::CaseInsensitive))
            continue;
        const QString toolkit = option.startsWith(QLatin1Char('-')) ? option.mid(1) : option;
        if (IsOneOf(toolkit, kToolkitFlags))
            continue;
        if (IsOneOf(toolkit, kToolkitValueOptions)) {
            // Steps over the value so that one starting with "-" is not taken for an option. If
            // the value is missing, the loop just ends.
            ++i; // its value
            continue;
        }
        const auto joined = [&toolkit](const char* prefix) {
            return toolkit.startsWith(QLatin1String(prefix));
        };
        if (std::any_of(std::begin(kToolkitJoinedOptions), std::end(kToolkitJoinedOptions), joined))
            continue;
        // Only the first unknown option is reported. Passing both texts to one arg() call keeps a
        // "%2" typed in the option from being replaced by the usage.
        return QStringLiteral("tavopcb: unknown option %1\n\n%2").arg(arg, QLatin1String(kUsage));
    }
    return {};
}
