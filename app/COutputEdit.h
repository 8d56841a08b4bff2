#pragma once

#include "app/COutputStreamBuf.h"

#include <QPlainTextEdit>

// The output window's text: editable (the user may type, select and copy), no wrapping, both
// scroll bars. The output stream buffer writes into it.
class COutputEdit : public QPlainTextEdit, public IOutputSink {
    Q_OBJECT

public:
    explicit COutputEdit(QWidget* pParent = nullptr);

    void ClearText() override;
    void AppendText(const QString& text) override;
    void LimitLines(int maxLines) override;
};
