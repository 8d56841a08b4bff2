/*
 * Each override passes its arguments to m_next and returns the answer unchanged, so a derived
 * class replaces only the calls it wants to alter. Forwarders can be stacked, and a call then
 * travels inwards layer by layer until one handles it.
 */
#pragma once

#include "platform/CUiServices.h"

#include <QMimeData>

#include <memory>

// Services that hand every call on to other services: a base for those that change a few
// calls (where messages go while something runs) and must pass all the others through.
class CForwardingUiServices : public CUiServices {
public:
    explicit CForwardingUiServices(CUiServices& next) : m_next(next) {}

    // The answer steers the caller: CDocument::SaveModified keeps the document open on Cancel, so
    // an override that shows no box must still choose its result with care.
    MsgResult MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& caption) override
    {
        return m_next.MessageBox(text, buttons, icon, caption);
    }
    void ShowMessage(const QString& text, MsgIcon icon, const QString& caption) override
    {
        m_next.ShowMessage(text, icon, caption);
    }
    FileDialogResult OpenFileDialog(const FileDialogRequest& r) override
    {
        return m_next.OpenFileDialog(r);
    }
    FileDialogResult SaveFileDialog(const FileDialogRequest& r) override
    {
        return m_next.SaveFileDialog(r);
    }
    QString BrowseForFolder(const QString& t, const QString& d) override
    {
        return m_next.BrowseForFolder(t, d);
    }
    QString BrowseForFolderOrFile(const QString& t, const QString& d) override
    {
        return m_next.BrowseForFolderOrFile(t, d);
    }
    // The caller's own object is handed on, so a colour written further down reaches the caller
    // directly.
    bool ChooseColour(QColor& c) override { return m_next.ChooseColour(c); }
    bool ChooseFolder(const QString& t, QString& f) override { return m_next.ChooseFolder(t, f); }
    bool PageSetup(QPageLayout& l) override { return m_next.PageSetup(l); }
    bool OpenWithDefaultProgram(const QString& f) override
    {
        return m_next.OpenWithDefaultProgram(f);
    }
    bool OpenInTextEditor(const QString& f) override { return m_next.OpenInTextEditor(f); }
    bool ShowHelp(const QString& p, bool s) override { return m_next.ShowHelp(p, s); }
    // A unique_ptr cannot be copied, so ownership moves on here; an override must inspect the data
    // before forwarding it.
    void SetClipboard(std::unique_ptr<QMimeData> d) override { m_next.SetClipboard(std::move(d)); }
    const QMimeData* Clipboard() override { return m_next.Clipboard(); }
    // No nesting count is kept here: an override that holds back this call must hold back the
    // matching EndWaitCursor too.
    void BeginWaitCursor() override { m_next.BeginWaitCursor(); }
    void EndWaitCursor() override { m_next.EndWaitCursor(); }
    void OutputMessage(const QString& t) override { m_next.OutputMessage(t); }
    void SetStatusPrompt(const QString& t) override { m_next.SetStatusPrompt(t); }

protected:
    // Lets an override turn one call into a different one on the wrapped services.
    CUiServices& Next() { return m_next; }

private:
    // Not owned and fixed at construction: the wrapped services must outlive this object.
    CUiServices& m_next;
};
