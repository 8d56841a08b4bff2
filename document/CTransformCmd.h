#pragma once

#include "document/CCommand.h"
#include "model/BoardCoord.h"
#include "model/CAttachmentOrders.h"
#include "model/CLinkArray.h"
#include "model/IEditTransaction.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CTavopcbDoc;
class CViewBase;
class cPCBObject;
class cPad;
class cTrack;

// The edit transaction behind every change of existing objects, and the undo command of that
// change. Begin hides the source objects and gives each an edit copy that the caller changes
// freely; Commit puts the copies in the document in the sources' places in the list (or beside
// them for a clone) and re-attaches track ends; Undo and Redo exchange the sources and the
// copies as whole objects.
//
// Ownership: while the copies are not in the document (begun, or undone) the command owns them
// and the added objects; once committed it owns the sources and the removed objects.
class CTransformCmd : public CCommand, public IEditTransaction {
    TAVO_DECLARE_DYNAMIC(CTransformCmd)

public:
    // Commit flags.
    static constexpr std::uint32_t kRemoveSources = 1; // clear: the sources stay (a clone)
    static constexpr std::uint32_t kAttachTracks = 2;
    static constexpr std::uint32_t kDetachTracks = 4;
    static constexpr std::uint32_t kCommitAll = 7;
    // A track end meets a pad centre within this Manhattan distance (micrometres).
    static constexpr std::int64_t kAttachTolerance = 4;
    // How often one pass may re-route a track from the same object: a tree of attached tracks
    // never needs more, a cycle whose rounding never settles stops there.
    static constexpr int kReRouteLimit = 8;

    CTransformCmd(CTavopcbDoc& doc, const std::vector<cPCBObject*>& objects);
    ~CTransformCmd() override;

    // With a view, its selection becomes the copies.
    bool Begin(CViewBase* pView = nullptr);
    // Each copy takes its source's geometry again (before each re-application of a drag).
    void Restore();
    cPCBObject* AddObject(cPCBObject* pObject) override;
    bool AllowReRoute(const cPCBObject* pTrack, const cPCBObject* pFrom) override;
    // The object leaves the document with the sources at commit; its links are broken now.
    void AddRemoved(cPCBObject* pObject);
    // A new object that the commit adds; the command owns it until then.
    void AddNew(std::unique_ptr<cPCBObject> pObject);
    // Tracks attached to moved objects follow.
    void StretchAttached();
    bool Commit(std::uint32_t flags = kCommitAll);
    void Cancel();
    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override { return m_description; }
    void SetDescription(const QString& text) { m_description = text; }

    const std::vector<cPCBObject*>& GetCopies() const { return m_copies; }

    // Track-end attachment, as used by Commit; each returns true when it changed a link.
    static bool AttachTrack(CTavopcbDoc& doc, cTrack& track);
    static bool ConnectTrackToPad(cTrack& track, cPad& pad);
    static bool ConnectTracks(cTrack& a, cTrack& b);
    static bool AttachPad(CTavopcbDoc& doc, cPad& pad, bool bottomSide);
    static bool DetachPad(cPad& pad, bool bottomSide);
    static bool DetachTrack(cTrack& track);

private:
    CTavopcbDoc* m_pDocument;
    std::vector<cPCBObject*> m_sources;
    // Edits of many objects collect many links: the arrays grow in large steps.
    static constexpr std::int32_t kLinkBlock = 256;
    CLinkArray m_sourceLinks{kLinkBlock};
    std::vector<cPCBObject*> m_copies;
    // The copy of each source while the edit runs: a list copied before the edit took one of
    // its objects in still names the source, and AddObject hands back the copy for it.
    std::unordered_map<const cPCBObject*, cPCBObject*> m_copyOf;
    CLinkArray m_copyLinks{kLinkBlock};
    std::vector<cPCBObject*> m_added;
    std::vector<cPCBObject*> m_removed;
    std::vector<std::size_t> m_removedPlaces;
    // What is out of the document: copies and added objects, or sources and removed objects.
    std::unordered_map<const cPCBObject*, std::unique_ptr<cPCBObject>> m_owned;
    QString m_description = QStringLiteral("Transform");
    bool m_begun = false;
    bool m_done = false;
    CRect m_sourceBounds;
    std::unordered_map<const cPCBObject*, std::unordered_map<const cPCBObject*, int>> m_reRoutes;

    // The order of the attachment lists of the objects each link set touches.
    CAttachmentOrders m_sourceOrders;
    CAttachmentOrders m_copyOrders;

    std::unique_ptr<cPCBObject> Release(const cPCBObject* p);
    void Own(std::unique_ptr<cPCBObject> p);
    void ClearEditFlags();
    // Exchanges the objects in the list for their partners (sources for copies or back).
    void Exchange(const std::vector<cPCBObject*>& out, const std::vector<cPCBObject*>& in);
    static bool Meets(CPoint a, CPoint b);
};
