/*
 * Builds the pane's messages from "%s" patterns and shows them through the UI services.
 */
#include "librarypane/PaneText.h"

#include "resources/CStringTable.h"

#include <cstring>

QString FormatPercentS(const QString& pattern, const QStringList& args)
{
    QString text = pattern;
    // The search resumes behind the inserted text, so a "%s" inside an argument stays as it is:
    // "%s in %s" with "a%sb" and "c" gives "a%sb in c". Surplus arguments are dropped and surplus
    // markers remain.
    qsizetype from = 0;
    for (const QString& arg : args) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        from = at + arg.size();
    }
    return text;
}

MsgResult ShowPaneMessage(std::uint32_t stringId, const QStringList& args, MsgButtons buttons,
                          MsgIcon icon)
{
    return GetUiServices().MessageBox(FormatPercentS(CStringTable::Load(stringId), args), buttons,
                                      icon);
}

void ShowFileError(const char* pattern, const QString& name, int error)
{
    const char* text = error ? std::strerror(error) : nullptr;
    GetUiServices().MessageBox(
        FormatPercentS(QString::fromLatin1(pattern), {name}) +
            (text ? QString::fromLocal8Bit(text) : QStringLiteral("Unknown Error!")),
        MsgButtons::Ok, MsgIcon::Warning);
}
