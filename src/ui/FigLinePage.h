#pragma once

#include "platform/gdi/WinTypes.h"
#include "ui/PropertyPage.h"

class CColorButton;
class CFigureSheet;
class CFigurePreviewFrame;
class CPenStyleComboBox;
class CSpinButtonCtrl;
class QCheckBox;
class QLineEdit;
class QSlider;
struct FIGURE_ATTR_FLAGS;
struct LINE_STYLE;

// " 線 ": the line kind, colour and width (mm, one decimal) of the figure sheet's parts. Empty text,
// kind -1 and colour -1 stand for values the parts do not share; they stay unwritten unless set.
class CFigLinePage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 389;
    static constexpr int kWidthMessageId = 33022;

    explicit CFigLinePage(CFigureSheet* sheet);

    QString m_strWidth;
    int m_nKind = -1;
    int m_nTypeMask = 0;
    COLORREF m_color = 0xFFFFFFFF;

    // Validates and writes the values that are set; false after the width message.
    bool GetValues(FIGURE_ATTR_FLAGS& flags, LINE_STYLE& line);
    // The controls' line for previews: width in 0.1 mm, or with tenths false in whole millimetres used
    // as pixels.
    void FillLineStyle(LINE_STYLE& line, bool tenths) const;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    QLineEdit* WidthEdit() const { return m_width; }
    CSpinButtonCtrl* WidthSpin() const { return m_spin; }
    QSlider* WidthSlider() const { return m_slider; }
    CPenStyleComboBox* KindBox() const { return m_kindBox; }
    CColorButton* ColorButton() const { return m_colorButton; }
    CFigurePreviewFrame* Preview() const { return m_preview; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ShowLineControls();
    void OnKindChanged();
    void OnColor();
    void OnWidthEdited();
    void OnSpin(int delta, bool* refuse);
    void OnSlider(int position);
    void OnActualSize();
    void MoveWidthControls(int tenths);
    void RefreshScrollBars();
    void DrawOwnPreview(QImage& image, const QRect& area, int scrollX, int scrollY);

    CFigureSheet* m_pSheet;
    CPenStyleComboBox* m_kindBox;
    CColorButton* m_colorButton;
    QLineEdit* m_width;
    CSpinButtonCtrl* m_spin;
    QSlider* m_slider;
    CFigurePreviewFrame* m_preview;
    QCheckBox* m_actualSize;
    QWidget* m_lineControls[7]{};
};
