#pragma once

#include "records/TextRecords.h"
#include "render/GradientPresets.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class CColorButton;
class CFillModeComboBox;
class CGradButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// What the pages that carry the fill-style panel change in it.
struct FillPanelOptions
{
    // The fill kind of radio 0 to 3 ("色指定", "イメージ", "グラデーション", "パターン").
    int kindOfRadio[4] = {1, 4, 3, 2};
    // Left margin of the style grid's cells.
    int cellMargin = 10;
    // A fifth radio "透明" for no fill (kind 0), which hides every fill control.
    bool transparentRadio = false;
    // The face colour's label for one colour (empty: the shadow colour's).
    QString colorLabel;
    // A repeat count outside 1 to 10 puts the previous one back into the edit.
    bool restoreRepeat = false;
};

// The fill-style panel: how an area is filled with one colour, a hatch over a face colour, a
// gradient (its style grid of presets, its colour samples, the settings dialog and the repeat count)
// or an image. It edits the caller's TEXT_FILL in place; each mode keeps its own colours.
class CFillStylePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSampleButtons = 12;

    CFillStylePanel(TEXT_FILL* fill, const FillPanelOptions& options, QWidget* parent = nullptr);

    QRadioButton* Radio(int i) const { return m_radios[i]; }
    QPushButton* ImageButton() const { return m_image; }
    CColorButton* FaceButton() const { return m_face; }
    CColorButton* SecondButton() const { return m_second; }
    CFillModeComboBox* PatternBox() const { return m_pattern; }
    QLineEdit* RepeatEdit() const { return m_repeat; }
    CGradButton* SampleButton(int k) const { return m_samples[k]; }
    QRect StylePanelRect() const { return m_stylePanel; }
    // A cell's rectangle in the panel's coordinates, scrolled; empty for cells without an entry.
    QRect CellRect(int cell) const;
    int CurrentCell() const { return m_nCurrentCell; }
    int SelectedSample() const { return m_nSelectedSample; }
    const std::vector<GRADIENT_STYLE>& Samples() const { return m_colorSamples; }
    // Cells filled since the panel was made.
    int CellFills() const { return m_nCellFills; }

    // The grid's cells for a panel of w x h: the unit w / 31, the side trunc(4u), at least one row.
    static void LayoutStyleGrid(int w, int h, int margin, QRect cells[kPresetCount], int* pitch,
                                int* gridHeight);

signals:
    void changed();
    // "イメージの選択" was pressed; the owner chooses the picture.
    void imageRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int Radio() const;
    int KindOfRadio(int radio) const;
    void LoadColorButtons(int kind);
    void StoreControls();
    void UpdateFillControls();
    void OnRadio(int radio);
    void OnColor(CColorButton* button);
    void RefreshGradientViews();
    void RefreshSampleButtons();
    void FindCurrentSample();
    void FindCurrentPreset();
    void ApplyGradient(const GRADIENT_STYLE& gradient);
    void OnSample(int k);
    void OnDetails();
    void OnRepeat();

    TEXT_FILL* m_fill;
    FillPanelOptions m_options;
    QRadioButton* m_radios[5]{};
    int m_nRadios = 4;
    QLabel* m_faceLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
    QLabel* m_patternLabel = nullptr;
    CColorButton* m_face = nullptr;
    CColorButton* m_second = nullptr;
    CFillModeComboBox* m_pattern = nullptr;
    QPushButton* m_image = nullptr;
    QPushButton* m_details = nullptr;
    QScrollBar* m_styleScroll = nullptr;
    QScrollBar* m_sampleScroll = nullptr;
    QLineEdit* m_repeat = nullptr;
    CGradButton* m_samples[kSampleButtons]{};
    QRect m_stylePanel;
    QRect m_cells[kPresetCount];
    int m_nPitch = 1;
    int m_nGridHeight = 0;
    int m_nScroll = 0;
    int m_nCurrentCell = -1;
    std::vector<GRADIENT_STYLE> m_colorSamples;
    int m_nSelectedSample = -1;
    int m_nFirstVisible = 0;
    int m_nCellFills = 0;
};
