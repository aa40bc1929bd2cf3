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
class CKxImageItem;
class CScrollBar;
class CSpinButtonCtrl;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;

// What the figure and background pages change further. The defaults keep the panel as it is.
struct FillPanelPageOptions
{
    // When the first is 0 or more: the fill kinds of up to five radios in place of kindOfRadio, -1
    // ending the list ("透明" stands for kind 0). Radio labels follow the kinds.
    int radioKinds[5] = {-1, -1, -1, -1, -1};
    // One pair of colours for every kind (the gradient's end stops included) instead of a pair per
    // kind.
    bool sharedColors = false;
    // The pattern shows the record's ground (backColor) on the face button; false keeps color there.
    bool swapPatternColors = true;
    // Captions of the colour buttons; empty keeps the panel's own.
    QString faceLabel;
    QString secondLabel;
    // The style grid is drawn only while the gradient is complete: kind, stops and colours known,
    // the angle 0 to 360 and both centres 0 to 100.
    bool gridNeedsCompleteGradient = false;
    // A selection's record: kind kMixedKind, colours kNoColor, gradShape -1, a NaN angle or centre and
    // gradColorNum 0 stand for values the parts do not share; kindsSeen (1 solid, 2 hatch, 4 gradient)
    // decides what a mixed kind shows.
    bool undetermined = false;
    WORD kindsSeen = 0;
};

// What the pages that carry the fill-style panel change in it.
struct FillPanelOptions
{
    // The fill kind of radio 0 to 3 ("色指定", "イメージ", "グラデーション", "パターン").
    int kindOfRadio[4] = {1, 4, 3, 2};
    // Left margin of the style grid's cells.
    int cellMargin = 10;
    // The first colour's label in colour mode (the text pages name it after what they fill).
    const char* solidColorLabel = "影の色(&C)";
    FillPanelPageOptions page;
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
    static constexpr WORD kMixedKind = 0xFFFF;

    CFillStylePanel(TEXT_FILL* fill, const FillPanelOptions& options, QWidget* parent = nullptr);
    ~CFillStylePanel() override;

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
    // The fill kind the checked radio stands for; kMixedKind while none is checked.
    int CheckedKind() const;
    // Whether the style grid may be drawn now.
    bool GradientComplete() const;

    // The page's switch for the whole fill (the text shadow's check box): while off only the switch
    // itself shows.
    void SetOn(bool on);
    bool IsOn() const { return m_bOn; }
    CScrollBar* StyleScrollBar() const { return m_styleScroll; }
    CScrollBar* SampleScrollBar() const { return m_sampleScroll; }
    CSpinButtonCtrl* RepeatSpin() const { return m_repeatSpin; }
    int StyleScroll() const { return m_nScroll; }
    int FirstVisibleSample() const { return m_nFirstVisible; }
    QPushButton* DetailsButton() const { return m_details; }
    // The image fill's picture, shared with the page; null while none was chosen.
    CKxImageItem* ImageItem() const { return m_pImage; }
    void SetImageItem(CKxImageItem* item);
    // A picture the page keeps and the panel only shows while it has none of its own; the page takes it
    // away before it lets go of it.
    void ShowImageItem(CKxImageItem* item);
    // Where the picture shows inside the image frame.
    QRect ImageFrameRect() const;

    // The grid's cells for a panel of w x h: the unit w / 31, the side trunc(4u), at least one row.
    static void LayoutStyleGrid(int w, int h, int margin, QRect cells[kPresetCount], int* pitch,
                                int* gridHeight);

signals:
    void changed();
    // "イメージの選択" was clicked on a page that keeps the picture itself.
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
    void ShowRepeat();
    void SetUpStyleScroll(int row);
    void OnStyleScroll(int code, int thumb);
    void OnSampleScroll(int code, int thumb);
    void OnChooseImage();
    void PaintImageFrame(QPainter& painter);
    void UpdateMixedControls();
    void StartTwoStopGradient();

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
    CScrollBar* m_styleScroll = nullptr;
    CScrollBar* m_sampleScroll = nullptr;
    QLineEdit* m_repeat = nullptr;
    CSpinButtonCtrl* m_repeatSpin = nullptr;
    QLabel* m_styleLabel = nullptr;
    QLabel* m_sampleLabel = nullptr;
    QLabel* m_repeatLabel = nullptr;
    QRect m_imageFrame;
    CKxImageItem* m_pImage = nullptr;
    CKxImageItem* m_pShownImage = nullptr;
    bool m_bOn = true;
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
