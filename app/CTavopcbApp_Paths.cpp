#include "app/CTavopcbApp.h"

#include "platform/CDocument.h"
#include "platform/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <functional>

namespace {

const QString kDirectories = QStringLiteral("Directories");

QString WithoutTrailingSeparator(QString path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The user's own library folder: writable, in the user's home.
QString DefaultUserLibDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tavopcb/Libraries");
}

} // namespace

QString CTavopcbApp::ProgramDataDir()
{
    return ::ProgramDataDir();
}

QString CTavopcbApp::GetHelpFolder() const
{
    return m_helpFolder.isEmpty() ? ProgramDataDir() + QStringLiteral("/help") : m_helpFolder;
}

QString CTavopcbApp::DirectoryValue(const char* entry)
{
    const QString name = QString::fromLatin1(entry);
    QString value = GetProfileString(kDirectories, name);
    if (!value.isEmpty())
        return value;
    if (name == QLatin1String("stdlib"))
        value = ProgramDataDir() + QStringLiteral("/Libraries");
    else if (name == QLatin1String("userlib")) {
        value = DefaultUserLibDir();
        QDir().mkpath(value);
    } else if (name == QLatin1String("spice"))
        value = ProgramDataDir() + QStringLiteral("/Libraries/Spice");
    else
        return value; // the user folders have no default
    WriteProfileString(kDirectories, name, value);
    return value;
}

bool CTavopcbApp::ExpandPathMacros(QString& text, const CDocument* pDocument, int bufferSize)
{
    // Values are looked up only when their macro occurs, each time it occurs.
    struct Macro {
        const char* name;
        std::function<QString()> value;
    };
    const QFileInfo title(pDocument ? pDocument->GetTitle() : QString());
    const Macro macros[] = {
        {"$(FileName)", [&] { return title.completeBaseName(); }},
        {"$(FileExt)",
         [&] { return title.suffix().isEmpty() ? QString() : QLatin1Char('.') + title.suffix(); }},
        {"$(FileDir)",
         [&] {
             if (!pDocument || pDocument->GetPathName().isEmpty())
                 return QString();
             return WithoutTrailingSeparator(QFileInfo(pDocument->GetPathName()).absolutePath());
         }},
        {"$(CurDir)", [] { return WithoutTrailingSeparator(QDir::currentPath()); }},
        {"$(StdLibDir)", [this] { return WithoutTrailingSeparator(DirectoryValue("stdlib")); }},
        {"$(Templates)", [] { return ProgramDataDir() + QStringLiteral("/Templates"); }},
        {"$(UserLibDir)", [this] { return WithoutTrailingSeparator(DirectoryValue("userlib")); }},
        {"$(SpiceDir)", [this] { return WithoutTrailingSeparator(DirectoryValue("spice")); }},
        {"$(UserDir1)", [this] { return DirectoryValue("user1"); }},
        {"$(UserDir2)", [this] { return DirectoryValue("user2"); }},
        {"$(UserDir3)", [this] { return DirectoryValue("user3"); }},
    };

    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QString result = text.mid(start);
    for (const Macro& macro : macros) {
        const QString name = QString::fromLatin1(macro.name);
        // The search goes on after each inserted value, so a value that holds a macro
        // is never expanded again.
        qsizetype at = 0;
        while ((at = result.indexOf(name, at)) >= 0) {
            const QString value = macro.value();
            result.replace(at, name.size(), value);
            at += value.size();
        }
    }
    if (result.toLocal8Bit().size() + 1 > bufferSize)
        return false;
    text = result;
    return true;
}
