#pragma once

class CLibraryFile;
class CLibraryItem;
class CTavopcbDoc;

// Reads item index of the library (for the document pDoc) into item, as the board view and
// the library pane do: what keeps it from being read is shown in a message box. False then,
// and item holds nothing.
bool LoadLibraryItemOrTell(CLibraryFile& library, CTavopcbDoc* pDoc, int index, CLibraryItem& item);
