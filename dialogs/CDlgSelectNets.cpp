/*
 * Lists the document's nets and uses the list selection as an editable copy of each net's
 * kShowUnrouted flag. The constructor selects the nets that have the flag; the buttons change only
 * the selection, and OK writes it back. The items hold plain pointers to the nets, so the nets
 * must outlive the open dialog.
 */
#include "dialogs/CDlgSelectNets.h"

#include "dialogs/ui_CDlgSelectNets.h"
#include "document/CTavopcbDoc.h"
#include "model/cNet.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The list's small picture of a net: two pads joined by a connection.
QIcon NetIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 1.5));
    // The line is drawn first so that the pads cover its ends.
    painter.drawLine(QPointF(4, 11), QPointF(12, 5));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(192, 160, 0));
    painter.drawEllipse(QPointF(4, 11), 2.5, 2.5);
    painter.drawEllipse(QPointF(12, 5), 2.5, 2.5);
    return QIcon(pixmap);
}

cNet* NetOf(const QListWidgetItem& item)
{
    // The item data must be read as void*, the type the constructor stored, before the cast back
    // to cNet*.
    return static_cast<cNet*>(item.data(Qt::UserRole).value<void*>());
}

} // namespace

CDlgSelectNets::CDlgSelectNets(CTavopcbDoc& doc, QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgSelectNets>()), m_doc(doc)
{
    m_pUi->setupUi(this);
    QListWidget* pList = m_pUi->netList;
    const QIcon icon = NetIcon();
    for (const auto& pObject : m_doc.GetNets()) {
        // Objects in the collection that are not a cNet get no row.
        auto* pNet = dynamic_cast<cNet*>(pObject.get());
        if (!pNet)
            continue;
        // Passing pList inserts the item at once and gives the list ownership; setSelected below
        // works only on an item already in a list.
        auto* pItem = new QListWidgetItem(icon, pNet->m_name, pList);
        pItem->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(pNet)));
        pItem->setSelected((pNet->m_flags & cNet::kShowUnrouted) != 0);
    }
    connect(m_pUi->okButton, &QPushButton::clicked, this, &CDlgSelectNets::accept);
    connect(m_pUi->cancelButton, &QPushButton::clicked, this, &CDlgSelectNets::reject);
    connect(m_pUi->selectAllButton, &QPushButton::clicked, pList, &QListWidget::selectAll);
    connect(m_pUi->clearAllButton, &QPushButton::clicked, pList, &QListWidget::clearSelection);
}

CDlgSelectNets::~CDlgSelectNets() = default;

void CDlgSelectNets::accept()
{
    const QListWidget* pList = m_pUi->netList;
    for (int row = 0; row < pList->count(); ++row) {
        const QListWidgetItem* pItem = pList->item(row);
        // Sets or clears the one bit and leaves the net's other flags alone.
        if (cNet* pNet = NetOf(*pItem))
            pNet->m_flags = pItem->isSelected() ? (pNet->m_flags | cNet::kShowUnrouted)
                                                : (pNet->m_flags & ~cNet::kShowUnrouted);
    }
    QDialog::accept();
}
