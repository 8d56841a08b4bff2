/*
 * Keeps the keyboard shortcuts, toolbars and menus as constant tables and hands them to the rest
 * of the program through small lookup functions. The command id ties the tables together: 57600 is
 * New in the File menus and also the first button of the Main bar. Callers mostly get spans or
 * pointers straight into the tables, which live as long as the program; AcceleratorsFor alone
 * builds a new list. The footprint editor's menu is computed from the board menu at compile time,
 * so an edit to the board menu reaches both. Nothing here changes at run time, so the functions
 * can be called in any order.
 */
#include "resources/CommandData.h"

#include "resources/CommandIds.h"

#include <array>
#include <iterator>

namespace {

// No key combination occurs twice, and a new row must keep it so, because Qt triggers neither of
// two active shortcuts that share a key. The modifiers keep the groups apart: T alone is a layer
// key, Shift+T places a track, Alt+T selects a track width and Ctrl+Alt+T shows or hides the
// layer. In the layer pairs the id for the key alone is 47 above the one for Ctrl+Alt, as in 33051
// and 33004; 33003 has no key of its own without modifiers. The menu texts repeat many of these
// keys after the tab, so a changed key has to be changed there too.
constexpr AcceleratorEntry kAccelerators[] = {
    {kIdFileNew, Qt::CTRL | Qt::Key_N},
    {kIdFileOpen, Qt::CTRL | Qt::Key_O},
    {kIdFileSave, Qt::CTRL | Qt::Key_S},
    {kIdFilePrint, Qt::CTRL | Qt::Key_P},
    {kIdEditClear, QKeyCombination(Qt::Key_Delete)},
    {kIdEditCopy, Qt::CTRL | Qt::Key_C},
    {kIdEditCut, Qt::CTRL | Qt::Key_X},
    {kIdEditPaste, Qt::CTRL | Qt::Key_V},
    {kIdEditSelectAll, Qt::CTRL | Qt::Key_A},
    {kIdEditUndo, Qt::CTRL | Qt::Key_Z},
    {kIdEditRedo, Qt::CTRL | Qt::Key_Y},
    {kIdCancelTool, QKeyCombination(Qt::Key_Escape)},
    {57670, QKeyCombination(Qt::Key_F1)}, // help
    {57669, Qt::SHIFT | Qt::Key_F1},      // context help
    {32776, QKeyCombination(Qt::Key_G)},  // snap to grid
    // The tool keys of the Place menu.
    {32851, Qt::SHIFT | Qt::Key_R},             // rectangle
    {33082, Qt::SHIFT | Qt::Key_O},             // obround
    {32852, Qt::SHIFT | Qt::Key_E},             // ellipse
    {32855, Qt::SHIFT | Qt::Key_L},             // polygon
    {32778, Qt::SHIFT | Qt::Key_X},             // text
    {32809, Qt::SHIFT | Qt::Key_T},             // track
    {32853, Qt::SHIFT | Qt::Key_A},             // arc
    {32854, Qt::SHIFT | Qt::Key_D},             // dimension line
    {32857, Qt::SHIFT | Qt::Key_N},             // power plane
    {32785, Qt::ALT | Qt::Key_Return},          // properties
    {32858, Qt::SHIFT | Qt::Key_V},             // via
    {32864, Qt::ALT | Qt::Key_T},               // select track
    {32899, Qt::ALT | Qt::Key_V},               // current via
    {32906, QKeyCombination(Qt::Key_Space)},    // rotate 90 degrees
    {32908, Qt::CTRL | Qt::Key_R},              // rotate...
    {32909, QKeyCombination(Qt::Key_X)},        // mirror horizontally
    {32910, QKeyCombination(Qt::Key_Y)},        // mirror vertically
    {32911, Qt::CTRL | Qt::Key_Space},          // rotate -90 degrees
    {32955, QKeyCombination(Qt::Key_Home)},     // view board
    {33133, QKeyCombination(Qt::Key_PageUp)},   // zoom in
    {33134, QKeyCombination(Qt::Key_PageDown)}, // zoom out
    // The layer keys: the key alone makes the layer current, Ctrl+Alt+key shows or hides it
    // (the layer table's keys; Board and Drawing Bottom have each other's ids).
    {33003, Qt::CTRL | Qt::ALT | Qt::Key_H},
    {33051, QKeyCombination(Qt::Key_T)},
    {33004, Qt::CTRL | Qt::ALT | Qt::Key_T},
    {33052, QKeyCombination(Qt::Key_B)},
    {33005, Qt::CTRL | Qt::ALT | Qt::Key_B},
    {33053, QKeyCombination(Qt::Key_O)},
    {33006, Qt::CTRL | Qt::ALT | Qt::Key_O},
    {33054, QKeyCombination(Qt::Key_M)},
    {33007, Qt::CTRL | Qt::ALT | Qt::Key_M},
    {33055, QKeyCombination(Qt::Key_1)},
    {33008, Qt::CTRL | Qt::ALT | Qt::Key_1},
    {33056, QKeyCombination(Qt::Key_2)},
    {33009, Qt::CTRL | Qt::ALT | Qt::Key_2},
    {33057, QKeyCombination(Qt::Key_3)},
    {33010, Qt::CTRL | Qt::ALT | Qt::Key_3},
    {33058, QKeyCombination(Qt::Key_4)},
    {33011, Qt::CTRL | Qt::ALT | Qt::Key_4},
    {33059, QKeyCombination(Qt::Key_5)},
    {33012, Qt::CTRL | Qt::ALT | Qt::Key_5},
    {33060, QKeyCombination(Qt::Key_6)},
    {33013, Qt::CTRL | Qt::ALT | Qt::Key_6},
    {33061, QKeyCombination(Qt::Key_7)},
    {33014, Qt::CTRL | Qt::ALT | Qt::Key_7},
    {33062, QKeyCombination(Qt::Key_8)},
    {33015, Qt::CTRL | Qt::ALT | Qt::Key_8},
    {33063, QKeyCombination(Qt::Key_9)},
    {33016, Qt::CTRL | Qt::ALT | Qt::Key_9},
    {33064, QKeyCombination(Qt::Key_0)},
    {33017, Qt::CTRL | Qt::ALT | Qt::Key_0},
    {33071, QKeyCombination(Qt::Key_S)},
    {33024, Qt::CTRL | Qt::ALT | Qt::Key_S},
    {33072, QKeyCombination(Qt::Key_L)},
    {33025, Qt::CTRL | Qt::ALT | Qt::Key_L},
    {33073, QKeyCombination(Qt::Key_P)},
    {33026, Qt::CTRL | Qt::ALT | Qt::Key_P},
    {33074, QKeyCombination(Qt::Key_E)},
    {33027, Qt::CTRL | Qt::ALT | Qt::Key_E},
    {33075, QKeyCombination(Qt::Key_D)},
    {33028, Qt::CTRL | Qt::ALT | Qt::Key_D},
    {33077, QKeyCombination(Qt::Key_A)},
    {33030, Qt::CTRL | Qt::ALT | Qt::Key_A},
    {33076, QKeyCombination(Qt::Key_K)},
    {33029, Qt::CTRL | Qt::ALT | Qt::Key_K},
    {33079, QKeyCombination(Qt::Key_I)},
    {33032, Qt::CTRL | Qt::ALT | Qt::Key_I},
    {33080, QKeyCombination(Qt::Key_C)},
    {33033, Qt::CTRL | Qt::ALT | Qt::Key_C},
    {33167, Qt::CTRL | Qt::ALT | Qt::Key_G}, // snap grid shown
};

// The zeros split the 18 buttons into eight groups, beginning with New, Open and Save, then Cut,
// Copy and Paste, then Undo and Redo. A zero takes up a place in the span like a button does, so a
// position in this list is not a button number: Cut is the fourth button but has index 4, after
// the separator at index 3.
constexpr std::uint32_t kMainButtons[] = {
    57600, 57601, 57603, 0, 57635, 57634, 57637, 0,     57643, 57644, 0,     32771, 0,
    32954, 32901, 32955, 0, 32794, 0,     57607, 57606, 57609, 0,     57664, 57669,
};
// The track and pad buttons, 32792 and 32791, have other ids than Track (32809) and Pad (32810) in
// the Place menu, so a change to one of these commands does not reach its counterpart by id.
// Select (32770), text (32778) and the library search (32788) do share their ids with the board
// menu.
constexpr std::uint32_t kDrawingButtons[] = {
    32790, 0, 32770, 32778, 0, 32792, 0, 32791, 0, 32779, 32780, 32781, 32782, 32788,
};
// The three numbers and names of a bar are independent. The Main bar's barId, 59392, is also the
// id of the menu item for it, but the Drawing bar has barId 59401 while its menu item is 32898, so
// the item for a bar cannot be found from barId alone. Resource id 128 is used by a menu as well;
// bars and menus are numbered separately. The spans take their lengths from the arrays, so a
// button added above needs no count here.
const ToolbarData kToolbars[] = {
    {128, 59392, "Main", kMainButtons},
    {198, 59401, "Drawing", kDrawingButtons},
};

// clang-format off
// Shown while no board is open.
constexpr MenuEntry kMainMenu[] = {
    {0, 0, "&File"},
        {1, 57600, "&New\tCtrl+N"},
        {1, 57601, "&Open...\tCtrl+O"},
        {1, 33096, "New fro&m Template..."},
        {1, 0, nullptr},
        {1, 57606, "P&rint Setup..."},
        {1, 0, nullptr},
        {1, 57616, "Recent File"},
        {1, 0, nullptr},
        {1, 57665, "E&xit"},
    {0, 0, "&View"},
        {1, 59392, "&Toolbar"},
        {1, 32898, "&Drawing Toolbar"},
        {1, 59393, "&Status Bar"},
        {1, 32917, "&Workspace"},
        {1, 32822, "&Output"},
    {0, 0, "&Help"},
        {1, 57666, "&Help Topics"},
        {1, 33123, "&Search..."},
        {1, 33199, "&Tutorial"},
        {1, 0, nullptr},
        {1, 33124, "&Web Page"},
        {1, 33198, "&Company Web Page"},
        {1, 0, nullptr},
        {1, 57664, "&About Tavo PCB..."},
};

// The board window's menu bar. The three layer menus are filled from the board's enabled
// layers each time they open; their first item only marks which menu they are.
constexpr MenuEntry kBoardMenu[] = {
    {0, 0, "&File"},
        {1, 57600, "&New\tCtrl+N"},
        {1, 57601, "&Open...\tCtrl+O"},
        {1, 33096, "New fro&m Template..."},
        {1, 57602, "&Close"},
        {1, 57603, "&Save\tCtrl+S"},
        {1, 57604, "Save &As..."},
        {1, 33097, "Save As &Template..."},
        {1, 0, nullptr},
        {1, 0, "&Import"},
            {2, 32806, "&Netlist..."},
            {2, 33182, "Protel &Autotrax PCB File..."},
            {2, 33202, "Protel PCB text file v2.80"},
            {2, 33183, "&Tango PCB File..."},
            {2, 33180, "DXF..."},
            {2, 32811, "&Boardwright File..."},
            {2, 32812, "Boardwright &Library..."},
        {1, 0, "&Export"},
            {2, 32808, "&CAM Files..."},
            {2, 33126, "&Pick and Place Report..."},
            {2, 33203, "&Solder Paste Locations..."},
            {2, 33186, "Autotrax..."},
        {1, 0, nullptr},
        {1, 57607, "&Print...\tCtrl+P"},
        {1, 57609, "Print Pre&view"},
        {1, 57606, "P&rint Setup..."},
        {1, 0, nullptr},
        {1, 57616, "Recent File"},
        {1, 0, nullptr},
        {1, 57665, "E&xit"},
    {0, 0, "&Edit"},
        {1, 57643, "&Undo\tCtrl+Z"},
        {1, 57644, "&Redo\tCtrl+Y"},
        {1, 0, nullptr},
        {1, 57635, "Cu&t\tCtrl+X"},
        {1, 57634, "&Copy\tCtrl+C"},
        {1, 57637, "&Paste\tCtrl+V"},
        {1, 33141, "Array Paste..."},
        {1, 57632, "&Delete\tDel"},
        {1, 0, nullptr},
        {1, 57642, "Select &All\tCtrl+A"},
        {1, 0, nullptr},
        {1, 32908, "Rotat&e...\tCtrl+R"},
        {1, 32906, "Rotate &90 Degrees\tSpace"},
        {1, 32911, "Rotate -9&0 Degrees\tCtrl+Space"},
        {1, 32909, "Mirror &Horizontally\tX"},
        {1, 32910, "&Mirror Vertically\tY"},
        {1, 0, nullptr},
        {1, 32795, "Group O&bjects"},
        {1, 33170, "Ungroup Footprint"},
        {1, 32796, "&Lock"},
        {1, 0, nullptr},
        {1, 32776, "Snap to &Grid\tG"},
        {1, 33090, "Set &Origin"},
        {1, 0, nullptr},
        {1, 32785, "Propertie&s\tAlt+Enter"},
    {0, 0, "&View"},
        {1, 0, "&Zoom"},
            {2, 32954, "&Area"},
            {2, 33133, "&In\tPage Up"},
            {2, 33134, "&Out\tPage Down"},
            {2, 32901, "Ob&jects"},
            {2, 32955, "&Board\tHome"},
            {2, 0, nullptr},
            {2, 33195, "50%"},
            {2, 33192, "75%"},
            {2, 32939, "&100%"},
            {2, 33193, "&200%"},
            {2, 33194, "&400%"},
        {1, 0, "Un&its"},
            {2, 32813, "&mm"},
            {2, 32815, "mi&l"},
            {2, 32814, "i&nches"},
        {1, 0, "&Current Layer"},
            {2, 33051, "&Top"},
        {1, 0, "&Visible Layers"},
            {2, 33000, "All Layers"},
        {1, 0, "Selecta&ble Layers"},
            {2, 32956, "All Visible Layers"},
        {1, 0, "La&yer Order"},
            {2, 33158, "Move To Front"},
            {2, 33159, "Move To Back"},
            {2, 33160, "Move Forward"},
            {2, 33161, "Move Back"},
            {2, 0, nullptr},
            {2, 33163, "Restore Default"},
        {1, 0, "Rats N&est"},
            {2, 33107, "&None"},
            {2, 32803, "&All"},
            {2, 33106, "&Selection..."},
            {2, 0, nullptr},
            {2, 33110, "Net Na&mes"},
            {2, 33108, "Net Na&mes on Pads"},
            {2, 33109, "Pad &Identifiers"},
            {2, 0, nullptr},
            {2, 32804, "&Refresh Rats Nest"},
        {1, 0, "&Power Planes"},
            {2, 33131, "None"},
            {2, 33130, "Hatched"},
            {2, 33129, "Solid"},
            {2, 0, nullptr},
            {2, 33084, "Update"},
        {1, 33181, "Cross H&air"},
        {1, 33167, "Snap &Grid\tCtrl+Alt+G"},
        {1, 0, nullptr},
        {1, 32940, "&Highlight Selection"},
        {1, 32941, "&Remove Highlights"},
        {1, 0, nullptr},
        {1, 32889, "S&nap Grid Options..."},
        {1, 32888, "&Layer Options..."},
        {1, 32825, "Pro&ject Settings..."},
        {1, 33171, "Options..."},
        {1, 0, nullptr},
        {1, 59392, "&Toolbar"},
        {1, 32898, "&Drawing Toolbar"},
        {1, 59393, "&Status Bar"},
        {1, 32913, "R&ulers"},
        {1, 32917, "&Workspace"},
        {1, 32822, "&Output"},
    {0, 0, "&Place"},
        {1, 32770, "&Select\tEsc"},
        {1, 32851, "&Rectangle\tShift+R"},
        {1, 33082, "Obround\tShift+O"},
        {1, 32852, "&Ellipse\tShift+E"},
        {1, 32855, "Po&lygon\tShift+L"},
        {1, 32778, "Te&xt\tShift+X"},
        {1, 32809, "&Track\tShift+T"},
        {1, 32853, "&Arc\tShift+A"},
        {1, 32854, "&Dimension Line\tShift+D"},
        {1, 32857, "Power Pla&ne\tShift+N"},
        {1, 0, nullptr},
        {1, 32810, "&Pad"},
        {1, 32897, "Current Pad..."},
        {1, 32858, "&Via\tShift+V"},
        {1, 32899, "C&urrent Via...\tAlt+V"},
        {1, 0, nullptr},
        {1, 0, "Track &Mode"},
            {2, 32860, "Free Route"},
            {2, 32861, "45 Degree"},
            {2, 32862, "90 Degree"},
            {2, 32863, "Guided"},
        {1, 0, "Track &Width"},
            {2, 32864, "Select...\tAlt+T"},
            {2, 0, nullptr},
            {2, 32866, "0.2 mm"},
            {2, 32867, "0.3 mm"},
            {2, 32868, "0.4 mm"},
            {2, 32869, "0.5 mm"},
            {2, 32870, "0.7 mm"},
            {2, 32871, "1.0 mm"},
            {2, 32872, "1.5 mm"},
            {2, 32873, "2.0 mm"},
            {2, 32874, "3.0 mm"},
            {2, 32875, "5.0 mm"},
            {2, 0, nullptr},
            {2, 32878, "7 mil"},
            {2, 32877, "10 mil"},
            {2, 32879, "12 mil"},
            {2, 32880, "15 mil"},
            {2, 32881, "20 mil"},
            {2, 32883, "30 mil"},
            {2, 32876, "40 mil"},
            {2, 32885, "60 mil"},
            {2, 32886, "100 mil"},
            {2, 32887, "200 mil"},
    {0, 0, "&Tools"},
        {1, 33098, "&Design Rule Check"},
        {1, 33146, "Highlight Net"},
        {1, 33173, "Find Component..."},
        {1, 33168, "Information..."},
        {1, 33169, "Hole Sizes..."},
        {1, 33207, "Auto Place..."},
        {1, 0, nullptr},
        {1, 0, "&Align"},
            {2, 33111, "&Top"},
            {2, 33114, "&Vertical Midpoint"},
            {2, 33113, "&Bottom"},
            {2, 33115, "&Left"},
            {2, 33112, "&Horizontal Midpoint"},
            {2, 33116, "&Right"},
        {1, 0, "&Space Evenly"},
            {2, 33117, "&Across"},
            {2, 33118, "&Down"},
        {1, 0, "&Make Same Size"},
            {2, 33119, "&Height"},
            {2, 33120, "&Width"},
            {2, 33121, "&Both"},
    {0, 0, "&Library"},
        {1, 33101, "&New..."},
        {1, 33099, "&List Items..."},
        {1, 32788, "&Search..."},
        {1, 33102, "&Properties..."},
        {1, 0, nullptr},
        {1, 32774, "&Add to Library..."},
        {1, 32773, "Add &to <selected library>.."},
        {1, 0, nullptr},
        {1, 33127, "&Folders..."},
    {0, 0, "&Window"},
        {1, 33204, "&Next"},
        {1, 33205, "&Previous"},
        {1, 33206, "&Close"},
        {1, 0, nullptr},
        {1, 57650, "C&ascade"},
        {1, 57651, "&Tile"},
    {0, 0, "&Help"},
        {1, 57666, "&Help Topics"},
        {1, 33123, "&Search..."},
        {1, 33199, "&Tutorial"},
        {1, 0, nullptr},
        {1, 33124, "&Web Page"},
        {1, 33198, "&Company Web Page"},
        {1, 0, nullptr},
        {1, 57664, "&About Tavo PCB..."},
};

// clang-format on

// The footprint editor's menu: the board menu with the two pad commands after Set Origin.
constexpr std::size_t kFootprintMenuSize = std::size(kBoardMenu) + 2;
// The lambda runs during compilation, and the array size counts on id 33090 standing in kBoardMenu
// exactly once. Without it the last two slots would stay zeroed and read as separators at depth 0;
// with a second one the writes would pass the end of the array, which a constant expression turns
// into a compile error. Adding another footprint command needs both a new line in the loop and a
// larger kFootprintMenuSize.
constexpr std::array<MenuEntry, kFootprintMenuSize> kFootprintMenu = [] {
    std::array<MenuEntry, kFootprintMenuSize> menu{};
    std::size_t n = 0;
    // Entries up to Set Origin keep their index and all later ones move down by two, so an index
    // into one menu is not valid for the other. The copied entries point to the same text
    // literals.
    for (const MenuEntry& e : kBoardMenu) {
        menu[n++] = e;
        // The place is found by id and not by index, so Set Origin can move within the board menu
        // and the pad commands follow it. They have depth 1 like Set Origin and so land in the
        // same pop-up, Edit, ahead of the separator that comes next.
        if (e.id == 33090) {
            menu[n++] = {1, 33139, "Al&ign Pads to Grid"};
            menu[n++] = {1, 33140, "Renumber Pads..."};
        }
    }
    return menu;
}();

// The bars' context menu.
constexpr MenuEntry kToolbarsMenu[] = {
    {0, 0, "Toolbars"},       {1, 59392, "Main Toolbar"}, {1, 32898, "Drawing Toolbar"},
    {1, 59393, "Status Bar"}, {1, 32913, "Rulers"},       {1, 32917, "Workspace"},
    {1, 32822, "Output"},
};
// The DRC page's report menu.
constexpr MenuEntry kDRCReportMenu[] = {
    {0, 0, "DRC"},
    {1, 33144, "&Copy"},
    {1, 33142, "&Zoom to Error"},
    {1, 33098, "&Check Now"},
    {1, 33143, "DRC &Options..."},
};
// The Netlist page's row menus: the component list, the nets, a connection, a footprint.
constexpr MenuEntry kComponentListMenu[] = {
    {0, 0, "Components"},         {1, 33155, "&Clear Component List"},
    {1, 33147, "&Add Component"}, {1, 33148, "&Delete Component"},
    {1, 33149, "&Edit Label"},    {1, 33172, "Jump to Component"},
};
// Entry 0 is the pop-up that holds the commands, as in the other context menus, so the commands
// are found one level down and not in the menu itself. The import item has the id of File > Import
// > Netlist, 32806, and is therefore the same command under another text.
constexpr MenuEntry kNetListMenu[] = {
    {0, 0, "Nets"},
    {1, 32806, "&Import Netist..."},
    {1, 33156, "C&lear Net List"},
    {1, 33150, "&Add Net"},
    {1, 33151, "&Delete Net"},
    {1, 33157, "Change Net &Name"},
    {1, 33152, "Add Net &Connection..."},
};
// Adding and deleting a net (33150, 33151) and adding a connection (33152) are shared with the
// nets menu, so whatever enables or handles them by id acts on both menus. The texts may differ:
// 33152 reads "Add Net Connection..." there.
constexpr MenuEntry kConnectionMenu[] = {
    {0, 0, "Connection"},
    {1, 33150, "&Add Net"},
    {1, 33151, "&Delete Net"},
    {1, 33152, "Add &Connection"},
    {1, 33154, "D&elete Connection"},
    {1, 33153, "&Modify Connection"},
};
// The same command, 33172, closes the component list's menu.
constexpr MenuEntry kFootprintRowMenu[] = {
    {0, 0, "Footprint"},
    {1, 33172, "Jump to Component"},
};
// The select tool's context menus: over an object, and over empty board.
constexpr MenuEntry kObjectMenu[] = {
    {0, 0, "Object"},
    {1, 57635, "Cu&t"},
    {1, 57634, "&Copy"},
    {1, 57632, "&Delete"},
    {1, 0, nullptr},
    {1, 32909, "Mirror &Horizontally"},
    {1, 32910, "&Mirror Vertically"},
    {1, 0, nullptr},
    {1, 32908, "Rotat&e..."},
    {1, 32906, "Rotate &90 Degrees"},
    {1, 32911, "Rotate 9&0 Clockwise"},
    {1, 0, nullptr},
    {1, 32785, "Propertie&s..."},
};
// Each command here is also in the board menu, with a text worded for a menu without submenus:
// 32955 is "Board" under View > Zoom and "View Board" here. These texts carry no key after a tab.
constexpr MenuEntry kBoardContextMenu[] = {
    {0, 0, "Board"},
    {1, 57643, "&Undo"},
    {1, 57644, "&Redo"},
    {1, 0, nullptr},
    {1, 57637, "&Paste"},
    {1, 0, nullptr},
    {1, 33133, "Zoom In"},
    {1, 33134, "Zoom Out"},
    {1, 32955, "&View Board"},
    {1, 32954, "Zoom To &Area"},
    {1, 32901, "&Zoom To Objects"},
};
// The popups that objects add to the object menu, each under its own title.
constexpr MenuEntry kTrackObjectMenu[] = {
    {0, 0, "Track Object"},
    {1, 32826, "Insert Corner"},
    {1, 0, nullptr},
    {1, 33178, "Change Segment..."},
};
// Update has the id of View > Power Planes > Update, 33084, so the id does not tell a handler
// which of the two menus it was chosen from.
constexpr MenuEntry kPlaneObjectMenu[] = {
    {0, 0, "Power Plane"},
    {1, 33084, "&Update"},
    {1, 33200, "&Triangulate"},
};
// The title "Footprint" is also that of the netlist row menu, so the two are told apart by
// resource id, 310 here and 448 there, and not by title.
constexpr MenuEntry kFootprintObjectMenu[] = {
    {0, 0, "Footprint"},           {1, 33086, "&Edit Footprint"}, {1, 0, nullptr},
    {1, 33087, "Show Identifier"}, {1, 33088, "Show Name"},       {1, 33089, "Show Description"},
};
// Insert Corner is the same command, 32826, as in the track menu; its id does not say which kind
// of object was clicked.
constexpr MenuEntry kPolygonObjectMenu[] = {
    {0, 0, "Polygon Object"},
    {1, 32826, "Insert Corner"},
    {1, 33103, "Define as Board Outline"},
};
constexpr MenuEntry kBitmapObjectMenu[] = {
    {0, 0, "Bitmap Object"},
    {1, 33187, "&Convert to Objects"},
    {1, 33188, "&Invert"},
};
// The ids are those of View > Units, but the order differs: inches comes before mil here and after
// it there, so a unit must be taken from the id and not from the position.
constexpr MenuEntry kRulerUnitsMenu[] = {
    {0, 0, "Units"},
    {1, 32813, "mm"},
    {1, 32814, "inches"},
    {1, 32815, "mil"},
};
// A menu can be reached from outside only through its row here, since the arrays are local to this
// file. The rows are not sorted by resource id (448 is followed by 277), so a search has to be
// linear. Each id must stay unique, because FindMenu stops at the first match and a second row
// with the same id would be seen only by those who walk Menus().
const MenuData kMenus[] = {
    {128, kMainMenu},
    {129, kBoardMenu},
    {137, kObjectMenu},
    {151, kBoardContextMenu},
    {233, kToolbarsMenu},
    {422, kDRCReportMenu},
    {431, kComponentListMenu},
    {432, kNetListMenu},
    {434, kConnectionMenu},
    {448, kFootprintRowMenu},
    {277, kTrackObjectMenu},
    {303, kPlaneObjectMenu},
    {310, kFootprintObjectMenu},
    {363, kPolygonObjectMenu},
    {461, kBitmapObjectMenu},
    {311, kFootprintMenu},
    {267, kRulerUnitsMenu},
};

} // namespace

// Looks through kMenus from the top; 311, the footprint editor's menu, is met after fifteen other
// rows. The result points into the constant table, so it stays valid, must not be deleted and can
// be compared by address.
const MenuData* FindMenu(std::uint32_t resourceId)
{
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would dangle once the function ends.
    for (const MenuData& menu : kMenus)
        if (menu.resourceId == resourceId)
            return &menu;
    return nullptr;
}

// The span follows the order of kMenus and takes its length from the array, so a new row shows up
// without a change here.
std::span<const MenuData> Menus()
{
    return kMenus;
}

std::span<const AcceleratorEntry> Accelerators()
{
    return kAccelerators;
}

// Each matching row becomes a sequence of one key press, in table order, so the key that menus
// show is the first in the list. For 33004 the list holds Ctrl+Alt+T alone; an id without a row
// gives an empty list, so a caller must check before taking the first.
QList<QKeySequence> AcceleratorsFor(std::uint32_t id)
{
    QList<QKeySequence> keys;
    // The scan goes on after a match, since further keys of the same id may stand anywhere in the
    // table.
    for (const AcceleratorEntry& a : kAccelerators)
        if (a.id == id)
            keys.append(QKeySequence(a.key));
    return keys;
}

// The button spans inside the rows also point to constant arrays, so a caller may keep them
// without copying.
std::span<const ToolbarData> Toolbars()
{
    return kToolbars;
}
