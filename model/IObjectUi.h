#pragma once

class IBoardView;
class cPCBObject;

// The property sheets board objects open (EditProperties). The dialogs layer installs one;
// without one no sheet opens and EditProperties reports nothing done, so the model works
// headless. Tests install a fake or the real sheets.
class IObjectUi {
public:
    virtual ~IObjectUi() = default;
    // Opens the sheet of the object's kind for it and the view's other selected objects of that
    // kind; true when the board changed.
    virtual bool EditProperties(cPCBObject& object, IBoardView* pView) = 0;
};

// The installed one, or nullptr.
IObjectUi* GetObjectUi();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IObjectUi* SetObjectUi(IObjectUi* pUi);
