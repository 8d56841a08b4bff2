/*
 * Drives the property sheets of board objects through their form fields, then checks the objects,
 * the undo history and the stored bytes. A test adds objects to the document, puts a function into
 * m_drive and opens the sheet; the function runs while the sheet is up, so it has to be set before
 * that call, and it stays set until replaced. The document counts in thousandths of a millimetre
 * and tenths of a degree, while the fields take degrees and, unless another unit is set,
 * millimetres.
 */
#include "dialogs/BoxMeasure.h"
#include "dialogs/CDlgArcPage.h"
#include "dialogs/CObjectSheets.h"
#include "dialogs/CPagePosition.h"
#include "dialogs/ui_CDlgArcPage.h"
#include "dialogs/ui_CPagePosition.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/cArc.h"
#include "model/cDimLine.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/SheetTestFixture.h"
#include "view/CTavopcbView.h"

#include <QTabWidget>

#include <cmath>
#include <functional>

namespace {

// Fixture for sheets opened on rectangles, arcs and other board objects. The document owns what
// the helpers add; the raw pointers they return stay usable through an edit and its undo, and the
// tests read the results through them.
class ObjectSheetsTest : public SheetTestFixture {
protected:
    // The origin is off zero so that relative and absolute positions differ: a corner at x = 10000
    // reads (10000 - 5000) / 1000 = 5 on the sheet.
    void PrepareDocument() override { m_doc.SetOrigin(5000, 5000, false); }

    // Adding an object this way puts no step into the undo history, so the tests can count the
    // edits from zero.
    cRect* AddBox(CRect box, std::int32_t layer = 1)
    {
        auto p = std::make_unique<cRect>();
        p->SetBox(box);
        p->SetLayer(layer);
        return static_cast<cRect*>(m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    // The box is that of the ellipse itself, without the pen; GetBoundingRect later reaches half
    // the line width further.
    cArc* AddArc(CRect box, CPoint start, CPoint end, std::int32_t width)
    {
        auto p = std::make_unique<cArc>();
        p->SetBox(box);
        p->SetStart(start);
        p->SetEnd(end);
        p->SetWidth(width);
        p->SetLayer(3);
        return static_cast<cArc*>(m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    static CPagePosition& Position(CPropertySheet& sheet)
    {
        return *static_cast<CPagePosition*>(sheet.Tabs()->widget(0));
    }
};

// The box runs from (10000, 20000) to (30000, 25000). A width of 40 mm and a relative X of 0 put
// its left side at the origin's 5000 and its right side at 5000 + 40000 = 45000, while the
// untouched Y and height keep top and bottom.
TEST_F(ObjectSheetsTest, OneRectangleIsEditedAsOneUndoStep)
{
    cRect* pBox = AddBox({10000, 20000, 30000, 25000});
    const QByteArray before = m_doc.StoreToBytes();
    m_drive = [](CPropertySheet& sheet) {
        auto& form = Position(sheet).Form();
        EXPECT_EQ(form.xEdit->text(), QStringLiteral("5")); // relative to the origin
        EXPECT_EQ(form.yEdit->text(), QStringLiteral("15"));
        EXPECT_EQ(form.widthEdit->text(), QStringLiteral("20"));
        EXPECT_EQ(form.rotationEdit->text(), QStringLiteral("0"));
        EXPECT_EQ(form.layerCombo->currentData().toInt(), 1);
        Type(form.widthEdit, QStringLiteral("40"));
        Type(form.xEdit, QStringLiteral("0"));
        // The item is found by the layer number stored as its data, since its index in the list
        // need not equal that number.
        form.layerCombo->setCurrentIndex(form.layerCombo->findData(2));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pBox->EditProperties(&m_view));
    EXPECT_EQ(m_captions, QStringList{QStringLiteral("Object Properties")});
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("rectangle properties"));
    EXPECT_EQ(pBox->GetBoundingRect(), (CRect{5000, 20000, 45000, 25000}));
    EXPECT_EQ(pBox->GetLayer(), 2);
    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

TEST_F(ObjectSheetsTest, OkWithoutChangesRecordsNothingAndCancelChangesNothing)
{
    // The width 21234 has no finite decimal form in mils or inches (it is about 835.984 mil), so a
    // value read back from rounded text could differ from the stored one although nothing was
    // typed.
    cRect* pBox = AddBox({10000, 20000, 31234, 25000});
    pBox->Rotate(300, 10000, 20000, nullptr);
    AddBox({0, 0, 1000, 1000}); // not selected, not edited
    const QByteArray before = m_doc.StoreToBytes();
    m_app.m_nUnits = kUnitsMil;
    m_drive = [](CPropertySheet& sheet) {
        EXPECT_EQ(Position(sheet).Form().rotationEdit->text(), QStringLiteral("30"));
        Position(sheet).Form().unitsCombo->setCurrentIndex(kUnitsInch);
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_FALSE(pBox->EditProperties(&m_view));
    m_drive = [](CPropertySheet& sheet) {
        Type(Position(sheet).Form().widthEdit, QStringLiteral("1"));
        sheet.reject();
    };
    EXPECT_FALSE(pBox->EditProperties(&m_view));
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    EXPECT_EQ(m_doc.StoreToBytes(), before);

    // Given X = 0 and Y = 0 the rotated box's first corner lands on the origin and keeps
    // its rotation.
    m_drive = [](CPropertySheet& sheet) {
        // Zero is the same length in any unit, so the unit chosen in the runs above does not
        // matter.
        Type(Position(sheet).Form().xEdit, QStringLiteral("0"));
        Type(Position(sheet).Form().yEdit, QStringLiteral("0"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pBox->EditProperties(&m_view));
    const BoxMeasure m = BoxMeasure::Of(*pBox, 0);
    EXPECT_NEAR(m.reference.x, 5000, 1);
    EXPECT_NEAR(m.reference.y, 5000, 1);
    EXPECT_EQ(m.rotation, 300);
    EXPECT_EQ(m.width, 21234);
}

// OK on a sheet with nothing typed must leave the object as it is and record nothing, also for
// odd sizes left of and below the origin and turned objects (the pad sheet shrank odd pads by
// a micrometre). One object of each kind with a sheet, each opened alone with every page shown.
TEST_F(ObjectSheetsTest, OkWithNothingTypedLeavesEveryKindOfObjectAsItIs)
{
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    std::vector<cPCBObject*> objects;
    // Negative coordinates and the odd width 1500 + 3001 = 4501 expose rounding: halving and
    // doubling it in whole numbers would give 4500.
    cRect* pBox = AddBox({-3001, -2001, 1500, 999});
    pBox->Rotate(300, -3001, -2001, nullptr);
    objects.push_back(pBox);
    // The box is 5001 by 5001, so its true centre falls on half units, (-4500.5, 3501.5), and the
    // end points lie half a unit off the axes. Computing them again from angles could move them.
    objects.push_back(AddArc({-7001, 1001, -2000, 6002}, {-2000, 3501}, {-4500, 1001}, 333));
    auto track = std::make_unique<cTrack>();
    track->SetLayer(kLayerTop);
    track->SetWidth(333);
    track->SetPoints(std::vector<CPoint>{{-1001, 2001}, {5003, 2001}, {7001, 5999}});
    track->RecalcBounds(nullptr);
    objects.push_back(m_doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument));
    auto poly = std::make_unique<cPoly>();
    poly->SetLayer(kLayerTopOverlay);
    poly->SetWidth(201);
    const CPoint outline[4] = {{-9001, -9001}, {-4000, -8999}, {-4001, -3001}, {-9003, -4000}};
    poly->SetPoints(outline);
    poly->RecalcBounds(nullptr);
    objects.push_back(m_doc.AddObject(std::move(poly), CTavopcbDoc::kSetDocument));
    auto plane = std::make_unique<cPlane>();
    plane->SetLayer(kLayerInner1);
    const CPoint ring[4] = {{10001, -5001}, {20000, -5001}, {20000, 4999}, {10001, 4999}};
    plane->SetPoints(ring);
    plane->RecalcBounds(nullptr);
    objects.push_back(m_doc.AddObject(std::move(plane), CTavopcbDoc::kSetDocument));
    auto text = std::make_unique<cText>();
    text->LoadDefaultFont();
    // The font is a copy; the new face reaches the text through SetFont.
    FontRecord font = text->GetFont();
    font.SetFace("standard");
    text->SetFont(font);
    text->SetFlags(cText::kFlagStroke, cText::kFontFlags);
    text->SetText("R17");
    text->SetLayer(kLayerTopOverlay);
    text->RecalcRect();
    text->Rotate(450, 0, 0, nullptr);
    text->Offset(-1234, -567);
    objects.push_back(m_doc.AddObject(std::move(text), CTavopcbDoc::kSetDocument));
    auto dimension = std::make_unique<cDimLine>();
    dimension->SetStart({-5001, -7003});
    dimension->SetEnd({8002, -7003});
    dimension->SetLayer(kLayerMechanical);
    dimension->RecalcBounds(nullptr);
    objects.push_back(m_doc.AddObject(std::move(dimension), CTavopcbDoc::kSetDocument));
    const QByteArray before = m_doc.StoreToBytes();
    m_app.m_nUnits = kUnitsMil;
    m_drive = [this](CPropertySheet& sheet) {
        for (int i = 0; i < sheet.Tabs()->count(); ++i)
            sheet.SetActivePage(i);
        EXPECT_TRUE(PressOk(sheet)) << m_ui.LastMessage().toStdString();
    };
    for (cPCBObject* pObject : objects) {
        SCOPED_TRACE(pObject->GetType());
        m_view.SetSelection({pObject});
        m_view.OnObjectProperties();
        EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    }
    // One caption for each object proves that a sheet opened each time; without this check an
    // object whose sheet never came up would pass unnoticed.
    EXPECT_EQ(m_captions.size(), objects.size());
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

// A field shows a value when the selected boxes agree on it. Both start at x = 10000, so X reads
// 5; the widths 20000 and 2000 and the heights 5000 and 8000 differ, so those fields are blank,
// and a field left blank changes nothing.
TEST_F(ObjectSheetsTest, SeveralRectanglesShowSharedValuesAndKeepTheirOwn)
{
    cRect* pA = AddBox({10000, 20000, 30000, 25000});
    cRect* pB = AddBox({10000, 20000, 12000, 28000});
    m_view.SetSelection({pA, pB});
    m_drive = [](CPropertySheet& sheet) {
        auto& form = Position(sheet).Form();
        EXPECT_EQ(form.xEdit->text(), QStringLiteral("5"));
        EXPECT_TRUE(form.widthEdit->text().isEmpty());
        EXPECT_TRUE(form.heightEdit->text().isEmpty());
        Type(form.heightEdit, QStringLiteral("3"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pA->EditProperties(&m_view));
    EXPECT_EQ(m_captions.back(), QStringLiteral("Object Properties (Multiple Selection)"));
    EXPECT_EQ(pA->GetBoundingRect(), (CRect{10000, 20000, 30000, 23000}));
    EXPECT_EQ(pB->GetBoundingRect(), (CRect{10000, 20000, 12000, 23000}));
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);

    // Different corners: X and Y blank, each position kept.
    pB->Offset(1000, 1000);
    m_drive = [](CPropertySheet& sheet) {
        auto& form = Position(sheet).Form();
        EXPECT_TRUE(form.xEdit->text().isEmpty());
        EXPECT_TRUE(form.yEdit->text().isEmpty());
        Type(form.widthEdit, QStringLiteral("4"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pA->EditProperties(&m_view));
    // Each right side is the box's own left side plus 4000: 14000 for pA and, after the offset,
    // 11000 + 4000 = 15000 for pB. The blank X and Y must not pull the corners together.
    EXPECT_EQ(pA->GetBoundingRect(), (CRect{10000, 20000, 14000, 23000}));
    EXPECT_EQ(pB->GetBoundingRect(), (CRect{11000, 21000, 15000, 24000}));
}

TEST_F(ObjectSheetsTest, LockedObjectsAreEditedOnlyWhenTheUserUnlocksThem)
{
    cRect* pBox = AddBox({10000, 20000, 30000, 25000});
    pBox->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    m_drive = [](CPropertySheet& sheet) {
        Type(Position(sheet).Form().widthEdit, QStringLiteral("10"));
        EXPECT_TRUE(PressOk(sheet));
    };
    // The answer has to be queued before the call that asks. On No the sheet is not opened at all,
    // so the driver above does not run.
    m_ui.AnswerNextMessage(MsgResult::No);
    EXPECT_FALSE(pBox->EditProperties(&m_view));
    EXPECT_TRUE(m_captions.isEmpty());
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("One or more objects are locked.\nUnlock?"));
    m_ui.AnswerNextMessage(MsgResult::Yes);
    EXPECT_TRUE(pBox->EditProperties(&m_view));
    EXPECT_EQ(pBox->GetFlags() & cPCBObject::kFlagLocked, 0u);
    EXPECT_EQ(pBox->GetBoundingRect().Width(), 10000);
    // Undo also brings the lock back, so the unlocking is part of what the edit recorded.
    m_doc.GetHistory().Undo();
    EXPECT_NE(pBox->GetFlags() & cPCBObject::kFlagLocked, 0u);
}

TEST_F(ObjectSheetsTest, PositionPageLimitsAndModes)
{
    cRect* pBox = AddBox({10000, 20000, 30000, 25000});
    m_drive = [this](CPropertySheet& sheet) {
        CPagePosition& page = Position(sheet);
        auto& form = page.Form();
        // A typed X stays when the mode changes; an untyped Y shows the absolute value.
        Type(form.xEdit, QStringLiteral("7"));
        form.absoluteButton->click();
        EXPECT_EQ(form.xEdit->text(), QStringLiteral("7"));
        EXPECT_EQ(form.yEdit->text(), QStringLiteral("20"));
        // Each row breaks one limit while the other field is valid, so the message can be traced
        // to it: 2000.001 is one unit over the maximum of 2000 mm, 400 is beyond 360, and a comma
        // is not taken as a decimal point.
        struct Case {
            const char* y;
            const char* rotation;
            const char* message; // empty: accepted
        } cases[] = {
            {"2000.001", "0", "Y position exceeds maximum size"},
            {"2000", "400", "Please enter a number between -360 and 360."},
            {"20", "1,5", "Please enter a number."},
        };
        for (const Case& c : cases) {
            m_ui.ClearRecord();
            Type(form.yEdit, QString::fromLatin1(c.y));
            Type(form.rotationEdit, QString::fromLatin1(c.rotation));
            EXPECT_FALSE(PressOk(sheet)) << c.y;
            EXPECT_EQ(m_ui.LastMessage(), QString::fromLatin1(c.message));
        }
        Type(form.yEdit, QStringLiteral("2000"));
        // 45.06 degrees is 450.6 tenths and rounds to 451 here; the arc page cuts such a value
        // toward zero instead.
        Type(form.rotationEdit, QStringLiteral("45.06"));
        EXPECT_TRUE(PressOk(sheet));
        EXPECT_EQ(page.m_y, 2000000);
        // X was typed before the switch to absolute, yet counts as absolute: 7000, without the
        // origin's 5000 added.
        EXPECT_EQ(page.m_x, 7000);
        EXPECT_EQ(page.m_rotation, 451);
    };
    EXPECT_TRUE(pBox->EditProperties(&m_view));
}

// Both arcs start at the right tip of their ellipse and end straight above the centre in y, which
// reads as 0 and 90 degrees. The line widths 200 and 300 differ, so that field is blank.
TEST_F(ObjectSheetsTest, ArcEndPointsLieOnTheNewEllipse)
{
    // A 20 x 10 mm box centred on (50000, 40000).
    cArc* pArc = AddArc({40000, 35000, 60000, 45000}, {60000, 40000}, {50000, 45000}, 200);
    cArc* pOther = AddArc({0, 0, 20000, 10000}, {20000, 5000}, {10000, 10000}, 300);
    const QByteArray before = m_doc.StoreToBytes();
    m_view.SetSelection({pArc, pOther});
    m_drive = [](CPropertySheet& sheet) {
        EXPECT_EQ(sheet.Tabs()->count(), 2);
        auto& position = Position(sheet).Form();
        EXPECT_TRUE(position.xEdit->text().isEmpty()); // different centres
        EXPECT_EQ(position.widthEdit->text(), QStringLiteral("20"));
        sheet.SetActivePage(1);
        auto& arc = static_cast<CDlgArcPage*>(sheet.Tabs()->widget(1))->Form();
        EXPECT_EQ(arc.startAngleEdit->text(), QStringLiteral("0"));
        EXPECT_EQ(arc.endAngleEdit->text(), QStringLiteral("90"));
        EXPECT_TRUE(arc.widthEdit->text().isEmpty());
        // Typing another angle and then the old one leaves the value as it was but the field
        // edited, so the end points are computed anew rather than kept.
        Type(arc.startAngleEdit, QStringLiteral("-45.06"));
        Type(arc.startAngleEdit, QStringLiteral("0"));
        Type(arc.widthEdit, QStringLiteral("0.25"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pArc->EditProperties(&m_view));
    EXPECT_EQ(m_captions.back(), QStringLiteral("Arc Properties (Multiple Selection)"));
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("arc properties"));
    // The unchanged geometry is rebuilt: start at +a along x, end at +b along y.
    CPoint start = pArc->GetStart(), end = pArc->GetEnd();
    pArc->LocalToWorld(&start, 1);
    pArc->LocalToWorld(&end, 1);
    EXPECT_EQ(start, (CPoint{60000, 40000}));
    EXPECT_EQ(end, (CPoint{50000, 45000}));
    EXPECT_EQ(pArc->GetWidth(), 250);
    EXPECT_EQ(pOther->GetWidth(), 250);
    // The ellipse begins at x = 0, and half of the new line width of 250 lies outside it.
    EXPECT_EQ(pOther->GetBoundingRect().Normalized().left, 0 - 125);
    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

TEST_F(ObjectSheetsTest, ArcAnglesRoundTowardZero)
{
    cArc* pArc = AddArc({40000, 35000, 60000, 45000}, {60000, 40000}, {50000, 45000}, 200);
    m_drive = [](CPropertySheet& sheet) {
        sheet.SetActivePage(1);
        auto* pPage = static_cast<CDlgArcPage*>(sheet.Tabs()->widget(1));
        Type(pPage->Form().startAngleEdit, QStringLiteral("-45.06"));
        Type(pPage->Form().endAngleEdit, QStringLiteral("180"));
        EXPECT_TRUE(PressOk(sheet));
        EXPECT_EQ(pPage->m_start, -450);
    };
    EXPECT_TRUE(pArc->EditProperties(&m_view));
    CPoint start = pArc->GetStart(), end = pArc->GetEnd();
    pArc->LocalToWorld(&start, 1);
    pArc->LocalToWorld(&end, 1);
    // -45 degrees on a 10 x 5 mm half-axis ellipse: r = 1 / sqrt((cos/a)^2 + (sin/b)^2).
    const double t = -450 * M_PI / 1800, a = 10000, b = 5000;
    // The angle is that of the ray from the centre, not the ellipse parameter. Here r is about
    // 6324.6, which puts the start near (54472, 35528). An angle of -451 would move x by about 12,
    // well outside the tolerance of 1.
    const double r = 1 / std::sqrt(std::pow(std::cos(t) / a, 2) + std::pow(std::sin(t) / b, 2));
    EXPECT_NEAR(start.x, 50000 + r * std::cos(t), 1.0);
    EXPECT_NEAR(start.y, 40000 + r * std::sin(t), 1.0);
    EXPECT_EQ(end, (CPoint{40000, 40000}));
}

} // namespace
