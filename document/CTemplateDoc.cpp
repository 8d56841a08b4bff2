/*
 * Loads the template file as a board first, and only if that succeeds makes a new board to take
 * over its contents.
 */
#include "document/CTemplateDoc.h"

#include "platform/CDocTemplate.h"

TAVO_IMPLEMENT_DYNAMIC(CTemplateDoc, CTavopcbDoc)

CTemplateDoc::CTemplateDoc(CDocTemplate& boardTemplate) : m_boardTemplate(boardTemplate) {}

bool CTemplateDoc::OnOpenDocument(const QString& path)
{
    if (!CTavopcbDoc::OnOpenDocument(path))
        return false;
    if (auto* pBoard = dynamic_cast<CTavopcbDoc*>(m_boardTemplate.OpenDocumentFile(QString())))
        pBoard->TakeContentsFrom(*this);
    return false;
}
