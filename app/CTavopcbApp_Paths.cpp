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

// The user's own data folders: writable, in the user's home.
QString UserDataDir(const char* name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tavopcb/") + QLatin1String(name);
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

QString CTavopcbApp::ShippedTemplatesDir() const
{
    return m_templatesFolder.isEmpty() ? ProgramDataDir() + QStringLiteral("/Templates")
                                       : m_templatesFolder;
}

QString CTavopcbApp::UserTemplatesDir()
{
    const QString folder = UserDataDir("Templates");
    QDir().mkpath(folder);
    return folder;
}

QString CTavopcbApp::DefaultDirectory(const QString& name)
{
    if (name == QLatin1String("stdlib"))
        return ProgramDataDir() + QStringLiteral("/Libraries");
    if (name == QLatin1String("userlib")) {
        const QString folder = UserDataDir("Libraries");
        QDir().mkpath(folder);
        return folder;
    }
    if (name == QLatin1String("spice"))
        return ProgramDataDir() + QStringLiteral("/Libraries/Spice");
    return {}; // the user folders have no default
}

QString CTavopcbApp::DirectoryValue(const char* entry)
{
    // The defaults follow the program and are never written to the settings: a stored value
    // is one the user chose, so another installation of the program finds its own library.
    const QString name = QString::fromLatin1(entry);
    const QString value = GetProfileString(kDirectories, name);
    const QString fallback = DefaultDirectory(name);
    if (value.isEmpty() || fallback.isEmpty())
        return value.isEmpty() ? fallback : value;
    if (QFileInfo(value).isDir())
        return value;
    if (m_missingFoldersReported.insert(name).second) {
        const QString text =
            QStringLiteral("The library folder %1 does not exist; using %2 instead.\n")
                .arg(QDir::toNativeSeparators(value), QDir::toNativeSeparators(fallback));
        // Looked up while the main window is being built: said once the output window exists.
        if (m_outputBuf.HasSink())
            OutputMessage(text);
        else
            m_heldOutput += text;
    }
    return fallback;
}

void CTavopcbApp::OutputHeldMessages()
{
    if (m_heldOutput.isEmpty() || !m_outputBuf.HasSink())
        return;
    const QString text = m_heldOutput;
    m_heldOutput.clear();
    OutputMessage(text);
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
        {"$(Templates)", [this] { return ShippedTemplatesDir(); }},
        {"$(UserTemplates)", [] { return UserTemplatesDir(); }},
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
