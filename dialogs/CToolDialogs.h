#pragma once

#include "view/IToolUi.h"

#include <functional>

class CPropertySheet;

// The sheets the interactive tools open: "Text Properties" for a new text.
class CToolDialogs : public IToolUi {
public:
    // How a sheet is shown; QDialog::exec unless a test drives the sheet itself.
    using Runner = std::function<int(CPropertySheet&)>;

    CToolDialogs();
    ~CToolDialogs() override;

    bool RunNewText(CTavopcbView& view, NewTextValues& values) override;

    void SetRunner(Runner runner) { m_run = std::move(runner); }

private:
    Runner m_run;
};
