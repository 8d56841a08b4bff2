#pragma once

#include "dialogs/CHotTrackedButton.h"

#include <QImage>
#include <QMenu>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class QMimeData;
class cPCBObject;

// One item of a symbol palette: a flat hot-tracked button owning a small group of board
// objects, shown as an anti-aliased thumbnail with the description as its tooltip. Its
// commands reach the palette through ItemCommand with a notification code.
class CSymbButton : public CHotTrackedButton {
    Q_OBJECT

public:
    using ObjectList = std::vector<std::unique_ptr<cPCBObject>>;

    // Notification codes sent to the palette.
    static constexpr int kPlace = 0;
    static constexpr int kNewPalette = 50;
    static constexpr int kLoadPalette = 51;
    static constexpr int kPaletteProperties = 52;
    static constexpr int kSavePalette = 53;
    // Border only, focus frame, no caption: what every item carries after serialisation.
    static constexpr std::uint32_t kItemStyle = kBorder;
    // Settings "SymbBarLayers": Holes, Top, Bottom, Drawing, Drawing Bottom.
    static constexpr std::uint32_t kDefaultLayers = 0x0A000007;

    CSymbButton(int id, QWidget* pParent = nullptr);
    ~CSymbButton() override;

    int GetId() const { return m_id; }
    // Style word and caption, the object list, the description; style word 2 afterwards.
    void Serialize(CArchive& ar);
    // Objects and thumbnail go; description and caption stay.
    void Clear();
    void UpdateThumbnail();
    // Draws the objects centred and scaled into the target (device pixels): 95 % of the
    // limiting side, never more than 8 times their size. False when nothing was drawn.
    bool RenderObjects(class QPainter& painter, const QRect& target) const;

    const ObjectList& GetObjects() const { return m_objects; }
    void SetObjects(ObjectList objects);
    const QString& GetDescription() const { return m_description; }
    void SetDescription(const QString& description);
    const QImage& GetThumbnail() const { return m_thumbnail; }

    // The description a paste of the objects proposes: one pad alone its shape description,
    // one footprint alone its description, anything else nothing.
    static QString ProposeDescription(const std::vector<cPCBObject*>& objects);
    // Proposes a description for the objects and lets the user edit it; false, with the
    // description as it was, when cancelled.
    bool ChooseDescription(const std::vector<cPCBObject*>& objects);
    // Takes the board objects the clipboard data offers. A damaged archive frees what was read
    // and reports the error. True when the item took new contents.
    bool OnPaste(const QMimeData* pData);
    // Edits the description in the dialog; OK saves the palette.
    void OnChangeDescription();
    // Empties the item, its description too, and saves the palette.
    void OnRemove();
    // The context menu's items, enabled as the menu shows them.
    std::unique_ptr<QMenu> MakeContextMenu(const QMimeData* pClipboard);

Q_SIGNALS:
    void ItemCommand(int id, int code);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool event(QEvent* pEvent) override;

private:
    int m_id;
    ObjectList m_objects;
    QString m_description;
    QImage m_thumbnail;
    std::uint32_t m_layers;

    void SendCommand(int code);
};
