#pragma once

class CTavopcbDoc;

// What a user does next with a board the program holds, in a board view of its own: every layer
// painted, everything selected, copied and pasted, painted again with the pasted copies
// selected, then everything removed; each edit undone and redone as Edit > Undo and Redo do.
// Aborts unless each undo gives the board's saved bytes from before the edit back and each
// redo those from after it. Only a board of at most kMaxEditedObjects objects is edited, so that
// a target keeps its rate on large inputs; a larger one is painted only. It returns with the
// board's objects and their pasted copies. Targets that use it link tavo_fuzz_view, whose
// application object is a widget application.
void UseBoard(CTavopcbDoc& doc);

inline constexpr int kMaxEditedObjects = 2000;
