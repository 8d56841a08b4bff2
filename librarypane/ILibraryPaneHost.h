#pragma once

#include <QString>

class CTavopcbView;

// What the library pane needs of the application: the board view that takes placed items and
// the path macros behind the library folders. The application installs one; tests a fake.
class ILibraryPaneHost {
public:
    virtual ~ILibraryPaneHost() = default;
    // The active view when its document is a board document, else nullptr.
    virtual CTavopcbView* GetActiveBoardView() const = 0;
    virtual QString ExpandPathMacros(const QString& text) const = 0;
};
