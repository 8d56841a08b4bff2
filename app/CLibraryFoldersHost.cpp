/*
 * Forwards the Folders dialog's requests to the application object; macros are expanded in a copy.
 */
#include "app/CLibraryFoldersHost.h"

#include "app/CTavopcbApp.h"

QString CLibraryFoldersHost::ExpandPathMacros(const QString& text)
{
    QString expanded = text;
    GetApp().ExpandPathMacros(expanded);
    return expanded;
}

void CLibraryFoldersHost::RefreshFolderTree()
{
    GetApp().RefreshFolderTree();
}
