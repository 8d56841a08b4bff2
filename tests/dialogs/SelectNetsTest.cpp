/*
 * Checks that the net selection dialog lists a board's nets by name, selects those whose
 * kShowUnrouted flag is set, and writes the flags back only on OK. The fixture adds four nets to a
 * document and keeps pointers to them, so the tests compare two views: Selected reads the rows of
 * the dialog, Chosen reads the flags of the nets.
 */
#include "dialogs/CDlgSelectNets.h"
#include "dialogs/ui_CDlgSelectNets.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/cNet.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>

namespace {

class SelectNets : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        // Added out of name order, one of them not chosen.
        for (const char* name : {"VCC", "GND", "CLK", "DATA0"}) {
            auto net = std::make_unique<cNet>(QString::fromLatin1(name));
            // The document takes ownership on the next line, so the plain pointer is taken before
            // the move.
            m_nets.push_back(net.get());
            m_doc.AddNet(std::move(net));
        }
        // Index 2 is CLK. The other three keep the flag a new net starts with. CLK also gets an
        // unrelated bit, which shows later whether OK overwrites the whole flag word.
        m_nets[2]->m_flags &= ~cNet::kShowUnrouted;
        m_nets[2]->m_flags |= cNet::kRebuild;
    }
    // Names come in the order the nets were added, VCC first, unlike the list, which is sorted.
    QStringList Chosen() const
    {
        QStringList names;
        for (const cNet* pNet : m_nets)
            if (pNet->m_flags & cNet::kShowUnrouted)
                names << pNet->m_name;
        return names;
    }
    static QStringList Selected(const QListWidget& list)
    {
        QStringList names;
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->isSelected())
                names << list.item(row)->text();
        return names;
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    std::vector<cNet*> m_nets;
};

TEST_F(SelectNets, ListsTheNetsByNameWithTheChosenOnesSelected)
{
    CDlgSelectNets dlg(m_doc);
    const QListWidget& list = *dlg.Form().netList;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Net(s)"));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("CLK"));
    EXPECT_EQ(list.item(3)->text(), QStringLiteral("VCC"));
    EXPECT_EQ(Selected(list), QStringList({"DATA0", "GND", "VCC"}));
    const QString path = GrabToPng(dlg, QStringLiteral("select-nets"));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(SelectNets, OkRewritesEveryNetsChoiceAndCancelKeepsThem)
{
    {
        // The block destroys the dialog before the flags are read, and the next one starts from
        // the nets again.
        CDlgSelectNets dlg(m_doc);
        QTest::mouseClick(dlg.Form().clearAllButton, Qt::LeftButton);
        EXPECT_TRUE(Selected(*dlg.Form().netList).isEmpty());
        QTest::mouseClick(dlg.Form().cancelButton, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // Clearing the rows changed only the list; after Cancel the flags are as SetUp left them.
    EXPECT_EQ(Chosen(), QStringList({"VCC", "GND", "DATA0"}));
    {
        CDlgSelectNets dlg(m_doc);
        QTest::mouseClick(dlg.Form().selectAllButton, Qt::LeftButton);
        EXPECT_EQ(Selected(*dlg.Form().netList).size(), 4);
        dlg.Form().netList->item(3)->setSelected(false); // VCC
        QTest::mouseClick(dlg.Form().okButton, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // CLK was off and is now on, VCC was on and is now off, so OK both sets and clears the flag.
    EXPECT_EQ(Chosen(), QStringList({"GND", "CLK", "DATA0"}));
    // Only the choice bit is rewritten.
    EXPECT_TRUE(m_nets[2]->m_flags & cNet::kRebuild);
}

TEST_F(SelectNets, ABoardWithoutNetsShowsAnEmptyListAndStillAccepts)
{
    // This document holds no nets, unlike the fixture's m_doc.
    CTavopcbDoc empty;
    CDlgSelectNets dlg(empty);
    EXPECT_EQ(dlg.Form().netList->count(), 0);
    QTest::mouseClick(dlg.Form().okButton, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
