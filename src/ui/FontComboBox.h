#pragma once

#include "platform/fonts/LogFont.h"
#include "text/FontList.h"

#include <QComboBox>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FontSource;
}

// The font-name box: the installed faces, each drawn in its own typeface, with the recently chosen
// faces in a group on top, separated from the full list by a double line. Face names are CP932.
class CFontComboBox : public QComboBox
{
    Q_OBJECT
public:
    // Which faces a fill admits.
    enum Kind
    {
        kAllFaces = 0,
        kJapaneseFaces = 1, // character set 128
        kWesternFaces = 2,  // any other character set
    };
    static constexpr int kTrueTypeFont = 4;
    static constexpr int kMaxTopGroup = 10;

    // What each list item carries.
    struct ItemRecord
    {
        int fontType = kTrueTypeFont;
        LOGFONT logFont{};
    };

    explicit CFontComboBox(QWidget* parent = nullptr);
    ~CFontComboBox() override;

    // Reads the installed faces, sorted by name; false when there is none.
    bool EnumFonts();
    bool EnumFonts(const platform::FontSource& source);

    // Refills the box: the requested face (when installed and admitted), then the recent faces from the
    // newest while the top group holds fewer than 10, then every admitted face (Japanese faces first
    // for kind 0). Returns the number of installed faces. An enabled list admits only its names.
    int FillFonts(std::optional<std::string_view> requested, int kind,
                  const std::vector<std::string>* enabled);
    // Appends a face when the kind and the enabled list admit it; the new item's index or -1.
    int AddFont(const ENUMLOGFONT& entry, int fontType, int kind, const std::vector<std::string>* enabled);

    // The record of an item; -1 means the current item, or the first when none is current.
    std::optional<ItemRecord> GetItemData(int index) const;
    // The face name of an item; nothing for an index out of range.
    std::optional<std::string> GetItemFaceName(int index) const;
    // The first item whose face name equals name byte for byte; -1 when none does.
    int FindFace(std::string_view name) const;

    int GetTopGroupSize() const { return m_topCount; }
    const CFontList& GetFaces() const { return m_faces; }

    // Every face drawn in the box's own font instead of its own typeface.
    void SetPlainDrawing(bool plain);
    bool IsPlainDrawing() const { return m_plain != 0; }
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemHeight; }
    // The width of the open list.
    void SetDroppedWidth(int width);

    // The kind of a face by its character set.
    static bool Admits(int kind, BYTE charSet);

    // Announces the list's opening first, so that its owner can fill it afresh.
    void showPopup() override;

signals:
    void droppingDown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_plain = 0;
    int m_itemHeight = 18;
    CFontList m_faces;
    int m_topCount = 0;
};
