/*
 * Loads a library item and turns a non-empty error text into a warning box and a false result.
 */
#include "view/LibraryItemLoad.h"

#include "library/CLibraryFile.h"
#include "platform/CUiServices.h"

bool LoadLibraryItemOrTell(CLibraryFile& library, CTavopcbDoc* pDoc, int index, CLibraryItem& item)
{
    const QString error = library.LoadItem(pDoc, index, item);
    if (error.isEmpty())
        return true;
    GetUiServices().MessageBox(error, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}
