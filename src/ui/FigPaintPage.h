#pragma once

#include "platform/gdi/WinTypes.h"
#include "records/TextRecords.h"
#include "ui/PropertyPage.h"

class CFigureSheet;
class CFigurePreviewFrame;
class CFillStylePanel;
class CKxImageItem;
class QCheckBox;
class QPushButton;
struct FIGURE_ATTR_FLAGS;
struct FILL_STYLE;
struct IMAGE_EFFECT;
struct LINE_STYLE;

// " 塗り色 ": the fill of the figure sheet's parts on the fill-style panel. The page works on a copy
// in which a value the parts do not share stays unknown (kind mixed, colour or hatch -1, gradient kind
// -1, a NaN angle or centre, no stops); unknown values are never written back.
class CFigPaintPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 436;

    explicit CFigPaintPage(CFigureSheet* sheet);
    ~CFigPaintPage() override;

    // The hand-over: the values whose flag is set, the fill-kinds-seen mask, the image (not owned) and
    // the effect record that goes with it.
    void SetValues(const FILL_STYLE& fill, const FIGURE_ATTR_FLAGS& flags, CKxImageItem* image,
                   IMAGE_EFFECT* effect);
    // Writes the values that are known and flags them; always true.
    bool GetValues(FIGURE_ATTR_FLAGS& flags, FILL_STYLE& fill);
    void GetPreviewValues(LINE_STYLE& line, FILL_STYLE& fill) const;
    // 0 colour, 1 image, 2 transparent, 3 gradient, 4 pattern, -1 mixed.
    int FillMode() const;

    CKxImageItem* Image() const { return m_pImage; }
    bool OwnsImage() const { return m_bOwnsImage; }
    // The sheet takes the page's own image over (OK with an image fill).
    CKxImageItem* TakeImage();
    void FreeOwnImage();

    // Makes the fill panel from the handed-over values, once. The sheet asks for it before it first
    // shows, so that it opens large enough for this page too.
    void MakePanel();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    CFillStylePanel* Panel() const { return m_pPanel; }
    CFigurePreviewFrame* Preview() const { return m_preview; }
    QPushButton* AdjustButton() const { return m_adjust; }
    const TEXT_FILL& Work() const { return m_work; }

    // The line page's values, for the page's own preview.
    int m_nLineKind = -1;
    QString m_strLineWidth;
    COLORREF m_lineColor = 0xFFFFFFFF;

private:
    void OnChooseImage();
    void OnAdjustImage();
    void OnPanelChanged();
    void UpdateImageButtons();
    void RefreshScrollBars();
    bool OwnPreviewComplete() const;
    void DrawOwnPreview(QImage& image, const QRect& area, int scrollX, int scrollY);

    CFigureSheet* m_pSheet;
    TEXT_FILL m_work{};
    WORD m_kindsSeen = 0;
    // The words and repeat count as handed over, and whether every part agreed on them.
    WORD m_startWords[5]{};
    WORD m_startRepeat = 1;
    bool m_bWordsAgreed = false;
    bool m_bRepeatAgreed = false;
    // Every part already had an image fill: leaving without a new image keeps theirs.
    bool m_bAllImages = false;
    CKxImageItem* m_pImage = nullptr;
    bool m_bOwnsImage = false;
    IMAGE_EFFECT* m_pEffect = nullptr;
    CFillStylePanel* m_pPanel = nullptr;
    CFigurePreviewFrame* m_preview;
    QCheckBox* m_actualSize;
    QPushButton* m_adjust;
};
