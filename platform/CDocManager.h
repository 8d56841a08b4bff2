#pragma once

#include "platform/CRecentFileList.h"

#include <QString>

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;

// The program's document templates, in the order they were added, and the recent-file list.
class CDocManager {
public:
    CDocManager();
    ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    std::vector<CDocTemplate*> GetTemplates() const;

    // Opens a file: an already open document of it is returned as it is; otherwise the
    // template whose extension fits (the first added on a tie) opens it. nullptr when no
    // template takes it or the open failed (reported).
    CDocument* OpenDocumentFile(const QString& path);
    // The open file dialog for all templates (or one); false when cancelled.
    bool DoPromptFileName(QString& path, const QString& title, bool open,
                          const CDocTemplate* pTemplate = nullptr);

    std::vector<CDocument*> GetDocuments() const; // all templates, template order
    bool SaveAllModified();
    void CloseAllDocuments();

    // Reads Settings "MRU File Size" (default 4) and the recent files.
    void LoadStdProfileSettings();
    void SaveStdProfileSettings() const;
    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    void AddToRecentFileList(const QString& path);
    // Opens entry index (0 = most recent); an entry that fails to open leaves the list.
    CDocument* OpenRecentFile(int index);

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    CRecentFileList m_recentFiles;
};
