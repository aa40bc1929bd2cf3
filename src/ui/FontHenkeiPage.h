#pragma once

#include "records/TextRecords.h"
#include "ui/PropertyPage.h"

#include <QImage>
#include <QRect>

#include <vector>

class CFontPreviewPane;
class CFontSheet;
class QRadioButton;
class QScrollBar;
class QSlider;

// " 変形 ": whether the text is deformed, per character or as a block, with which pattern of a grid
// of pictures and by how much.
class CFontHenkeiPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 408;
    static constexpr int kColumns = 3;

    explicit CFontHenkeiPage(QWidget* parent = nullptr);

    WORD m_nTextMode = 0;   // 0 none, 1 arc (page disabled), 2 per character, 3 block
    TEXT_LAYOUT m_layout{}; // bytes 8 to 279
    int m_nAmount = 0;
    int m_nFamily = 0; // 0 none, 1 per character, 2 block

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    QRadioButton* FamilyRadio(int family) const { return m_family[family]; }
    QSlider* AmountSlider() const { return m_amount; }
    QScrollBar* GridBar() const { return m_gridBar; }
    CFontPreviewPane* Preview() const { return m_pane; }
    int SelectedPattern() const { return m_nSelected; }
    int FirstRow() const { return m_nFirstRow; }
    int VisibleRows() const { return m_nRows; }
    int PatternCount() const;
    // The cell of column and visible row in page coordinates.
    QRect CellRect(int column, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFontSheet* Sheet() const;
    void LayoutGrid();
    void OnFamily(int family);
    void Enable();
    void RefreshScrollBars();
    void OnAmount();
    const QImage& PictureOf(int pattern);

    QRadioButton* m_family[3]{};
    QWidget* m_gridFrame = nullptr;
    QScrollBar* m_gridBar = nullptr;
    QSlider* m_amount = nullptr;
    CFontPreviewPane* m_pane = nullptr;
    QRect m_grid;
    int m_nCellWidth = 1;
    int m_nCellHeight = 1;
    int m_nSelected = 0;
    int m_nFirstRow = 0;
    int m_nRows = 1;
    int m_nLargestFirstRow = 0;
    bool m_bWriting = false;
    int m_nPictureFamily = 0;
    std::vector<QImage> m_pictures;
};
