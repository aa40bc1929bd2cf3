#pragma once

#include "records/TextRecords.h"
#include "render/GradientPresets.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class CColorButton;
class CKxImageItem;
class CFillModeComboBox;
class CGradButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QPainter;
class QScrollBar;

// What the pages that carry the fill-style panel change in it.
struct FillPanelOptions
{
    // The fill kind of radio 0 to 3 ("色指定", "イメージ", "グラデーション", "パターン").
    int kindOfRadio[4] = {1, 4, 3, 2};
    // Left margin of the style grid's cells.
    int cellMargin = 10;
    // The first colour's label in colour mode (the text pages name it after what they fill).
    const char* solidColorLabel = "影の色(&C)";
};

// The fill-style panel: how an area is filled with one colour, a hatch over a face colour, a
// gradient (its style grid of presets, its colour samples, the settings dialog and the repeat count)
// or an image. It edits the caller's TEXT_FILL in place; each mode keeps its own colours.
class CFillStylePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSampleButtons = 12;
    static constexpr QSize kPanelSize{520, 300};

    CFillStylePanel(TEXT_FILL* fill, const FillPanelOptions& options, QWidget* parent = nullptr);

    QRadioButton* Radio(int i) const { return m_radios[i]; }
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
    QPushButton* ImageButton() const { return m_image; }
    // The area in which image mode shows the chosen picture.
    QRect ImageArea() const { return m_imageArea; }
    // The picture image mode shows (not owned; null: none), set by the page that keeps it.
    void SetImage(CKxImageItem* image);
    // Everything of the fill shows only while shown (a shadow that is off has no fill to set).
    void SetFillShown(bool shown);
    bool IsFillShown() const { return m_bFillShown; }

    // The grid's cells for a panel of w x h: the unit w / 31, the side trunc(4u), at least one row.
    static void LayoutStyleGrid(int w, int h, int margin, QRect cells[kPresetCount], int* pitch,
                                int* gridHeight);

signals:
    void changed();
    // "イメージの選択" was clicked.
    void imageRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void PaintImage(QPainter& painter);
    void mousePressEvent(QMouseEvent* event) override;

private:
    int Radio() const;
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
    QRadioButton* m_radios[4]{};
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
    QRect m_imageArea;
    CKxImageItem* m_pImage = nullptr;
    bool m_bFillShown = true;
};
