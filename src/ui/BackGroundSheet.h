#pragma once

#include "ui/BackGroundCheckPage.h"
#include "ui/BackGroundColorPage.h"
#include "ui/BackGroundFramePage.h"
#include "ui/PSheet.h"

class CKxBackGround;
class CPondrelDoc;
class QPushButton;

// The background sheet's pages, in a base that outlives the sheet's window.
struct BackGroundSheetPages
{
    CBackGroundColorPage m_colorPage;
    CBackGroundFramePage m_framePage;
    CBackGroundCheckPage m_checkPage;
};

// The detail sheet of a page's background: fill, frame and a check of how it sits on the label. The
// pages write into the background at once; the caller hands over a copy and keeps or drops it after
// the run. "背景無し" ends the run with OK and the no-background flag.
class CBackGroundSheet : public BackGroundSheetPages, public CPSheet
{
public:
    static constexpr int kNoBackgroundId = 1428;

    CBackGroundSheet(const QString& caption, int labelKind, QWidget* parent = nullptr, int startPage = 0);
    ~CBackGroundSheet() override;

    CKxBackGround* m_pBackground = nullptr; // not owned; set before the run
    bool m_bNoBackground = false;
    // Whose current page the check page shows the background on; may stay null.
    const CPondrelDoc* m_pDocument = nullptr;

    QPushButton* NoBackgroundButton() const { return m_pNoBackground; }

protected:
    bool OnInitDialog() override;

private:
    QPushButton* m_pNoBackground = nullptr;
};
