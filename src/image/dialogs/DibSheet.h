#pragma once

#include "calendar/PondrelPhotoParts.h"
#include "image/dialogs/DibPartValues.h"
#include "platform/geometry/Geometry.h"
#include "records/ImageEffect.h"
#include "ui/PSheet.h"

#include <functional>
#include <memory>

class CDIB;
class CDibBokashi;
class CDibBright;
class CDibCheck;
class CDibEffect;
class CDibFilter;
class CDibFrame;
class CDibKirinuki1;
class CDibTrimming;
class CKxBackGround;
class CKxBezierParts;
class CKxPolyParts;
class CPondrelDoc;
class CDibStyle;
class CDibTrans;
class CKxEventDefine;
class CKxImageParts;
class CKxParts;
class CPositionPage;
class CPropertyPage;

// The image-effect sheet: its pages edit one effect record and preview it on a working copy of the
// picture no larger than 256 x 256 pixels; the picture itself never changes. The mode chooses the
// pages: 0 and above 4 everything but the crops, 1 a background's picture with its crop-and-paste page,
// 2 a figure's picture fill on the trimming page, 3 the photo part's pages, 4 the illustration's. The
// caller copies the record (and for photos the part values and the shadow) in before the run and out
// after OK. Given a live part, Apply writes to it at once and any way out but OK puts it back.
class CDibSheet : public CPSheet
{
    Q_OBJECT
public:
    static constexpr int kWorkingSide = 256;

    // Moves a part so that its rotated box's top-left lies at the typed millimetres.
    using PositionSetter = std::function<void(CKxParts& part, const QString& left, const QString& top)>;

    CDibSheet(const QString& caption, int mode, QWidget* parent = nullptr, int startPage = 0);
    ~CDibSheet() override;

    // The working copy's size for a source of w x h: the longer side 256, the other in proportion,
    // never below one pixel; the source's own size when it fits.
    static SIZE WorkingSize(int w, int h);

    // Inputs, set between construction and the run.
    CDIB* m_pSourceDib = nullptr; // required, not owned
    IMAGE_EFFECT m_effect{};
    DIB_PART_VALUES m_partValues{};
    PHOTO_SHADOW m_shadow{};
    CPositionPage* m_pPositionPage = nullptr; // the caller's, already added
    CPondrelPhotoParts* m_pPhotoPart = nullptr;
    CKxImageParts* m_pImagePart = nullptr;
    CKxEventDefine* m_pContext = nullptr;
    PositionSetter m_setPosition;
    // Mode 1: the background whose own record and paste type the crop-and-paste page edits, its label
    // shape, and the document whose current page gives the label areas.
    CKxBackGround* m_pBackground = nullptr;
    int m_nLabelKind = 5;
    const CPondrelDoc* m_pDocument = nullptr;
    // Mode 2: the template part whose outline the trimming page traces.
    CKxPolyParts* m_pTrimPoly = nullptr;
    CKxBezierParts* m_pTrimBezier = nullptr;

    int GetMode() const { return m_nMode; }
    // The image the pages preview: the source itself or the sheet's shrunk copy; null before the run.
    CDIB* WorkingImage() const { return m_pWorking; }
    bool IsApplied() const { return m_bApplied; }
    bool IsConfirmed() const { return m_bConfirmed; }
    // Puts the live parts back as they were when the sheet opened.
    void RestoreInitial();

    CDibStyle& StylePage() const { return *m_pStyle; }
    CDibTrans& TransPage() const { return *m_pTrans; }
    CDibFrame& FramePage() const { return *m_pFrame; }
    CDibBright& BrightPage() const { return *m_pBright; }
    CDibEffect& EffectPage() const { return *m_pEffectPage; }
    CDibFilter& FilterPage() const { return *m_pFilter; }
    CDibBokashi& BokashiPage() const { return *m_pBokashi; }
    CDibCheck& CheckPage() const { return *m_pCheck; }
    CDibKirinuki1& CropPage() const { return *m_pKirinuki1; }
    CDibTrimming& TrimmingPage() const { return *m_pTrimming; }

    // The cut-out page's call back: a rectangle in 0.1 mm becomes the position page's width and height.
    void ReportCutRect(const RECT& rect);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What Apply pushes into the live parts.
    struct Pushed
    {
        IMAGE_EFFECT effect{};
        DIB_PART_VALUES values{};
        PHOTO_SHADOW shadow{};
        int noPrint = 0;
    };
    struct SavedGeometry
    {
        double angle = 0.0;
        DPoint corners[2]{};
    };

    void AddModePages();
    void MakeWorkingImage();
    void HandPages();
    void SaveInitial();
    void OnApplyNow();
    void Push(const Pushed& pushed, bool undo);
    void RestoreGeometry(CKxParts& part, const SavedGeometry& saved);
    void ApplyGeometry(CKxParts& part);
    bool HasLivePart() const { return m_pPhotoPart || m_pImagePart; }
    void RemoveHook();
    void HandCropPages();
    // Mode 1's OK: the crop fields come from the background's own record, the rest from the sheet's.
    void TakeCropEdits();

    int m_nMode = 0;
    std::unique_ptr<CDibStyle> m_pStyle;
    std::unique_ptr<CDibTrans> m_pTrans;
    std::unique_ptr<CDibFrame> m_pFrame;
    std::unique_ptr<CDibBright> m_pBright;
    std::unique_ptr<CDibEffect> m_pEffectPage;
    std::unique_ptr<CDibFilter> m_pFilter;
    std::unique_ptr<CDibBokashi> m_pBokashi;
    std::unique_ptr<CDibCheck> m_pCheck;
    std::unique_ptr<CDibKirinuki1> m_pKirinuki1;
    std::unique_ptr<CDibTrimming> m_pTrimming;
    std::unique_ptr<CDIB> m_pOwnWorking;
    CDIB* m_pWorking = nullptr;
    Pushed m_initial;
    SavedGeometry m_photoGeometry;
    SavedGeometry m_imageGeometry;
    bool m_bApplied = false;
    bool m_bConfirmed = false;
    bool m_bRestored = false;
    bool m_bHooked = false;
    int m_nLastKey = 0;
};
