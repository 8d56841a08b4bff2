/*
 * Puts the output text widget into a resizable bar that docks only at the top or bottom.
 */
#include "app/COutputBar.h"

#include "app/COutputEdit.h"

COutputBar::COutputBar(QWidget* pParent)
    : CResizableDialogBar(QStringLiteral("Output"), QStringLiteral("Output"), pParent),
      m_pEdit(new COutputEdit(this))
{
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    SetClient(m_pEdit);
}
