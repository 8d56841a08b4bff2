/*
 * Supplies the rows of a document tree: the document, its two netlist heads, and below them nets
 * with connections, listed components, and the document's footprints with their pads and the pads
 * wired to those. A row refers to document data by pointer or list index and makes its child rows
 * through MakeChildren when it opens. A later Refresh skips a row that is no longer alive, and
 * otherwise compares freshly made child rows with the shown ones by Key, so that surviving rows
 * stay in place. Menu commands and label edits become history commands, and several of them
 * correct the rows at once. Once added, rows belong to the tree, and some commands delete the very
 * row they were called on.
 */
#include "app/CWorkspaceItem.h"

#include "app/CWorkspaceTree.h"
#include "app/NaturalOrder.h"
#include "dialogs/CDlgNetConnection.h"
#include "document/CAddNetConnectionCmd.h"
#include "document/CAddToCompListCmd.h"
#include "document/CCommandHistory.h"
#include "document/CDeleteFromCompListCmd.h"
#include "document/CDeleteNetCmd.h"
#include "document/CDeleteNetConnectionCmd.h"
#include "document/CInsertNetCmd.h"
#include "document/CModifyCompListCmd.h"
#include "document/CModifyNetConnectionCmd.h"
#include "document/CNetlistImportCmd.h"
#include "document/CRenameNetCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "platform/CCommandRouter.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"

#include <QDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace {

const QColor kInk(0x20, 0x20, 0x20);

// The rows' pictures (16 x 16): closed and open folder, board, footprint, net, pin (twice),
// description, component.
QIcon PaintRowImage(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.0));
    const QColor folder(0xE8, 0xC0, 0x40), copper(0xC0, 0x70, 0x20);
    // Cases 0 and 1 are the closed and open folder that ShowImage chooses between. The default
    // draws the component, so an index without a case gets that picture too.
    switch (index) {
    case 0:
        p.setBrush(folder);
        p.drawPolygon(QPolygonF{QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5.5),
                                QPointF(14.5, 5.5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)});
        break;
    case 1:
        p.setBrush(folder.lighter(115));
        p.drawPolygon(QPolygonF{QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5.5),
                                QPointF(12.5, 5.5), QPointF(12.5, 7.5), QPointF(4.5, 7.5),
                                QPointF(1.5, 13.5)});
        p.drawPolygon(QPolygonF{QPointF(4.5, 7.5), QPointF(15.5, 7.5), QPointF(12.5, 13.5),
                                QPointF(1.5, 13.5)});
        break;
    case CWorkspaceItem::kBoard:
        p.setBrush(QColor(0x30, 0x90, 0x40));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setBrush(copper);
        p.drawEllipse(QPointF(5, 8), 1.5, 1.5);
        p.drawEllipse(QPointF(11, 8), 1.5, 1.5);
        break;
    case CWorkspaceItem::kFootprint:
        p.setBrush(QColor(0x40, 0x40, 0x40));
        p.drawRect(QRectF(4.5, 2.5, 7, 11));
        p.setPen(QPen(copper, 1.5));
        // Three heights with a line on both sides of the body give six leads.
        for (const double y : {4.5, 8.0, 11.5}) {
            p.drawLine(QPointF(1.5, y), QPointF(4.5, y));
            p.drawLine(QPointF(11.5, y), QPointF(14.5, y));
        }
        break;
    case CWorkspaceItem::kNet:
        p.setPen(QPen(copper, 2.0));
        p.drawPolyline(QPolygonF{QPointF(2, 12), QPointF(6, 4), QPointF(10, 12), QPointF(14, 4)});
        break;
    case CWorkspaceItem::kPin:
    case CWorkspaceItem::kConnectedPin:
        p.setBrush(copper);
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 2, 2);
        break;
    case CWorkspaceItem::kNote:
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 8), 2, 2);
        p.drawPolygon(QPolygonF{QPointF(4, 10.5), QPointF(4, 14), QPointF(7.5, 10.5)});
        break;
    default:
        p.setBrush(QColor(0xD0, 0xC0, 0x90));
        p.drawRect(QRectF(2.5, 5.5, 11, 5));
        p.drawLine(QPointF(0.5, 8), QPointF(2.5, 8));
        p.drawLine(QPointF(13.5, 8), QPointF(15.5, 8));
        break;
    }
    return QIcon(pixmap);
}

// The nine icons are painted once, on the first call, which must come after the application object
// exists because QPixmap needs it. An index outside 0 to 8 is clamped: -1 gives the closed folder
// and 12 the component.
const QIcon& RowImage(int index)
{
    static const std::array<QIcon, 9> images = [] {
        std::array<QIcon, 9> all;
        for (int i = 0; i < int(all.size()); ++i)
            all[std::size_t(i)] = PaintRowImage(i);
        return all;
    }();
    return images[std::size_t(std::clamp(index, 0, 8))];
}

// The scratch mark of the connected-pads search.
constexpr std::uint32_t kScratch = 0x80000000u;

// Turns a small number into a map key without pointing at anything. The added 1 keeps index 0
// apart from a null pointer: 0 becomes address 1. The result must never be dereferenced, and it
// needs to be unique among siblings, not in the whole tree.
const void* IndexKey(std::int32_t index)
{
    return reinterpret_cast<const void*>(static_cast<std::intptr_t>(index) + 1);
}

// Tells whether a net is still in the document by comparing addresses, without reading through
// pNet. A row may therefore ask about a net that has since been removed; it gets null back.
const cNet* NetAt(const CTavopcbDoc& doc, const cNet* pNet)
{
    for (const auto& p : doc.GetNets())
        if (p.get() == pNet)
            return pNet;
    return nullptr;
}

// Gives null for a negative index or one past the end. The Components folder relies on this when
// it passes -1, and entry rows use it to learn whether their index still exists.
cCompData* EntryAt(const CTavopcbDoc& doc, std::int32_t index)
{
    const auto& entries = doc.GetComponents();
    return index >= 0 && std::size_t(index) < entries.size()
               ? static_cast<cCompData*>(entries[std::size_t(index)].get())
               : nullptr;
}

bool HasPad(const cFootPrint& fp, const cPCBObject* pPad)
{
    const auto& children = fp.GetChildren();
    return std::any_of(children.begin(), children.end(),
                       [&](const auto& p) { return p.get() == pPad; });
}

// Collected anew at each call, in document order. The pointers are borrowed from the document, so
// the list should not be kept across a change to its objects.
std::vector<cFootPrint*> Footprints(const CTavopcbDoc& doc)
{
    std::vector<cFootPrint*> footprints;
    for (const auto& p : doc.GetObjects())
        if (p->ClassType() == cPCBObject::kTypeFootPrint)
            footprints.push_back(static_cast<cFootPrint*>(p.get()));
    return footprints;
}

// Commands of the Netlist page's menus.
constexpr std::uint32_t kComponentListMenu = 431;
constexpr std::uint32_t kNetListMenu = 432;
constexpr std::uint32_t kConnectionMenu = 434;
constexpr std::uint32_t kFootprintMenu = 448;
constexpr std::uint32_t kIdAddComponent = 33147;
constexpr std::uint32_t kIdDeleteComponent = 33148;
constexpr std::uint32_t kIdEditLabel = 33149;
constexpr std::uint32_t kIdAddNet = 33150;
constexpr std::uint32_t kIdDeleteNet = 33151;
constexpr std::uint32_t kIdAddConnection = 33152;
constexpr std::uint32_t kIdModifyConnection = 33153;
constexpr std::uint32_t kIdDeleteConnection = 33154;
constexpr std::uint32_t kIdClearComponents = 33155;
constexpr std::uint32_t kIdClearNets = 33156;
constexpr std::uint32_t kIdRenameNet = 33157;
// Shared by two menus: a component-list entry searches the document for its ID, while a footprint
// row already holds its object and highlights that directly.
constexpr std::uint32_t kIdJumpToComponent = 33172;

// A new net "???" under the Nets folder, its label edited at once.
void AddNet(CWorkspaceTree& tree, CWorkspaceItem& folder);

// Clearing is an import of an empty net list under its own step text. The component argument is
// null and the two flags are the reverse of those in ClearComponents, which does the same for the
// other list.
void ClearNets(CTavopcbDoc& doc)
{
    CNetlistImportCmd::Nets none;
    doc.GetHistory().Record(std::make_unique<CNetlistImportCmd>(QStringLiteral("Clear net list"),
                                                                doc, &none, nullptr, true, false));
}

// The commands of the Nets folder, a net and a connection's net (nullptr: the folder, which
// is then also the row given).
void OnNetCommand(CWorkspaceTree& tree, CWorkspaceItem& folder, CWorkspaceItem* pNetRow, cNet* pNet,
                  std::uint32_t id)
{
    CTavopcbDoc& doc = folder.Document();
    switch (id) {
    case kIdImportNetlist:
        GetCommandRouter().SendCommand(kIdImportNetlist);
        break;
    case kIdClearNets:
        ClearNets(doc);
        break;
    case kIdAddNet:
        AddNet(tree, folder);
        break;
    // On success the net's row is deleted, and that row or a child of it may be the one whose menu
    // handler is running, so callers must not touch their members after this returns. The folder
    // passes a null net and gets nothing done; a refused command leaves the row.
    case kIdDeleteNet:
        // The net's row goes at once (with its connections' rows, the chosen one among them).
        if (pNet && doc.GetHistory().Execute(std::make_unique<CDeleteNetCmd>(pNet)))
            delete pNetRow; // the tree owns its rows; deleting one takes it out of the tree
        break;
    default:
        break;
    }
}

// Asks for a connection of the net, prefilled with the texts given; on OK the command made from
// the answer is applied and handed back, to be recorded once the rows show the change.
template <class Command>
std::unique_ptr<Command>
EditConnection(CWorkspaceTree& tree, CTavopcbDoc& doc, const QString& component, const QString& pin,
               CDlgNetConnection::Purpose purpose,
               const std::function<std::unique_ptr<Command>(const QString&, const QString&)>& make)
{
    // Cancelling returns null with the document untouched. A command that is returned has already
    // been applied, so the caller must record it and not execute it, or the change would be made
    // twice.
    CDlgNetConnection dialog(doc, component, pin, purpose, &tree);
    if (tree.RunDialog(dialog) != QDialog::Accepted)
        return nullptr;
    std::unique_ptr<Command> pCommand = make(dialog.m_component, dialog.m_pin);
    pCommand->Apply(doc);
    return pCommand;
}

// A new connection of the net whose row is given, its row shown (the net opened) and selected.
void AddConnection(CWorkspaceTree& tree, CWorkspaceItem& netRow, cNet* pNet);

// A list entry and a footprint are tied by the ID text alone, so the search runs from the first
// object at each jump and may find nothing, for instance when the netlist names a part that is not
// on the board.
void JumpTo(CTavopcbDoc& doc, const QString& id)
{
    CTavopcbDoc::ObjectPos pos = doc.GetFirstObjectPosition();
    if (cFootPrint* pFp = doc.FindFootprint(id, pos))
        doc.HighlightObject(pFp);
    else
        GetUiServices().MessageBox(QStringLiteral("Object not found"), MsgButtons::Ok,
                                   MsgIcon::None);
}

void ClearComponents(CTavopcbDoc& doc)
{
    CNetlistImportCmd::Components none;
    doc.GetHistory().Record(std::make_unique<CNetlistImportCmd>(
        QStringLiteral("Clear component list"), doc, nullptr, &none, false, true));
}

// A new entry "???" under the netlist Components folder, its label edited at once.
void AddComponent(CWorkspaceTree& tree, CWorkspaceItem& folder);

// The commands of the netlist Components folder (index -1) and of an entry's rows.
void OnComponentCommand(CWorkspaceTree& tree, CWorkspaceItem& folder, std::int32_t index,
                        std::uint32_t id)
{
    CTavopcbDoc& doc = folder.Document();
    switch (id) {
    case kIdClearComponents:
        ClearComponents(doc);
        break;
    case kIdAddComponent:
        AddComponent(tree, folder);
        break;
    case kIdJumpToComponent:
        if (const cCompData* pEntry = EntryAt(doc, index))
            JumpTo(doc, pEntry->m_id);
        break;
    default:
        break;
    }
}

// A folder row: a fixed text and the folder pictures.
class CFolderItem : public CWorkspaceItem {
public:
    CFolderItem(CTavopcbDoc& doc, const char* text, int sortKey)
        : CWorkspaceItem(doc), m_text(QString::fromLatin1(text)), m_sortKey(sortKey)
    {
    }
    QString GetText() const override { return m_text; }
    int GetImage() const override { return kFolderImage; }
    // The keys in use put the board's Components at 9, Nets at 10 and the netlist's Components at
    // 12, so Nets stands above Components under the target netlist.
    int SortKey() const override { return m_sortKey; }
    // Each folder's sort key is its own among its siblings.
    const void* Key() const override { return IndexKey(m_sortKey); }

private:
    QString m_text;
    int m_sortKey;
};

// Identifies a connection by its net and its position there, since it has no pointer of its own.
// Whatever removes a connection must therefore renumber the rows behind it, or they would show and
// edit their neighbours.
class CConnectionItem : public CWorkspaceItem {
public:
    CConnectionItem(CTavopcbDoc& doc, cNet* pNet, std::int32_t index)
        : CWorkspaceItem(doc), m_pNet(pNet), m_index(index)
    {
    }
    bool HasChildren() const override { return false; }
    QString GetText() const override
    {
        const cNet::Connection& c = m_pNet->GetConnection(m_index);
        return QStringLiteral("%1:%2").arg(c.componentId, c.pin);
    }
    int GetImage() const override { return kPin; }
    int SortKey() const override { return 3; }
    const void* Key() const override { return IndexKey(m_index); }
    bool IsAlive() const override
    {
        // The order matters: the net is looked up by address before its connection count is read,
        // because m_pNet may point to a net that is gone.
        return NetAt(Document(), m_pNet) && m_index < m_pNet->GetConnectionCount();
    }
    std::uint32_t MenuId() const override { return kConnectionMenu; }
    void OnMenuCommand(std::uint32_t id, CWorkspaceTree& tree) override
    {
        CTavopcbDoc& doc = Document();
        // The handler relies on the nesting of the tree: the parent is the net's row and the
        // grandparent the Nets folder.
        auto* pNetRow = static_cast<CWorkspaceItem*>(parent());
        if (id == kIdDeleteConnection) {
            DeleteConnection();
        } else if (id == kIdAddConnection) {
            AddConnection(tree, *pNetRow, m_pNet);
        } else if (id == kIdModifyConnection) {
            // Copied, so that the texts handed to the dialog stay as they were while the command
            // changes the connection itself.
            const cNet::Connection c = m_pNet->GetConnection(m_index);
            if (auto pCommand = EditConnection<CModifyNetConnectionCmd>(
                    tree, doc, c.componentId, c.pin, CDlgNetConnection::Purpose::modify,
                    [this](const QString& component, const QString& pin) {
                        return std::make_unique<CModifyNetConnectionCmd>(m_pNet, m_index, component,
                                                                         pin);
                    })) {
                ShowState();
                doc.GetHistory().Record(std::move(pCommand));
            }
        } else {
            // Delete Net takes this row with its net's row.
            OnNetCommand(tree, *static_cast<CWorkspaceItem*>(pNetRow->parent()), pNetRow, m_pNet,
                         id);
        }
    }

private:
    // The connections after this one move down by one, so their rows do too; this row goes.
    void DeleteConnection()
    {
        // Siblings stand in text order, not index order, so every one is checked by its own index.
        // Deleting connection 1 of 0 to 3 turns rows 2 and 3 into 1 and 2, wherever they stand. If
        // the command is refused, nothing is renumbered and the row stays.
        const std::int32_t index = m_index;
        if (!Document().GetHistory().Execute(
                std::make_unique<CDeleteNetConnectionCmd>(m_pNet, index)))
            return;
        QTreeWidgetItem* pNet = parent();
        for (int i = 0; i < pNet->childCount(); ++i)
            if (auto* pRow = static_cast<CConnectionItem*>(pNet->child(i)); pRow->m_index > index)
                --pRow->m_index;
        delete this; // the tree owns its rows; deleting one takes it out of the tree
    }

    cNet* m_pNet;
    std::int32_t m_index;
};

// Keyed by the net's address, so a rename changes the row's text while the row and its open state
// survive a refresh.
class CNetListItem : public CWorkspaceItem {
public:
    CNetListItem(CTavopcbDoc& doc, cNet* pNet) : CWorkspaceItem(doc), m_pNet(pNet) {}
    bool HasChildren() const override { return m_pNet->GetConnectionCount() > 0; }
    QString GetText() const override { return m_pNet->m_name; }
    int GetImage() const override { return kNet; }
    int SortKey() const override { return 2; }
    const void* Key() const override { return m_pNet; }
    bool IsAlive() const override { return NetAt(Document(), m_pNet) != nullptr; }
    bool CanEditLabel() const override { return true; }
    void EndLabelEdit(const QString& text) override
    {
        // The net can disappear while its label editor is open; the typed text is then dropped.
        if (!IsAlive())
            return;
        auto pRename = std::make_unique<CRenameNetCmd>(m_pNet, text);
        const auto* pAdded =
            dynamic_cast<const CInsertNetCmd*>(Document().GetHistory().GetCurrent());
        // TakeAddedStep stands first so that the mark is used up even when the other tests fail.
        // If the net was just added, the rename is done without a history step and a single undo
        // takes the net away; any later rename becomes a step of its own.
        if (TakeAddedStep() && pAdded && pAdded->GetNet() == m_pNet)
            pRename->Do(Document()); // the net is added under the name typed
        else
            Document().GetHistory().Execute(std::move(pRename));
    }
    std::uint32_t MenuId() const override { return kNetListMenu; }
    void OnMenuCommand(std::uint32_t id, CWorkspaceTree& tree) override
    {
        // Opens the label editor; the new name arrives in EndLabelEdit.
        if (id == kIdRenameNet)
            tree.editItem(this, 0);
        else if (id == kIdAddConnection)
            AddConnection(tree, *this, m_pNet);
        else
            OnNetCommand(tree, *static_cast<CWorkspaceItem*>(parent()), this, m_pNet, id);
    }
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        for (std::int32_t i = 0; i < m_pNet->GetConnectionCount(); ++i)
            rows.push_back(std::make_unique<CConnectionItem>(Document(), m_pNet, i));
        return rows;
    }

private:
    cNet* m_pNet;
};

// Serves the menus of both a net and its connections, the latter passing their parent row. The
// command is already applied when the row is made, so the row can read its texts from the net.
void AddConnection(CWorkspaceTree& tree, CWorkspaceItem& netRow, cNet* pNet)
{
    CTavopcbDoc& doc = netRow.Document();
    auto pCommand = EditConnection<CAddNetConnectionCmd>(
        tree, doc, QString(), QString(), CDlgNetConnection::Purpose::insert,
        [pNet](const QString& component, const QString& pin) {
            return std::make_unique<CAddNetConnectionCmd>(pNet, component, pin);
        });
    if (!pCommand)
        return;
    // Counts on the applied command having put the new connection last: with three connections now
    // in the net, the new one is index 2.
    const std::int32_t index = pNet->GetConnectionCount() - 1;
    if (CWorkspaceItem* pRow =
            netRow.ShowNewChild(std::make_unique<CConnectionItem>(doc, pNet, index))) {
        // Done after ShowNewChild, which has sorted the siblings by then, so the view scrolls to
        // the row's final place.
        tree.scrollToItem(pRow);
        tree.setCurrentItem(pRow);
    }
    // Recorded even when no row could be shown, since the document has already changed.
    doc.GetHistory().Record(std::move(pCommand));
}

void AddNet(CWorkspaceTree& tree, CWorkspaceItem& folder)
{
    CTavopcbDoc& doc = folder.Document();
    auto pNet = std::make_unique<cNet>(QStringLiteral("???"));
    // The address is taken before ownership moves into the command, because the row needs it as
    // its net and its key.
    cNet* pAdded = pNet.get();
    auto pCommand = std::make_unique<CInsertNetCmd>(std::move(pNet));
    pCommand->Apply(doc);
    if (CWorkspaceItem* pRow = folder.ShowNewChild(std::make_unique<CNetListItem>(doc, pAdded))) {
        pRow->SetAddedBy(pCommand.get());
        tree.StartLabelEdit(pRow);
    }
    doc.GetHistory().Record(std::move(pCommand));
}

class CNetsFolderItem : public CFolderItem {
public:
    explicit CNetsFolderItem(CTavopcbDoc& doc) : CFolderItem(doc, "Nets", 10) {}
    bool HasChildren() const override { return !Document().GetNets().empty(); }
    std::uint32_t MenuId() const override { return kNetListMenu; }
    // The folder shares its menu with the net rows, so the commands that need a particular net are
    // left disabled here.
    bool IsMenuCommandEnabled(std::uint32_t id) const override
    {
        return id == kIdImportNetlist || id == kIdClearNets || id == kIdAddNet;
    }
    void OnMenuCommand(std::uint32_t id, CWorkspaceTree& tree) override
    {
        // The folder stands in for the net's row, but the null net keeps Delete Net from reaching
        // it.
        OnNetCommand(tree, *this, this, nullptr, id);
    }
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        for (const auto& p : Document().GetNets())
            rows.push_back(std::make_unique<CNetListItem>(Document(), static_cast<cNet*>(p.get())));
        return rows;
    }
};

// A component-list entry (detail 0) or its description (1) or footprint name (2).
class CComponentListItem : public CWorkspaceItem {
public:
    // All three kinds of row carry the index of the entry they belong to; detail says which of its
    // fields the row shows and edits.
    CComponentListItem(CTavopcbDoc& doc, std::int32_t index, int detail)
        : CWorkspaceItem(doc), m_index(index), m_detail(detail)
    {
    }
    bool HasChildren() const override { return m_detail == 0; }
    QString GetText() const override
    {
        // The entry is used unchecked, so a row may be asked for its text just while its index is
        // in the list; Refresh tests IsAlive before it gets here.
        const cCompData* p = EntryAt(Document(), m_index);
        return m_detail == 0 ? p->m_id : m_detail == 1 ? p->m_description : p->m_footprintName;
    }
    int GetImage() const override
    {
        return m_detail == 0 ? kComponent : m_detail == 1 ? kNote : kFootprint;
    }
    // Puts the footprint name (6) above the description (7) once sorted, although MakeChildren
    // makes them the other way round.
    int SortKey() const override { return m_detail == 0 ? 5 : m_detail == 1 ? 7 : 6; }
    // Three numbers per entry keep details apart: entry 4 uses 12, 13 and 14, and entry 5 starts
    // at 15. The key follows the index, so after entries shift a row may be kept and given another
    // entry's text.
    const void* Key() const override { return IndexKey(m_index * 3 + m_detail); }
    bool IsAlive() const override { return EntryAt(Document(), m_index) != nullptr; }
    std::uint32_t MenuId() const override { return kComponentListMenu; }
    void OnMenuCommand(std::uint32_t id, CWorkspaceTree& tree) override
    {
        // Edit Label on a detail row edits that detail, while Delete Component on it removes the
        // whole entry.
        if (id == kIdEditLabel)
            tree.editItem(this, 0);
        else if (id == kIdDeleteComponent)
            DeleteEntry();
        else
            OnComponentCommand(
                tree, *static_cast<CWorkspaceItem*>(m_detail == 0 ? parent() : parent()->parent()),
                m_index, id);
    }
    bool CanEditLabel() const override { return true; }
    // The field changed: 0 the ID, 1 the description, 2 the footprint name.
    void EndLabelEdit(const QString& text) override
    {
        if (!IsAlive())
            return;
        auto pModify = std::make_unique<CModifyCompListCmd>(m_index, text, m_detail);
        // The entry just added is the last one: with five entries its index is 4, and 4 + 1 equals
        // the size. AddComponent marks the entry's row and not its detail rows, so editing a
        // description or footprint name goes through the history as its own step.
        const bool added =
            dynamic_cast<const CAddToCompListCmd*>(Document().GetHistory().GetCurrent()) &&
            std::size_t(m_index) + 1 == Document().GetComponents().size();
        if (TakeAddedStep() && added)
            pModify->Do(Document()); // the entry is added under the name typed
        else
            Document().GetHistory().Execute(std::move(pModify));
    }
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        if (m_detail == 0)
            for (const int detail : {1, 2})
                rows.push_back(std::make_unique<CComponentListItem>(Document(), m_index, detail));
        return rows;
    }

private:
    // The entries after this one move down by one, so their rows and detail rows do too; the
    // entry's row goes (a detail row stands for its entry).
    void DeleteEntry()
    {
        // The index, the entry's row and the folder are all fetched before the list changes. The
        // command may refuse, in which case the rows must stay as they are.
        const std::int32_t index = m_index;
        QTreeWidgetItem* pEntry = m_detail == 0 ? this : parent();
        QTreeWidgetItem* pFolder = pEntry->parent();
        if (!IsAlive() ||
            !Document().GetHistory().Execute(std::make_unique<CDeleteFromCompListCmd>(index)))
            return;
        for (int i = 0; i < pFolder->childCount(); ++i)
            static_cast<CComponentListItem*>(pFolder->child(i))->LowerIndexAfter(index);
        delete pEntry; // the tree owns its rows; this row may be among those deleted
    }
    void LowerIndexAfter(std::int32_t index)
    {
        // Also ends the walk for the deleted entry's row and its details, which carry the same
        // index. With entry 2 deleted, entry 3 and its two detail rows all become 2; a row whose
        // children were never built has nothing more to lower.
        if (m_index <= index)
            return;
        --m_index;
        for (int i = 0; i < childCount(); ++i)
            static_cast<CComponentListItem*>(child(i))->LowerIndexAfter(index);
    }

    std::int32_t m_index;
    int m_detail;
};

// The entry is appended before its row is shown and its command recorded: the command finds
// it in the list.
void AddComponent(CWorkspaceTree& tree, CWorkspaceItem& folder)
{
    CTavopcbDoc& doc = folder.Document();
    doc.AddComponent(std::make_unique<cCompData>(
        QStringLiteral("???"), QStringLiteral("Footprint Name"), QStringLiteral("Description")));
    // The entry is appended, so its index is the new size less one: the fifth entry gets 4.
    const auto index = std::int32_t(doc.GetComponents().size()) - 1;
    auto pCommand = std::make_unique<CAddToCompListCmd>();
    if (CWorkspaceItem* pRow =
            folder.ShowNewChild(std::make_unique<CComponentListItem>(doc, index, 0))) {
        // Opens the entry so that its footprint name and description, which also hold placeholder
        // texts, can be seen and edited.
        pRow->setExpanded(true);
        // Marked before the command is recorded; by the time the edit ends, the command is
        // expected to be the history's current one.
        pRow->SetAddedBy(pCommand.get());
        tree.StartLabelEdit(pRow);
    }
    doc.GetHistory().Record(std::move(pCommand));
}

class CComponentsFolderItem : public CFolderItem {
public:
    explicit CComponentsFolderItem(CTavopcbDoc& doc) : CFolderItem(doc, "Components", 12) {}
    bool HasChildren() const override { return !Document().GetComponents().empty(); }
    std::uint32_t MenuId() const override { return kComponentListMenu; }
    bool IsMenuCommandEnabled(std::uint32_t id) const override
    {
        return id == kIdClearComponents || id == kIdAddComponent;
    }
    void OnMenuCommand(std::uint32_t id, CWorkspaceTree& tree) override
    {
        // Index -1 stands for no entry, so a jump finds nothing to search for.
        OnComponentCommand(tree, *this, -1, id);
    }
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        for (std::size_t i = 0; i < Document().GetComponents().size(); ++i)
            rows.push_back(std::make_unique<CComponentListItem>(Document(), std::int32_t(i), 0));
        return rows;
    }
};

// Reads the footprint and pad in its constructor and keeps the finished text. Afterwards the pad's
// address serves merely as a key, so showing the row does not depend on the pad still existing.
class CConnectedPadItem : public CWorkspaceItem {
public:
    CConnectedPadItem(CTavopcbDoc& doc, const cFootPrint& fp, const cPad& pad)
        : CWorkspaceItem(doc), m_pPad(&pad),
          m_text(QStringLiteral("%1 : %2").arg(fp.GetId(), pad.GetPinName()))
    {
    }
    bool HasChildren() const override { return false; }
    QString GetText() const override { return m_text; }
    int GetImage() const override { return kConnectedPin; }
    int SortKey() const override { return 4; }
    const void* Key() const override { return m_pPad; }
    // Shown as found when its pad row was expanded; the pad row collapses at its refresh.
    void Refresh() override {}

private:
    const cPad* m_pPad;
    QString m_text;
};

class CPadItem : public CWorkspaceItem {
public:
    CPadItem(CTavopcbDoc& doc, cFootPrint* pFp, cPad* pPad)
        : CWorkspaceItem(doc), m_pFp(pFp), m_pPad(pPad)
    {
    }
    // Answered without a search, so a pad wired to nothing can also be opened and then shows no
    // rows.
    bool HasChildren() const override { return true; }
    QString GetText() const override
    {
        // Pin 3 on net GND reads 3 ('GND'); a pad without a net shows the pin name alone.
        if (const cNet* pNet = m_pPad->GetNet())
            return QStringLiteral("%1 ('%2')").arg(m_pPad->GetPinName(), pNet->m_name);
        return m_pPad->GetPinName();
    }
    int GetImage() const override { return kConnectedPin; }
    int SortKey() const override { return 4; }
    const void* Key() const override { return m_pPad; }
    // The footprint is confirmed first, since its children can be searched only while it exists.
    bool IsAlive() const override { return Document().Contains(m_pFp) && HasPad(*m_pFp, m_pPad); }
    // The pads wired to this one: the copper flood marks them, and the mark is taken off every
    // object again at once.
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        CTavopcbDoc& doc = Document();
        // The pad is a child of its footprint, so the footprint's side and matrix go along with it
        // to start the flood.
        doc.MarkConnected(kScratch, m_pPad, m_pFp->IsBottom(), &m_pFp->GetMatrix());
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        // Leaves out the starting pad itself but not the other pads of its footprint, which may be
        // wired to it as well.
        for (cFootPrint* pFp : Footprints(doc))
            for (const auto& pChild : pFp->GetChildren())
                if (pChild.get() != m_pPad && pChild->ClassType() == cPCBObject::kTypePad &&
                    (pChild->GetFlags() & kScratch))
                    rows.push_back(std::make_unique<CConnectedPadItem>(
                        doc, *pFp, static_cast<const cPad&>(*pChild)));
        // Comes after the rows are collected, because they are chosen by this mark. If it stayed
        // set, the next pad opened would also list the pads found for this one.
        for (const auto& p : doc.GetObjects())
            p->SetFlags(0, kScratch);
        return rows;
    }
    // The text, and collapsed: the wired pads are found again at the next expansion.
    void Refresh() override
    {
        if (!IsAlive())
            return;
        // Replaces the base refresh, which would run the copper flood again for an open pad at
        // every refresh.
        ShowState();
        setExpanded(false);
    }

private:
    cFootPrint* m_pFp;
    cPad* m_pPad;
};

class CFootprintItem : public CWorkspaceItem {
public:
    CFootprintItem(CTavopcbDoc& doc, cFootPrint* pFp) : CWorkspaceItem(doc), m_pFp(pFp) {}
    bool HasChildren() const override
    {
        // A footprint can hold children other than pads; those give no rows and must not make it
        // look expandable.
        const auto& pads = m_pFp->GetChildren();
        return std::any_of(pads.begin(), pads.end(),
                           [](const auto& p) { return p->ClassType() == cPCBObject::kTypePad; });
    }
    QString GetText() const override { return m_pFp->GetId(); }
    int GetImage() const override { return kFootprint; }
    int SortKey() const override { return 1; }
    const void* Key() const override { return m_pFp; }
    bool IsAlive() const override { return Document().Contains(m_pFp); }
    std::uint32_t MenuId() const override { return kFootprintMenu; }
    void OnMenuCommand(std::uint32_t id, CWorkspaceTree&) override
    {
        if (id == kIdJumpToComponent)
            Document().HighlightObject(m_pFp);
    }
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        for (const auto& pChild : m_pFp->GetChildren())
            if (pChild->ClassType() == cPCBObject::kTypePad)
                rows.push_back(std::make_unique<CPadItem>(Document(), m_pFp,
                                                          static_cast<cPad*>(pChild.get())));
        return rows;
    }

private:
    cFootPrint* m_pFp;
};

// Lists the footprints that are among the document's objects, in contrast to the folder of the
// same name under the target netlist, which lists the entries of the component list.
class CBoardComponentsItem : public CFolderItem {
public:
    explicit CBoardComponentsItem(CTavopcbDoc& doc) : CFolderItem(doc, "Components", 9) {}
    bool HasChildren() const override { return !Footprints(Document()).empty(); }
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        for (cFootPrint* pFp : Footprints(Document()))
            rows.push_back(std::make_unique<CFootprintItem>(Document(), pFp));
        return rows;
    }
};

// The document (kind 0) and its target (1) and current (2) netlist heads.
class CDocumentItem : public CWorkspaceItem {
public:
    CDocumentItem(CTavopcbDoc& doc, int kind) : CWorkspaceItem(doc), m_kind(kind) {}
    bool HasChildren() const override { return true; }
    QString GetText() const override
    {
        switch (m_kind) {
        case 1:
            return QStringLiteral("Target Netlist");
        case 2:
            return QStringLiteral("Current Netlist");
        default:
            return Document().GetTitle();
        }
    }
    int GetImage() const override { return m_kind == 0 ? kBoard : kFolderImage; }
    // Both heads share this key, so their text decides the order and Current Netlist comes before
    // Target Netlist, though MakeChildren makes the target first.
    int SortKey() const override { return 0; }
    const void* Key() const override { return IndexKey(m_kind); }
    std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const override
    {
        std::vector<std::unique_ptr<CWorkspaceItem>> rows;
        CTavopcbDoc& doc = Document();
        // The document gets the two heads, the target head gets the nets and listed components,
        // and the current head, through the default, gets the footprints.
        switch (m_kind) {
        case 0:
            rows.push_back(std::make_unique<CDocumentItem>(doc, 1));
            rows.push_back(std::make_unique<CDocumentItem>(doc, 2));
            break;
        case 1:
            rows.push_back(std::make_unique<CNetsFolderItem>(doc));
            rows.push_back(std::make_unique<CComponentsFolderItem>(doc));
            break;
        default:
            rows.push_back(std::make_unique<CBoardComponentsItem>(doc));
            break;
        }
        return rows;
    }

private:
    int m_kind;
};

} // namespace

// The row is filled in here because it does not pass through AddChildren. That has to wait until
// construction is finished, as ShowState calls virtual methods of the derived row. The caller owns
// the row until it is put into a tree.
std::unique_ptr<CWorkspaceItem> CWorkspaceItem::MakeDocumentRow(CTavopcbDoc& doc)
{
    auto row = std::make_unique<CDocumentItem>(doc, 0);
    row->ShowState();
    return row;
}

// Copies what the virtual methods report into the tree item. Text, indicator and flags are set
// only on a difference, as each change is announced to the view and would disturb an open label
// editor.
void CWorkspaceItem::ShowState()
{
    const QString text = GetText();
    if (this->text(0) != text)
        setText(0, text);
    // Asks the document and not the child count, because the children of a closed row may not have
    // been built yet.
    const ChildIndicatorPolicy policy = HasChildren() ? ShowIndicator : DontShowIndicator;
    if (childIndicatorPolicy() != policy)
        setChildIndicatorPolicy(policy);
    // Stores the row's kind of picture; for a folder this stays the same whether it is open or
    // closed, unlike the icon.
    setData(0, Qt::UserRole, GetImage());
    const Qt::ItemFlags editable = CanEditLabel() ? Qt::ItemIsEditable : Qt::NoItemFlags;
    if ((flags() & Qt::ItemIsEditable) != editable)
        setFlags((flags() & ~Qt::ItemIsEditable) | editable);
    ShowImage();
}

void CWorkspaceItem::ShowImage()
{
    // Folders show the open folder while expanded.
    const int image = GetImage() == kFolderImage ? (isExpanded() ? 1 : 0) : GetImage();
    // Set only when it changes: every change reaches an open label editor, which then shows
    // the row's text again, losing its selection and what was typed.
    if (image == m_shownImage)
        return;
    m_shownImage = image;
    setIcon(0, RowImage(image));
}

// Rows are filled in before they are added, so that the view receives them complete and
// SortChildren has texts to compare. The list must hold no null entries; Refresh removes its own
// first.
void CWorkspaceItem::AddChildren(std::vector<std::unique_ptr<CWorkspaceItem>> rows)
{
    for (auto& row : rows) {
        row->ShowState();
        addChild(row.release()); // the tree owns its rows
    }
}

// Orders by sort key, then by the shown text, so ShowState must have run on the children before.
// Rows equal in both keep their relative order.
void CWorkspaceItem::SortChildren()
{
    QList<QTreeWidgetItem*> rows = takeChildren();
    std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const auto* x = static_cast<CWorkspaceItem*>(a);
        const auto* y = static_cast<CWorkspaceItem*>(b);
        if (x->SortKey() != y->SortKey())
            return x->SortKey() < y->SortKey();
        return CompareNatural(x->text(0), y->text(0)) < 0;
    });
    addChildren(rows);
}

// Call it once the document already holds the new item. The row returned is the one in the tree,
// which need not be the one passed in, so callers must go on with the result and expect null.
CWorkspaceItem* CWorkspaceItem::ShowNewChild(std::unique_ptr<CWorkspaceItem> pRow)
{
    ShowState();
    if (!isExpanded()) {
        // Opening the closed row builds its children from the document, the new one among them.
        // The row passed in would be a duplicate, so its key is used to find its twin and it is
        // then discarded.
        const void* key = pRow->Key();
        setExpanded(true);
        for (int i = 0; i < childCount(); ++i)
            if (auto* pChild = static_cast<CWorkspaceItem*>(child(i)); pChild->Key() == key)
                return pChild;
        return nullptr;
    }
    CWorkspaceItem* pShown = pRow.release(); // the tree owns its rows
    pShown->ShowState();
    addChild(pShown);
    SortChildren();
    return pShown;
}

// Deletes the old child rows with everything below them, so pointers to them and their open states
// are lost. Refresh is the gentler way, keeping the rows whose keys still match.
void CWorkspaceItem::RebuildChildren()
{
    qDeleteAll(takeChildren());
    AddChildren(MakeChildren());
    SortChildren();
}

bool CWorkspaceItem::TakeAddedStep()
{
    // The exchange clears the mark, so it can answer true for one edit at most.
    const CCommand* pAddedBy = std::exchange(m_pAddedBy, nullptr);
    const CCommandHistory& history = m_doc.GetHistory();
    // The addition must still be the latest step with nothing to redo. After adding a net, making
    // another change and undoing it, the addition is current again, but a redo is waiting, so the
    // rename is not folded in.
    return pAddedBy && history.GetCurrent() == pAddedBy && !history.CanRedo();
}

void CWorkspaceItem::Refresh()
{
    // A row that has lost its object reads nothing more; it is removed when its parent refreshes
    // and no longer finds its key.
    if (!IsAlive())
        return;
    ShowState();
    // Children are built when a row opens: a closed row without them has none to match. One
    // that a change left empty opens again when they come back (an undone Clear Net List, a
    // redone netlist import), as the user had it.
    if (!isExpanded() && childCount() == 0) {
        // The flag is cleared before the row is opened, so one emptying leads to one reopening.
        // The row must be in a CWorkspaceTree by now, since its tree is used without a check.
        if (m_reopen && HasChildren()) {
            m_reopen = false;
            static_cast<CWorkspaceTree*>(treeWidget())->OpenDuringRefresh(*this);
        }
        return;
    }
    // With A, B and C shown and A, B and D wanted, C is deleted, A and B keep their rows and D is
    // added. The map holds positions in the list, so entries may be emptied below but not erased
    // until the loop is over.
    std::vector<std::unique_ptr<CWorkspaceItem>> wanted = MakeChildren();
    std::map<const void*, std::size_t> byKey;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        byKey.emplace(wanted[i]->Key(), i);
    // Runs backwards because taking out a child moves the later ones down, which would make a
    // forward loop skip a row.
    for (int i = childCount() - 1; i >= 0; --i) {
        auto* pChild = static_cast<CWorkspaceItem*>(child(i));
        const auto found = byKey.find(pChild->Key());
        if (found == byKey.end()) {
            delete takeChild(i);
            continue;
        }
        wanted[found->second].reset(); // shown already
        // The key matched, but the text or the child indicator may have changed, as after a
        // rename.
        pChild->ShowState();
    }
    std::erase(wanted, nullptr);
    // Noted before the list is moved away. Without new rows the sort is skipped, so a changed text
    // alone leaves the order as it was.
    const bool added = !wanted.empty();
    AddChildren(std::move(wanted));
    if (added)
        SortChildren();
    // An open row that lost its last child is closed and remembered, which is what the reopening
    // above waits for. A row the user had closed sets no flag and stays closed.
    if (childCount() == 0 && isExpanded()) {
        setExpanded(false);
        m_reopen = true;
    }
}
