#pragma once

#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>
#include <vector>

class CCommand;
class CTavopcbDoc;
class CWorkspaceTree;

// One row of the Netlist page's tree and its behaviour: the row of a document, a folder, a
// net or connection, a component-list entry or detail, a footprint, a pad or a pad wired to
// it. A row names its subject (an object of the document, or an index) and owns nothing of
// the document; a subject freed by a command is found missing before it is followed.
class CWorkspaceItem : public QTreeWidgetItem {
public:
    // Picture indexes of the rows; folders show kFolder or kOpenFolder as they are expanded.
    enum Image {
        kFolderImage = -1,
        kBoard = 2,
        kFootprint,
        kNet,
        kPin,
        kConnectedPin,
        kNote,
        kComponent
    };

    explicit CWorkspaceItem(CTavopcbDoc& doc) : m_doc(doc) {}

    // Whether the row shows an expand button.
    virtual bool HasChildren() const = 0;
    virtual QString GetText() const = 0;
    virtual int GetImage() const = 0;
    // Rank among siblings, lower first.
    virtual int SortKey() const = 0;
    // What identifies the row among its siblings: its subject, or its index.
    virtual const void* Key() const = 0;
    // The child rows, unsorted; made afresh from the document.
    virtual std::vector<std::unique_ptr<CWorkspaceItem>> MakeChildren() const { return {}; }
    // One refresh step of a shown row: its text, and its children matched with the document's
    // objects (rows of objects gone are deleted, new ones added).
    virtual void Refresh();
    // False once the subject has left the document: the row does nothing more.
    virtual bool IsAlive() const { return true; }
    // Rows whose label the user may edit, and the undoable change an edit ending with the text
    // makes (the text as typed; empty is a valid name).
    virtual bool CanEditLabel() const { return false; }
    virtual void EndLabelEdit(const QString&) {}
    // The row's context menu (a menu resource id, 0 for none), which of its commands it
    // offers, and what choosing one does.
    virtual std::uint32_t MenuId() const { return 0; }
    virtual bool IsMenuCommandEnabled(std::uint32_t) const { return true; }
    virtual void OnMenuCommand(std::uint32_t, CWorkspaceTree&) {}

    // Deletes the children, inserts them again from the document and sorts them.
    void RebuildChildren();
    // The row of what Add Net or Add Component just added, its label editor open: the name
    // typed there belongs to that command's undo step, while the command is the newest.
    void SetAddedBy(const CCommand* pCommand) { m_pAddedBy = pCommand; }
    // Shows the row of a subject just added to the document under this row: a closed row
    // opens (building every child, the new one among them), an open one takes the row and
    // sorts its children again. The new subject's row.
    CWorkspaceItem* ShowNewChild(std::unique_ptr<CWorkspaceItem> pRow);
    // Sorts the children by sort key, then in the natural order of their texts, stably.
    void SortChildren();
    CTavopcbDoc& Document() const { return m_doc; }
    // The row's picture; a folder's follows whether it is expanded.
    void ShowImage();

    // The row of the document with the two netlist heads under it.
    static std::unique_ptr<CWorkspaceItem> MakeDocumentRow(CTavopcbDoc& doc);

protected:
    // Adds the rows in the order given (the caller sorts).
    void AddChildren(std::vector<std::unique_ptr<CWorkspaceItem>> rows);
    // Shows the text, the picture and the expand button the row has now.
    void ShowState();
    // Once, for the label edit Add Net or Add Component opened: whether the adding command is
    // still the newest step, so that the edit changes what it added in place.
    bool TakeAddedStep();

private:
    CTavopcbDoc& m_doc;
    int m_shownImage = -1;                // the picture index shown, -1 before the first
    const CCommand* m_pAddedBy = nullptr; // compared with the history's newest, never followed
    // Closed by a refresh that left it empty; it opens again when its children come back.
    bool m_reopen = false;
};
