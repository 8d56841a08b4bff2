/*
 * Provides a document, view and frame that record what the framework does to them, so tests can
 * check calls and their order. The document writes and reads its content through an archive and
 * can be told to fail while storing. A frame adds its own view to the document on construction,
 * and destroying either through the framework's calls ends both.
 */
#pragma once

#include "platform/CArchive.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CViewBase.h"

#include <QString>

#include <cstdint>
#include <vector>

// A small document: a magic word and a byte string. Loading anything else fails the way a
// real document's reader does.
class CTestDoc : public CDocument {
public:
    static constexpr std::uint16_t kMagic = 0x5454;
    QByteArray m_payload;
    bool m_failStore = false;
    int m_deleteContentsCalls = 0;
    // Not owned; it must outlive the document's logging, and null turns logging off.
    std::vector<QString>* m_pLog = nullptr;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << kMagic;
            // Thrown after the magic word is written, so the failure leaves a partly written
            // archive.
            if (m_failStore)
                CArchive::ThrowError(CArchiveException::generic, "store refused");
            ar << m_payload;
        } else {
            std::uint16_t magic = 0;
            ar >> magic;
            if (magic != kMagic)
                CArchive::ThrowError(CArchiveException::generic, "bad magic");
            ar >> m_payload;
        }
    }
    void DeleteContents() override
    {
        ++m_deleteContentsCalls;
        m_payload.clear();
        Log("DeleteContents");
    }
    bool OnNewDocument() override
    {
        // Logged before the base call, so this entry precedes any that the base call causes.
        Log("OnNewDocument");
        return CDocument::OnNewDocument();
    }
    bool OnOpenDocument(const QString& path) override
    {
        Log("OnOpenDocument");
        return CDocument::OnOpenDocument(path);
    }
    void OnCloseDocument() override
    {
        Log("OnCloseDocument");
        CDocument::OnCloseDocument();
    }
    void Log(const char* what)
    {
        if (m_pLog)
            m_pLog->push_back(QString::fromLatin1(what));
    }
};

// Records every hint it receives.
class CTestView : public CViewBase {
public:
    struct Received {
        CViewBase* pSender;
        UpdateHint hint;
        UpdateArg arg;
    };
    std::vector<Received> m_received;
    int m_initialUpdates = 0;

    void OnUpdate(CViewBase* pSender, UpdateHint hint, const UpdateArg& arg) override
    {
        m_received.push_back({pSender, hint, arg});
    }
    void OnInitialUpdate() override { ++m_initialUpdates; }
};

// A frame that owns one test view; destroying the frame destroys the view. Counts the
// frames alive so tests see that none is left behind.
class CTestFrame : public CFrameBase {
public:
    class View : public CTestView {
    public:
        explicit View(CTestFrame& frame) : m_frame(frame) {}
        // The view is a member of the frame, so this deletes the view too; the caller must not
        // touch it afterwards.
        void DestroyParentFrame() override { m_frame.DestroyFrame(); }
        CTestFrame& m_frame;
    };

    explicit CTestFrame(CDocument& document) : m_view(*this)
    {
        ++s_alive;
        document.AddView(&m_view);
    }
    ~CTestFrame() override { --s_alive; }
    void InitialUpdateFrame(CDocument&, bool makeVisible) override
    {
        m_view.OnInitialUpdate();
        m_visible = makeVisible;
    }
    // Requires a frame made with new, and nothing may use it after this call.
    void DestroyFrame() override { delete this; }

    View m_view;
    bool m_visible = false;
    // Shared by all frames in the process, so a frame left behind by one test still counts in the
    // next.
    static inline int s_alive = 0;
};
