#pragma once

#include "parts/OwnedImageItem.h"
#include "records/TextRecords.h"
#include "text/PondrelTextParts.h"
#include "ui/BorderSampleSource.h"
#include "ui/PSheet.h"

#include <functional>
#include <memory>
#include <string>

class CFontColorPage;
class CFontHenkeiPage;
class CFontInputPage;
class CFontOutlinePage;
class CFontShadowPage;
class CFontStylePage;
class CKxEventDefine;
class CKxParts;
class CPondrelDoc;
class CPondrelMonthParts;
class CPondrelYearParts;
class CPositionPage;
class QPushButton;

namespace platform {
class DeviceContext;
}

// The text sheet: the text, its character style, layout and deformation, and its frame, edited on
// copies that the caller reads back after OK. For existing year and month parts Apply writes the
// values into them at once; closing the sheet puts them back as they were.
class CFontSheet : public CPSheet, public BorderSampleSource
{
    Q_OBJECT
public:
    static constexpr int kCaptionText = 33042;
    static constexpr int kCaptionYear = 33223;
    static constexpr int kCaptionMonth = 33224;
    static constexpr int kDefaultButtonId = 1055;
    static constexpr int kMaxTextBytes = 2048;
    static constexpr int kMaxFullWidthBytes = 1024;
    static constexpr int kPreviewHalfLimit = 1364;
    static constexpr WORD kFitPreviewSize = 1200;

    static QString CaptionOf(int captionId);

    explicit CFontSheet(int captionId, QWidget* parent = nullptr, int startPage = 0);

    // The sheet on an existing text, year or month part, with its position page. On OK beforeApply
    // runs (the caller's undo point) and the values are written into the part; true on OK.
    static bool
    EditPart(QWidget* parent, CPondrelTextParts& part, CKxEventDefine* context,
             const std::function<bool(CKxParts*, const std::string&, const std::string&)>& setPosition,
             const std::function<void()>& beforeApply);
    ~CFontSheet() override;

    // The sheet on the document's text defaults rather than a part: no text and no deformation page,
    // a sample in the previews, and OK refuses image fills, which the defaults cannot keep.
    void SetDefaultsMode();

    // Filled by the caller before exec, read back after OK.
    std::string m_strText; // CP932, line breaks as CR LF
    TEXT_STYLE m_style{};
    TEXT_LAYOUT m_layout{};
    TEXT_FRAME m_frame{};
    int m_nPartKind = 0; // 0 text, 1 year, 2 month
    int m_nNumber = 0;
    int m_bNewPart = 0;
    // Where Apply invalidates the targets, and how it places them (left and top texts in mm).
    CKxEventDefine* m_pContext = nullptr;
    std::function<bool(CKxParts*, const std::string&, const std::string&)> setPartPosition;
    CPositionPage* m_pPositionPage = nullptr; // added by the caller with AddPage
    CPondrelYearParts* m_pYearTarget = nullptr;
    CPondrelMonthParts* m_pMonthTarget = nullptr;
    // The document "デフォルト" stores into; the current document when not set.
    CPondrelDoc* m_pDocument = nullptr;

    // The preview's real-size flag, scroll ranges and offsets (0.1 mm).
    int m_b1to1 = 0;
    double m_dRangeX = 0;
    double m_dRangeY = 0;
    double m_dOffsetX = 0;
    double m_dOffsetY = 0;
    // The input page's flag that puts the caret at the end of the text.
    int* m_pCaretRequest = nullptr;

    // The sheet's own copies of the image fills (kind 4); the caller's items are copied.
    void SetFillImages(const TextFillImages& images);
    TextFillImages GetFillImages() const { return {m_faceImage.get(), m_shadowImage.get()}; }
    // The number format the input page shows.
    int GetNumberFormat() const;
    void SetNumberFormat(int format);

    CFontInputPage& InputPage() { return *m_pInput; }
    CFontStylePage& StylePage() { return *m_pStyle; }
    CFontShadowPage& ShadowPage() { return *m_pShadow; }
    CFontColorPage& ColorPage() { return *m_pColor; }
    CFontOutlinePage& OutlinePage() { return *m_pOutline; }
    CFontHenkeiPage& HenkeiPage() { return *m_pHenkei; }
    QPushButton* DefaultButton() const { return m_pDefault; }
    CPondrelTextParts& PreviewPart() { return *m_pPreview; }
    int IsApplied() const { return m_bApplied; }

    // Services of the pages.
    void PaintPagePreview(platform::DeviceContext& dc, const RECT& rect, double offsetX, double offsetY,
                          int oneToOne);
    void DrawSample(platform::DeviceContext& dc, const RECT& rect, const TEXT_STYLE& outline,
                    const std::string& text);
    bool DrawBorderSample(QPainter& painter, const QRect& r, const BORDER_ENTRY& style) override;
    void GetCurrentStyle(TEXT_STYLE& out) const;
    TEXT_FRAME GetTextFrame() const;
    WORD GetCurrentTextMode() const;
    void ClearPreviewCache();

    // Writes the values into the year (ApplyToPart) or month target, or puts its snapshot back.
    void ApplyToPart(bool restore);
    void ApplyToPart2(bool restore);

    void done(int result) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    void Distribute();
    bool ValidatePages();
    void Gather();
    void TakePageImages();
    void OnDefault();
    // Shows why the style cannot become the defaults; true when it was refused.
    bool RefuseAsDefaults(const TEXT_STYLE& style);
    std::string PreviewText(const TEXT_STYLE& style) const;
    void TakeSnapshots();
    void ApplyTo(CPondrelTextParts* target, CPondrelTextParts* snapshot, bool restore);
    // The layout steps after new values: deformation, the box after a change of direction, the fit.
    void Relayout(CPondrelTextParts& target, bool wasVertical);
    void LoadPreview(const std::string& text, const TEXT_STYLE& style);
    std::string CurrentText() const;
    void SyncSlots();

    std::unique_ptr<CFontInputPage> m_pInput;
    std::unique_ptr<CFontStylePage> m_pStyle;
    std::unique_ptr<CFontShadowPage> m_pShadow;
    std::unique_ptr<CFontColorPage> m_pColor;
    std::unique_ptr<CFontOutlinePage> m_pOutline;
    std::unique_ptr<CFontHenkeiPage> m_pHenkei;
    std::unique_ptr<CPondrelTextParts> m_pPreview;
    QPushButton* m_pDefault = nullptr;
    OwnedImageItem m_faceImage;
    OwnedImageItem m_shadowImage;
    std::unique_ptr<CPondrelTextParts> m_pYearSnapshot;
    std::unique_ptr<CPondrelTextParts> m_pMonthSnapshot;
    int m_bApplied = 0;
    int m_bDefaults = 0;
    int m_nSnapNoPrint = 0;
    double m_dSnapAngle = 0;
    DPoint m_snapCorners[2]{};
    // Changes of the pages' images; the preview takes copies again only after one.
    unsigned m_nImageChanges = 0;
    unsigned m_nPreviewImageChanges = ~0u;
    // Where the preview was drawn last: its size, scale and offsets.
    struct PreviewPlace
    {
        int width = -1;
        int height = -1;
        int oneToOne = 0;
        double offsetX = 0;
        double offsetY = 0;
        bool operator==(const PreviewPlace&) const = default;
    };
    PreviewPlace m_lastPlace;
};
