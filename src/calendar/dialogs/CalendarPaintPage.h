#pragma once

#include "records/StyleRecords.h"
#include "records/TextRecords.h"
#include "calendar/dialogs/CalendarPage.h"

class CCalendarPreview;
class CCalendarSheet;
class CFillStylePanel;
class CKxImageItem;
class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QSlider;

// "カレンダー背景": the calendar's background (colour, image with its paste type, none, gradient or
// hatch) on the fill-style panel, and its transparency. The page writes itself into the working part
// each time the preview is drawn.
class CCalendarPaintPage : public CCalendarPage
{
    Q_OBJECT
public:
    // The page's kinds in the order of its radios.
    static constexpr int kColorRadio = 0;
    static constexpr int kImageRadio = 1;
    static constexpr int kTransparentRadio = 2;
    static constexpr int kGradientRadio = 3;
    static constexpr int kPatternRadio = 4;

    CCalendarPaintPage(QWidget* parent = nullptr);

    // The sheet's values before the page is first shown; the item stays the working part's.
    void InitFromFill(const FILL_STYLE& fill, CKxImageItem* item, int imageType);
    bool OnInitDialog() override;
    bool OnKillActive() override;

    // The chosen kind as the page's radio index, -1 before the sheet gave its values.
    int KindRadio() const;
    bool ShowsImageWithoutItem() const;
    // Writes the page's choice into the working part.
    void WriteToPart();

    CFillStylePanel* Panel() const { return m_panel; }
    QSlider* TransparencySlider() const { return m_transparency; }
    QRadioButton* PasteRadio(int type) const;
    CCalendarPreview* Preview() const { return m_preview; }
    const TEXT_FILL& PageFill() const { return m_fill; }

private:
    void OnPanelChanged();
    void OnChooseImage();
    void OnTransparency(int position);
    void OnPasteType(int type);
    void UpdatePasteControls();

    TEXT_FILL m_fill{};
    int m_nInitialKind = -1;
    CKxImageItem* m_pImageItem = nullptr;
    int m_nImageType = -1;
    int m_nTransparency = 0;
    CFillStylePanel* m_panel = nullptr;
    QGroupBox* m_pasteGroup = nullptr;
    QButtonGroup* m_pasteRadios = nullptr;
    QSlider* m_transparency = nullptr;
    CCalendarPreview* m_preview = nullptr;
};
