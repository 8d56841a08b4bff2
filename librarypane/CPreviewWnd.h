#pragma once

#include "library/CLibraryItem.h"

#include <QWidget>

class ILibraryPaneHost;
class QPushButton;
class QTextEdit;

// The bottom control of the library pane: the objects of the selected library item drawn to
// fit, with the item's name under them, and its description on a second tab. Place and a
// double click on the picture hand the objects to the active board view; the preview keeps
// them.
class CPreviewWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kControlId = 1006;
    static constexpr int kPlaceButtonId = 456;
    static constexpr int kImageTab = 0;
    static constexpr int kDescriptionTab = 1;
    // The picture's background (COLORREF 0x808080).
    static constexpr unsigned kBackground = 0x808080;

    explicit CPreviewWnd(QWidget* pParent = nullptr);
    ~CPreviewWnd() override;

    void SetHost(ILibraryPaneHost* pHost) { m_pHost = pHost; }
    // Takes the item's objects over; caption and description from the item.
    void ShowItem(CLibraryItem& item);
    // Takes the objects over; an empty list with empty texts clears the preview.
    void ShowObjects(CLibraryItem::ObjectList objects, const QString& description,
                     const QString& caption);
    // Sends the shown objects to the active board view; nothing without one.
    void Place();

    const CLibraryItem::ObjectList& GetObjects() const { return m_objects; }
    QString GetCaption() const { return m_caption; }
    int GetActiveTab() const { return m_activeTab; }
    QPushButton* GetPlaceButton() const { return m_pPlace; }
    QTextEdit* GetDescriptionEdit() const { return m_pDescription; }
    // The tab's rectangle in the strip, and the rectangle the objects are drawn in.
    QRect TabRect(int tab) const;
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    QRect StripRect() const;
    QRect ContentRect() const;
    int StripHeight() const;
    void SetActiveTab(int tab);
    void DrawTabs(QPainter& painter) const;

    ILibraryPaneHost* m_pHost = nullptr;
    CLibraryItem::ObjectList m_objects;
    QString m_caption;
    int m_activeTab = kImageTab;
    QTextEdit* m_pDescription;
    QPushButton* m_pPlace;
    QFont m_font;
};
