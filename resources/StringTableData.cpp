/*
 * Holds the program's numbered texts as one constant array and hands it out as a read-only view.
 * The array is built at compile time, IsSorted walks it during compilation, and a static assertion
 * stops the build if the ids are out of order or repeated, so CStringTable::Entries can promise
 * its callers strictly rising ids without any check or sorting at run time. Texts are passed on
 * exactly as stored: placeholders such as the two %s of 136 are still unfilled, and the line
 * breaks and "&" marks are still in place for the caller to interpret.
 */
#include "resources/CStringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id. Command entries are "status prompt\ntooltip". The texts are fixed, spelling
// included: users' notes, scripts and other programs look for them as they are.
constexpr StringEntry kStrings[] = {
    {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {101, TAVO_VERSION}, // the program's version, from the project
    {130, "Drag the mouse to zoom to rectangle."},
    {131, "Click the left mouse button to zoom in. Shift + click to zoom out. Press and hold down "
          "left mouse button to zoom to area."},
    {132, "Drag mouse to move object(s). Hold down control to clone object(s)."},
    {133, "Drag mouse to select objects."},
    {134, "Press and hold down the left mouse button to resize this object."},
    {135, "Release mouse button to complete move. Press Esc to cancel."},
    {136, "The item %s already exists in library %s.\n\nDo you want to replace the item?"},
    {137, "Error - could not open the library %s for writing."},
    {138, "Are you sure you want to permanently delete these items?"},
    {182, "New &Folder\nCreate a new folder."},
    {183, "New &Library\nCreate a new library."},
    {184, "&Rename Item\nModify the file name of the selected item."},
    {185, "&Paste Object\nPaste the objects(s) into library."},
    {267, "Click the left mouse button to add object. Press Esc or right click to cancel."},
    {280, "Error - Library operation failed :\n%s"},
    {281, "Error - could not open the library %s for reading."},
    {290, "There are no suitable items to add to the library."},
    {304, "Error - Could not create library %s."},
    {307, "Error - an item named %s already exists."},
    {308, "One or more objects are locked.\nUnlock?"},
    {309, "Click the left mouse button to add points to the track. Click on pad or track, "
          "or right click to end the track."},
    // The addresses of Help > Web Page and Company Web Page. Until the program has a web site
    // of its own they name the contents page of the installed help, in the data folder.
    {347, "help/index.htm"},
    {349, "help/index.htm"},
    {1059, "Checks that the components in the design are connected according to the netlist, and "
           "that there are no shorts between any two nets."},
    {1060, "Minimum distance between the selected net and any other.\n\nUse this setting to "
           "specify special clearance requirements for particular nets."},
    {1061, "Minimum width conductor for the selected net.\n\nUse this setting to specify special "
           "conductor width requirements for particular nets."},
    {1062, "Checks for extra connections that are not specified in the netlist."},
    {1063, "Checks all components in the design are specified in the netlist."},
    {1064, "Checks that all components specified in the netlist are in the design."},
    {1065, "Checks that all pin connections specified in the netlist are in the design."},
    {1066, "Minimum distance between any two nets.\n\nThis value is used for all nets that have no "
           "special clearance specified."},
    {1067, "Miniumum conductor width.\n\nThis value is used for checking and routing all nets that "
           "have no special conductor width specified."},
    {1078, "%d matching item(s) found."},
    {1079, "Please select no more than one item."},
    {32773, "Add the selected object(s) to this library\nAdd to <library>..."},
    {32774, "Add the selection to a library\nAdd to Library..."},
    {32779, "Displays the pads palette\nPads"},
    {32780, "Displays the passive component palette\nPassive Components"},
    {32781, "Displays the active component palette\nActive Components"},
    {32782, "Displays the integrated circuit palette\nIntegrated Circuits"},
    {32788, "Search for library items by text description\nSearch..."},
    {32791, "Place pad - click the down arrow to change current pad\nPlace Pad"},
    {32792, "Route track - click the down arrow to change track type\nRoute Track"},
    {32793, "Customize.."},
    {32794, "Snap grid settings\nSnap grid"},
    {32808, "Export Gerber and Excellon files for manufacture\nCAM Files"},
    {32809, "Place track\nTrack"},
    {32811, "Imports a Boardwright File\nBoardwright File"},
    {32812, "Import a Boardwright library\n&Boardwright File..."},
    {32813, "Select units of mm"},
    {32814, "Select units of inches"},
    {32815, "Select units of mils"},
    {32816, "Click here to change the units"},
    {32820, "Hide rulers"},
    {32897, "Displays the pad dialog box\nCurrent Pad..."},
    {32903, "Paste an object to this button\nPaste"},
    {32904, "dhfgdhfgfdg"},
    {32905, "dfdf"},
    {32921, "Place the object onto the active design.\nPlace Object"},
    {32922, "Remove the selected items from the library.\nDelete Item"},
    {32923, "Display the properties dialog box for the item.\nProperties"},
    {32924, "Copy the selected items to the clipboard.\nCopy Item"},
    {32926, "Sort list items by name.\nSort by Name"},
    {32927, "Sort Items by file name extension.\nFile Type"},
    {32928, "Sort items into date order.\nDate "},
    {32929, "Create a new folder in the selected directory.\nNew Folder"},
    {32930, "Show folders in the list.\nShow Folders"},
    {32931, "Show files in the list.\nShow Files"},
    {32932, "Show libraries in the list.\nList Libraries"},
    {32936, "Set the file filter string.\nSet Filter.."},
    {32937, "Show only items matching the filter string.\nFilter Files."},
    {32942, "Loads a new set of symbols into the pallete from a file.\nLoad Palette File.."},
    {32943, "Show only items matching the filter string.\nFilter Items"},
    {32944, "Set the library item filter string.\nSet Library Item Filter.."},
    {32945, "Paste items into the library from the clipboard.\nPaste Item(s)"},
    {32946, "Create a new library."},
    {32949, "Load Palette File.."},
    {32950, "New Palette File.."},
    {32951, "Creates a new blank palette file.\nLoad Palette File.."},
    {33098, "Checks the current design for errors"},
    {33099, "Open the specified library and list its contents\nList Items..."},
    {33101, "Create a new library\nNew Library"},
    {33102, "Modify the library name and/or description.\nLibrary Properties"},
    {33126, "Export the position of the components"},
    {33127, "Setup the library folders\nFolders "},
    {33139, "Aligns all pads to the nearest grid point\nAlign Pins to Grid"},
    {33140, "Renumber the pads by position\tRenumber Pads.."},
    {33142, "Zoom to and highlight error on the design"},
    {33143, "Displays the DRC Options dialog box"},
    {33144, "Copy the selection to the clipboard"},
    {33147, "Add a new component to the component list."},
    {33148, "Delete the selected component from the component list."},
    {33149, "Change the text for the selected item"},
    {33150, "Add a new net to the current net list."},
    {33151, "Delete the currently selected net, and all its connections."},
    {33152, "Add a new connection to the net."},
    {33153, "Modify"},
    {33154, "Delete Net Connection"},
    {33155, "Clear the current component list."},
    {33156, "Clear the current net and component list"},
    {33157, "Change the name the of the selected net."},
    {33164, "List pads\nPads"},
    {33165, "List footprints\nFootprints"},
    {33166, "List fragment items\nFragments"},
    {33172, "Jump to Component"},
    {33180, "Import a file in Autocad Design Exchange Format\nDXF File"},
    {33182, "Import a Protel Autotrax PCB file\nImport Protel Autotrax PCB"},
    {33183, "Import Tango PCB file/nTango PCB File..."},
    {33186, "Protel Autotrax File...\nProtel Autotrax File..."},
    {33187, "Attempt to convert bitmap into PCB drawing primitives\nConvert to Objects"},
    {33188, "Inverts the bitmap\nInvert Bitmap"},
    {33202, "Import a file in Protel text format version 2.80."},
    {33203, "Export a report of Solder Paste dispenser locations"},
    {33207, "Move and turn the unlocked footprints to shorten their connections\nAuto Place"},
    {57345, "For Help, press F1"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    {61700, "Failed to create empty document."},
    {61703, "Failed to launch help."},
};

// Tells whether the ids of kStrings rise strictly from the first entry to the last. Comparing
// neighbours is enough, because if each id is greater than the one before it, it is also greater
// than all the earlier ones, which rules out a duplicate anywhere in the table. Only ids are
// compared: two entries may carry the same text, as 347 and 349 do. It has to be constexpr, and
// kStrings as well, for the static assertion below to evaluate it while compiling.
constexpr bool IsSorted()
{
    // Starts at 1 so that i - 1 is a valid index from the first pass on. The test is >= and not >,
    // so equal ids fail too: 138 followed by 182 passes, while 183 followed by 182, or 182
    // followed by another 182, returns false. The bound comes from the array itself, so adding or
    // removing an entry needs no count to be updated.
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    // Reached only when no pair failed; a table of a single entry would skip the loop and count as
    // sorted.
    return true;
}
// A new entry therefore has to go at its place by number, not at the end or next to a related
// text: an id of 139 belongs between 138 and 182. Putting it elsewhere, or using a number that is
// already taken, breaks the build with this message rather than showing up as a wrong or unfound
// text at run time. The assertion must stay below IsSorted, since a constexpr function has to be
// defined before a constant expression can call it.
static_assert(IsSorted(), "string table entries must be sorted by id and unique");

} // namespace

// Gives access to the whole table, which is otherwise visible only inside this source file because
// it sits in an unnamed namespace. The ids have gaps, so a position in the span is not an id:
// index 2 holds id 130, right after 100 and 101. A caller has to search by id, and the guaranteed
// order allows a binary search. An id that is not in the table has no placeholder entry, so the
// search must handle finding nothing.
std::span<const StringEntry> CStringTable::Entries()
{
    // The span takes its length from the array and copies no entries. It stays valid for the whole
    // run, since the array has static storage duration, and its elements are const, so callers can
    // share it but not change it.
    return kStrings;
}
