#pragma once

#include "browser/dialogs/ThumbSizeBox.h"
#include "browser/dialogs/ViewerFileOpenPage.h"
#include "ui/ArrangeItem.h"
#include "ui/PropertySheet.h"

#include <QRect>

#include <string>

class CSliderCtrl;

namespace platform {
class VolumeList;
class VolumeMonitor;
} // namespace platform

// The document browser: the resizable sheet around the document page, with OK and Cancel in a column
// to its right and the preview size box below them. It opens nothing itself: on OK the chosen
// document's path is in m_strChosenPath.
class CViewerFileOpenSheet : public CPropertySheet
{
    Q_OBJECT
public:
    CViewerFileOpenSheet(int captionId, QWidget* parent, int startPage);
    // Over other volumes than the system's (monitor may be null), for tests.
    CViewerFileOpenSheet(int captionId, QWidget* parent, int startPage, platform::VolumeList& volumes,
                         platform::VolumeMonitor* monitor);
    ~CViewerFileOpenSheet() override;

    CViewerFileOpenPage& Page() { return m_page; }
    const CViewerFileOpenPage& Page() const { return m_page; }

    // Slider position below 0 or past 100 gives 0 and cells of 50 x 50; otherwise both sides are
    // position x 2 + 50.
    void UpdateThumbSize();
    static QString GetRegistryPrefix() { return QStringLiteral("BrowsFileOpen"); }
    // Called by the page when its list or selection changes: OK is enabled for exactly one selected
    // entry. Nothing before the sheet is initialised.
    void EnableOK(int entries, int selected, int reserved, CViewerFileOpenPage* page);
    // Ends the sheet (IDOK or IDCANCEL).
    void EndDialog(int id);
    QWidget* GetControl(int id) const;
    CSliderCtrl* Slider() const { return m_sizeBox.Slider(); }

    int m_nCaptionId = 0;
    std::string m_strChosenPath;
    int m_bInitialised = 0;
    int m_nSliderPos = 50;
    int m_nCellWidth = 150;
    int m_nCellHeight = 150;
    QRect m_minClient;
    QRect m_pageRect;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    void OnSlider();
    QString ProfileName(const char* name) const { return GetRegistryPrefix() + QLatin1String(name); }

    CViewerFileOpenPage m_page;
    CThumbSizeBox m_sizeBox;
    CArrangeItem m_anchors;
    bool m_bSaved = false;
};
