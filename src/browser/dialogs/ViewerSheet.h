#pragma once

#include "browser/dialogs/ThumbSizeBox.h"
#include "edit/ImagePicker.h"
#include "ui/ArrangeItem.h"
#include "ui/PropertySheet.h"

#include <QRect>

#include <memory>
#include <string>

class CDIB;
class CSliderCtrl;
class CViewerAlbumPage;
class CViewerFavoritesPage;
class CViewerFolderPage;
class CViewerPropertyPage;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The resizable picker of illustrations, photos and backgrounds: the album page (illustrations and
// backgrounds) with a column of buttons to its right and a multi-selection row below. It ends with OK
// or Cancel and leaves its answer in the result, path, image and flag members, which the pages and
// its own buttons set.
class CViewerSheet : public CPropertySheet, public ImagePicker
{
    Q_OBJECT
public:
    CViewerSheet(int captionId, int mode, int option, QWidget* parent = nullptr, int startPage = 0);
    ~CViewerSheet() override;

    // A sheet set up as the image chooser asks.
    static std::unique_ptr<CViewerSheet> FromSetup(const Setup& setup);

    // ImagePicker
    bool Run(QWidget* parent) override;
    int GetResult() const override { return m_nResult; }
    std::string GetPath() const override { return m_strPath; }
    std::unique_ptr<CDIB> TakeImage() override;
    bool GetChosenImageFlag() const override { return m_nChosenFlag != 0; }

    // Called by the active page when its list, selection or preview changes; nothing before the
    // sheet is initialised.
    void UpdateButtons(int entries, int selected, bool preview, CViewerPropertyPage* page);
    // "BrowsAlbum", "BrowsIllust" or "BrowsBack" by mode, "Brows" for any other.
    static QString GetProfilePrefix(int mode);
    // Ends the sheet (IDOK or IDCANCEL) without asking the pages.
    void EndDialog(int id);
    QWidget* GetControl(int id) const;
    CViewerAlbumPage* AlbumPage() const { return m_pAlbumPage.get(); }
    CViewerFolderPage* FolderPage() const { return m_pFolderPage.get(); }
    CViewerFavoritesPage* FavoritesPage() const { return m_pFavoritesPage.get(); }

    // Slider position -1 or past 100 gives 0 and cells of 50 x 50; otherwise both sides are
    // position x 2 + 50.
    void UpdateThumbSize();
    void SaveWindowRect();
    // False when no usable rectangle is stored: missing, not four integers, empty or on no screen.
    bool LoadWindowRect(QRect* rect) const;

    int m_bMultiSelect = 0;
    int m_nMode = 1;
    int m_nCaptionId = 0;
    int m_nOption = 0;
    int m_bShowNoImage = 0;
    int m_bShowDetails = 0;
    int m_bTwainEnabled = 0;
    int m_nResult = 0;
    std::string m_strPath;
    CDIB* m_pChosenImage = nullptr; // the caller's once the sheet has ended
    int m_nChosenFlag = 0;
    int m_bInitialised = 0;
    int m_nSliderPos = 50;
    int m_nCellWidth = 150;
    int m_nCellHeight = 150;
    QRect m_minClient;
    QRect m_pageRect;

    // Control ids of the sheet's own controls.
    static constexpr int kMultiSelect = 1800;
    static constexpr int kSelectAll = 1201;
    static constexpr int kDeselectAll = 1801;
    static constexpr int kAddFavorites = 1803;
    static constexpr int kNoImage = 1428;
    static constexpr int kDetails = 1796;
    static constexpr int kClipboard = 1432;
    static constexpr int kTwain = 1431;
    static constexpr int kPreview = 1797;
    static constexpr int kSizeBox = 1798;
    static constexpr int kSmallLabel = 1769;
    static constexpr int kLargeLabel = 1770;
    static constexpr int kSlider = 1799;
    static constexpr const char* kNoClipboardText = "クリップボードに読み込み可能なデータがありません。";

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void CreateExtraControls();
    void RegisterAnchors();
    void SetCaptions();
    QPushButton* AddColumnButton(int id, const QString& text, QRect& place, int m);
    void OnDetails();
    void OnClipboard();
    void OnSlider();
    CViewerPropertyPage* ActiveViewerPage() const;
    QString ProfileName(const char* name) const;

    std::unique_ptr<CViewerAlbumPage> m_pAlbumPage;
    std::unique_ptr<CViewerFolderPage> m_pFolderPage;
    std::unique_ptr<CViewerFavoritesPage> m_pFavoritesPage;
    QCheckBox* m_multiCheck = nullptr;
    CThumbSizeBox m_sizeBox;
    CSliderCtrl* m_slider = nullptr;
    CArrangeItem m_arrange;
    bool m_bSaved = false;
};
