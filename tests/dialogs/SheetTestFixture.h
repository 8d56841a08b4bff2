#pragma once

#include "dialogs/CObjectSheets.h"
#include "dialogs/CPropertySheet.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/IObjectUi.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"

#include <QStringList>

#include <functional>
#include <gtest/gtest.h>

// A new board in a board view with the object sheets installed: a sheet opened by an object's
// EditProperties runs without a modal loop, its caption is recorded and m_drive (when set)
// works it before its result is read.
class SheetTestFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_doc.OnNewDocument();
        PrepareDocument();
        m_doc.AddView(&m_view);
        m_view.resize(400, 300);
        m_view.OnInitialUpdate();
        m_pPreviousUi = SetObjectUi(&m_sheets);
        m_sheets.SetRunner([this](CPropertySheet& sheet) {
            sheet.Prepare();
            sheet.show();
            m_captions << sheet.windowTitle();
            if (m_drive)
                m_drive(sheet);
            return sheet.result();
        });
    }
    void TearDown() override
    {
        SetObjectUi(m_pPreviousUi);
        m_doc.RemoveView(&m_view);
    }
    // Called on the new board before the view is attached.
    virtual void PrepareDocument() {}

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    CTavopcbView m_view;
    CObjectSheets m_sheets;
    std::function<void(CPropertySheet&)> m_drive;
    QStringList m_captions;
    IObjectUi* m_pPreviousUi = nullptr;
};
