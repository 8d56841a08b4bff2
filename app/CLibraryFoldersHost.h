#pragma once

#include "dialogs/CDlgFolders.h"

// The application's side of the Folders dialog: the folders come from the path macros.
class CLibraryFoldersHost : public CDlgFolders::IHost {
public:
    QString ExpandPathMacros(const QString& text) override;
    // The Files page's folder tree is built again.
    void RefreshFolderTree() override;
};
