#pragma once

#include <QImage>
#include <QWidget>

class CTavopcbDoc;

// The picture of a board template in the New from Template dialog: the button face, and the
// picture (when there is one) centred over it.
class CTemplatePreview : public QWidget {
    Q_OBJECT

public:
    explicit CTemplatePreview(QWidget* pParent = nullptr);

    void SetPicture(QImage picture);
    const QImage& GetPicture() const { return m_picture; }
    // A picture of the size of the preview with the board drawn into it: the background
    // colour, then the board's shape and its layers fitted into 95 % of the limiting
    // dimension, centred, at most at zoom 20. A board without width or height draws only the
    // background.
    static QImage RenderBoard(const CTavopcbDoc& doc, QSize size);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_picture;
};
