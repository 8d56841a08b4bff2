#pragma once

#include "library/BrowserEntries.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CDlgFileFilter;
}

// "File Filter": the wildcard pattern of the list's file filter (name and extension) or, in
// item mode, of its item filter. OK splits the text at its last dot, upper-cased.
class CDlgFileFilter : public QDialog {
    Q_OBJECT
public:
    // Item mode: "Library Item Filter String", starting from the item filter.
    CDlgFileFilter(bool itemMode, QWidget* pParent = nullptr);
    ~CDlgFileFilter() override;

    int exec() override;
    void accept() override;
    void InitDialog();

    Ui::CDlgFileFilter& Form() { return *m_pUi; }

    // In: the current filter; out after OK: the new one (item mode uses the name only).
    FileFilter m_filter;

private:
    bool m_itemMode;
    std::unique_ptr<Ui::CDlgFileFilter> m_pUi;
};
