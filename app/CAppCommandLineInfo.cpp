#include "app/CAppCommandLineInfo.h"

#include "platform/CProfile.h"
#include "resources/CStringTable.h"

#include <QFileInfo>

namespace {

constexpr std::int32_t kOptReopenLastSession = 4;
constexpr std::uint32_t kIdsVersion = 101;

const char kUsage[] =
    "Usage: tavopcb [board.pcb]\n"
    "       tavopcb -n<digit> netlist [board.pcb]\n"
    "       tavopcb -Automation\n"
    "\n"
    "Opens the board, or a new one, in Tavo PCB. While Tavo PCB runs, the board opens in the\n"
    "running program.\n"
    "\n"
    "  -n<digit> netlist  reads the netlist into the board and places its footprints; the digit\n"
    "                     names the format (1 Protel, 2 Tango, ... 7 Eagle)\n"
    "  -Automation        starts without a window for a program that uses tavopcb.AppControl\n"
    "                     on the session bus\n"
    "  -h, --help         shows this text\n"
    "  --version          shows the version\n";

bool IsNetlistSwitch(const QString& option)
{
    return option.size() >= 2 && option[0] == QLatin1Char('n') && option[1].isDigit() &&
           option[1].unicode() < 128;
}

} // namespace

CAppCommandLineInfo::CAppCommandLineInfo()
{
    const std::int32_t options =
        CProfile::GetInt(QStringLiteral("Settings"), QStringLiteral("Options"), 4);
    const std::int32_t count =
        CProfile::GetInt(QStringLiteral("LastOpen"), QStringLiteral("Count"), 0);
    if ((options & kOptReopenLastSession) && count != 0) {
        m_nShellCommand = FileNothing;
        m_bReopen = true;
    }
}

void CAppCommandLineInfo::Parse(const QStringList& arguments)
{
    // Empty arguments (a script's unset variable) name nothing and are skipped.
    qsizetype lastUsed = arguments.size() - 1;
    while (lastUsed >= 0 && arguments[lastUsed].isEmpty())
        --lastUsed;
    for (qsizetype i = 0; i <= lastUsed; ++i) {
        const QString& arg = arguments[i];
        if (arg.isEmpty())
            continue;
        const bool last = i == lastUsed;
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
    } else if (!flag && m_nNetlistFormat != -1) {
        if (m_strNetlistFile.isEmpty()) {
            m_strNetlistFile = param;
        } else {
            m_nShellCommand = FileOpen;
            m_strFileName = param;
        }
    } else if (!flag && m_strFileName.isEmpty()) {
        m_strFileName = param;
    }
    // Other options (the desktop's own, or unknown ones) are ignored.
    if (last && !m_strFileName.isEmpty() && m_nShellCommand != FileOpen) {
        // A board named on the command line is opened, also when the last session would
        // otherwise be reopened.
        m_nShellCommand = FileOpen;
    }
}

QStringList CAppCommandLineInfo::ResolvedArguments() const
{
    QStringList arguments;
    if (m_nNetlistFormat != -1 && !m_strNetlistFile.isEmpty())
        arguments << QStringLiteral("-n%1").arg(m_nNetlistFormat)
                  << QFileInfo(m_strNetlistFile).absoluteFilePath();
    if (m_nShellCommand == FileOpen && !m_strFileName.isEmpty())
        arguments << QFileInfo(m_strFileName).absoluteFilePath();
    return arguments;
}

QString CAppCommandLineInfo::InformationText(const QStringList& arguments)
{
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return QString::fromLatin1(kUsage);
        if (arg == QLatin1String("--version"))
            return QStringLiteral("tavopcb %1\n").arg(CStringTable::Load(kIdsVersion));
    }
    return {};
}
