#pragma once

#include "app/CPopupFrame.h"
#include "model/cPCBObject.h"
#include "resources/CommandIds.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CArchive;
class CCaptionStrip;
class CSymbButton;

// A palette of 30 items, each a ready-made group of board objects, kept in a .sbc file whose
// path is in Settings "SymbBar<id>". It drops down docked under its toolbar button with a grip
// strip at the top; dragging the strip tears it off into a floating tool window. Clicking an
// item asks the owner to place a copy of its objects (PlaceObjects).
class CSymbolPalette : public CPopupFrame {
    Q_OBJECT

public:
    static constexpr int kItemCount = 30;
    static constexpr int kFirstItemId = 401;
    static constexpr int kStripHeight = 10;
    // The properties page's ranges; a file's values are clamped into them.
    static constexpr int kMinCells = 1;
    static constexpr int kMaxCells = 30;
    static constexpr int kMinItemSize = 10;
    static constexpr int kMaxItemSize = 150;
    // The registry value's and default file's palette ids.
    static constexpr int kFirstPaletteId = kIdPalettePads;

    explicit CSymbolPalette(QWidget* pParent = nullptr);
    ~CSymbolPalette() override;

    // Makes the hidden palette owned by the frame and loads it from its file. The standard
    // folder and the user folder come from the path macros.
    bool Create(QWidget* pOwner, int paletteId);
    // The default file of a palette id, without folder.
    static QString DefaultFileName(int paletteId);
    static QString SettingName(int paletteId);

    // A file that cannot be opened gives an empty palette and true; a damaged one an empty
    // palette and false.
    bool LoadFile(const QString& path);
    // The file is replaced only when every byte was written. False when it cannot be made
    // (no message) or not written whole ("Palette file save failed" first).
    bool SaveFile(const QString& path);
    void Serialize(CArchive& ar);
    // Saves to the palette's file; when that cannot be written, to the same name in the user
    // library folder, which then becomes the palette's file. Without a file: Save As.
    bool SaveChanges();

    void SetDocked();
    void SetFloating();
    bool IsFloating() const { return m_floating; }
    void ClearAll();
    void RecalcLayout();
    void UpdateThumbnails();

    void OnSaveAs(bool clear);
    void OnLoad();
    void OnProperties();

    CSymbButton* Item(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    CCaptionStrip* GetStrip() const { return m_pStrip; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetItemWidth() const { return m_itemWidth; }
    int GetItemHeight() const { return m_itemHeight; }
    void SetLayout(int rows, int columns, int itemWidth, int itemHeight);
    const QString& GetPath() const { return m_path; }
    int GetPaletteId() const { return m_paletteId; }

Q_SIGNALS:
    // An item was clicked; the objects stay the item's.
    void PlaceObjects(const std::vector<cPCBObject*>& objects);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    std::array<CSymbButton*, kItemCount> m_items{};
    CCaptionStrip* m_pStrip = nullptr;
    QWidget* m_pOwner = nullptr;
    bool m_floating = false;
    bool m_dragging = false;
    bool m_tornOff = false;
    QPoint m_pressPoint; // client
    int m_paletteId = 0;
    int m_rows = 6;
    int m_columns = 5;
    int m_itemWidth = 30;
    int m_itemHeight = 30;
    QString m_path;

    void OnItemCommand(int id, int code);
    void TearOff(QPoint screen);
    void AdoptPath(const QString& path);
    static QString ExpandFolder(const QString& macro);
    // The save and open dialogs' settings: .sbc files, starting in the user library folder.
    static struct FileDialogRequest FileRequest();
};
