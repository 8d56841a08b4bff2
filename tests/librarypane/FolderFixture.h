#pragma once

#include "library/CLibraryFile.h"
#include "librarypane/CBrowserMenuSink.h"
#include "librarypane/ILibraryPaneHost.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cTrack.h"
#include "platform/CScriptedUiServices.h"
#include "tests/view/BoardViewFixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The pane's host in tests: a board view when the test shows one, and the library folders.
class FakePaneHost : public ILibraryPaneHost {
public:
    CTavopcbView* GetActiveBoardView() const override { return m_pView; }
    QString ExpandPathMacros(const QString& text) const override
    {
        QString expanded = text;
        expanded.replace(QStringLiteral("$(StdLibDir)"), m_standard);
        expanded.replace(QStringLiteral("$(UserLibDir)"), m_user);
        return expanded;
    }

    // Borrowed, not owned. It stays null until a test sets it, which the pane sees as having no
    // active board view.
    CTavopcbView* m_pView = nullptr;
    QString m_standard;
    QString m_user;
};

// Objects as library items hold them: a footprint of pads with a silkscreen box, a pad, and a
// fragment of two pads joined by a track.
inline std::unique_ptr<cPad> MakeTestPad(std::int32_t cx, std::int32_t cy, std::int32_t w,
                                         std::int32_t h)
{
    auto pPad = std::make_unique<cPad>();
    pPad->SetPadKind(cPad::kThroughHole);
    pPad->SetLayer(0);
    // The far corner is the near one plus the size, so an odd size survives the halving: w = 5
    // around 0 gives -2 to 3.
    pPad->SetBox({cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h});
    pPad->SetHoleSize(w / 2, w / 2);
    return pPad;
}

inline std::unique_ptr<cFootPrint> MakeTestFootprint(int pins, std::int32_t pitch = 2540)
{
    auto pFootprint = std::make_unique<cFootPrint>();
    for (int i = 0; i < pins; ++i)
        pFootprint->AddChild(MakeTestPad(i * pitch, 0, 1600, 1600));
    auto pSilk = std::make_unique<cRect>();
    // The box reaches 1500 past the first and last pad centres, while a pad reaches 800. Two pins
    // at the default pitch give -1500 to 4040.
    pSilk->SetBox({-1500, -1500, (pins - 1) * pitch + 1500, 1500});
    pSilk->SetLayer(3);
    pFootprint->AddChild(std::move(pSilk));
    // Done last, so that the bounds take in the pads and the silkscreen box.
    pFootprint->RecalcBounds();
    return pFootprint;
}

inline std::vector<std::unique_ptr<cPCBObject>> MakeTestFragment()
{
    std::vector<std::unique_ptr<cPCBObject>> objects;
    objects.push_back(MakeTestPad(0, 0, 1500, 1500));
    objects.push_back(MakeTestPad(10000, 5000, 1500, 1500));
    auto pTrack = std::make_unique<cTrack>();
    pTrack->SetLayer(1);
    pTrack->SetWidth(400);
    // The track's ends are the centres of the two pads, which is what joins them.
    pTrack->AddPoint({0, 0}, nullptr);
    pTrack->AddPoint({10000, 5000}, nullptr);
    objects.push_back(std::move(pTrack));
    return objects;
}

// Holds its objects by unique_ptr, so it can be moved but not copied. That is why tests fill their
// vectors with push_back and hand them over with std::move instead of using an initializer list.
struct TestItem {
    QByteArray name;
    std::int32_t type; // CLibraryRecordKind
    QByteArray description;
    std::vector<std::unique_ptr<cPCBObject>> objects;
};

inline TestItem FootprintItem(const char* name, int pins, const char* description = "")
{
    TestItem item{name, kLibraryFootprint, description, {}};
    item.objects.push_back(MakeTestFootprint(pins));
    return item;
}
inline TestItem PadItem(const char* name)
{
    TestItem item{name, kLibraryPad, "a pad", {}};
    item.objects.push_back(MakeTestPad(0, 0, 2000, 1000));
    return item;
}
inline TestItem FragmentItem(const char* name)
{
    return TestItem{name, kLibraryFragment, "two pads and a track", MakeTestFragment()};
}

// Writes a library holding the items in order.
inline bool WriteTestLibrary(const QString& path, std::vector<TestItem> items)
{
    // Create reports success as 0, unlike the calls that return bool. An empty item list is valid
    // and leaves a library without items.
    CLibraryFile lib;
    if (lib.Create(path) != 0)
        return false;
    for (TestItem& item : items) {
        // Plain pointers for MakeItemData; the item keeps ownership and outlives the call.
        std::vector<const cPCBObject*> objects;
        for (const auto& pObject : item.objects)
            objects.push_back(pObject.get());
        CLibraryItemHeader header(item.name, item.description, item.type);
        if (!lib.AddItemFromMemFile(header, CLibraryFile::MakeItemData(objects)))
            return false;
    }
    return true;
}

inline std::vector<QByteArray> LibraryNames(const QString& path)
{
    std::vector<QByteArray> names;
    CLibraryFile lib;
    // A library that cannot be opened gives an empty list, just as one without items does.
    if (!lib.Open(path, CLibraryFile::kModeRead) || !lib.ReadHeader())
        return names;
    CLibraryItemHeader header;
    while (lib.ReadItemHeader(header, true))
        names.push_back(header.m_name);
    return names;
}

inline QStringList ListTexts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.push_back(list.item(row)->text());
    return texts;
}

// Menus choose the item whose text (without "&") is set here, or nothing; each menu shown is
// recorded with its items.
struct MenuScript {
    // Returns a reference to a function's static, so a test sets the choice by assigning to the
    // call, and it stays set for later menus too.
    static QString& Choice()
    {
        static QString choice;
        return choice;
    }
    static QList<QStringList>& Shown()
    {
        static QList<QStringList> shown;
        return shown;
    }
    static QAction* Track(QMenu& menu, QPoint)
    {
        QStringList items;
        QAction* pChosen = nullptr;
        // Only the menu's own entries are walked, so a submenu is recorded by its title alone.
        for (QAction* pAction : menu.actions()) {
            const QString text = pAction->text().remove(QLatin1Char('&'));
            items.push_back(pAction->isSeparator() ? QStringLiteral("-") : text);
            // A disabled entry is recorded but cannot be chosen. If two entries have the chosen
            // text the later one wins, and without a match the result is null.
            if (!Choice().isEmpty() && text == Choice() && pAction->isEnabled())
                pChosen = pAction;
        }
        Shown().push_back(items);
        return pChosen;
    }
};

// A temporary folder that is also the standard libraries folder, with scripted answers and
// menus; a board view is shown when a test asks for one.
class FolderFixture : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path();
        // Both folder macros expand to the same folder.
        m_host.m_standard = m_root;
        m_host.m_user = m_root;
        m_previousTracker = SetMenuTracker(&MenuScript::Track);
        MenuScript::Choice().clear();
        MenuScript::Shown().clear();
    }
    void TearDown() override
    {
        SetMenuTracker(m_previousTracker);
        BoardViewFixture::TearDown();
    }
    QString Path(const QString& name) const { return QDir(m_root).filePath(name); }
    void MakeFile(const QString& name)
    {
        // Leaves an empty file and empties an existing one. The folders in the name must exist
        // already, because opening a file does not make them.
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    QString m_root;
    FakePaneHost m_host;
    CScriptedUiServices m_ui;
    // Declared after m_ui, whose address it holds, so it is built after it and destroyed before
    // it.
    CUiServicesScope m_uiScope{&m_ui};
    MenuTracker m_previousTracker = nullptr;
};
