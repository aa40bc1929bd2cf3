#pragma once

#include "platform/gdi/WinTypes.h"
#include "ui/ToolButtonBar.h"

#include <string>
#include <string_view>

class CColorToolButton;
class CFontComboBox;
class QComboBox;

// The text bar: the font-name and size boxes, the text, line and fill colour buttons, and the
// buttons of text style, alignment, order, centring, grouping, locking and zoom.
class CDecoBar : public CToolButtonBar
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 7808;
    static constexpr int kBarId = 123;
    static constexpr int kFontComboId = 1000;
    static constexpr int kSizeComboId = 1001;
    static constexpr int kTextColorId = 1002;
    static constexpr int kFillColorId = 1003;
    static constexpr int kLineColorId = 1007;

    explicit CDecoBar(QWidget* parent = nullptr);

    // Creates the bar's controls, fills the boxes and lays everything out.
    void Create();
    void SetupBar() override;

    CFontComboBox* GetFontCombo() const { return m_fontCombo; }
    QComboBox* GetSizeCombo() const { return m_sizeCombo; }
    // The colour button 1002, 1003 or 1007; null for another id.
    CColorToolButton* GetColorButton(int id) const;

    // What the frame's text-bar update shows: the face (its item, or none for an empty face or
    // when the faces differ), the size text (none when empty), and the text colour (-1: none).
    void ShowFace(std::string_view face, bool allEqual);
    void ShowSizeText(const QString& text);
    void ShowTextColor(COLORREF color);

    // A size in tenths of a point as the box shows it: "%d" of whole points, else "%.1f".
    static QString FormatSizeText(int tenthsOfPoint);

    static std::span<const LayoutRow> Layout();
    static std::span<const ButtonRow> ButtonTable();

protected:
    QWidget* CreateControl(const TemplateControl& control) override;

private:
    void SetupColorButton(int id, int firstPicture);

    CFontComboBox* m_fontCombo = nullptr;
    QComboBox* m_sizeCombo = nullptr;
    CColorToolButton* m_textColor = nullptr;
    CColorToolButton* m_lineColor = nullptr;
    CColorToolButton* m_fillColor = nullptr;
};
