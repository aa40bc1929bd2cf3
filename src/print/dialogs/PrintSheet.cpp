/*
 * Runs the print option sheet and decides how it may end. RunPrintOptionSheet adds a temporary
 * print-position page, runs the sheet and copies the offsets back into the document, while
 * OnCommand routes the buttons. OK passes through a chain of questions and a try at opening the
 * printer before it closes with IDOK; "確定" closes without them. The options page has to be in the
 * sheet before RunPrintOptionSheet is called, because GetOptionPage looks only at page 0 and the
 * position page is appended after it.
 */
#include "print/dialogs/PrintSheet.h"

#include "document/AppServices.h"
#include "document/PondrelDoc.h"
#include "model/KxParts.h"
#include "model/KxPartsContainer.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/profile/Profile.h"
#include "print/PrinterState.h"
#include "print/dialogs/OptionOffset.h"
#include "print/dialogs/OptionPrint.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"

#include <QPushButton>

namespace {

// From the client area's left edge, and between the moved OK button and "確定".
constexpr int kSetupButtonLeft = 7;
constexpr int kButtonGap = 6;

constexpr char kBlockEffectQuestion[] =
    "[環境設定]ダイアログで[ビットマップにして印刷する]にチェックが入っていません。\n"
    "すべてのブロック効果は無効になりますが、よろしいですか?";
constexpr char kRollQuestion[] =
    "長尺印刷の準備ができていますか？\n（「プリンタ設定」－「プロパティ」で、給紙方法が”ロール紙”、"
    "ロール紙オプションが”長尺モード”\nに設定されているか確認してください。\n"
    "但し、できていなくても「はい」選択で先へ進むことができます）";
constexpr char kBannerQuestion[] =
    "バナー印刷の準備ができていますか？\n（「プリンタ設定」－「プロパティ」で、ページ設定－印刷の種類が"
    "”バナー印刷”\nに設定されているか確認してください。\n"
    "但し、できていなくても「はい」選択で先へ進むことができます）";
constexpr char kCannotPrintText[] = "エラーが発生しました。印刷できません。";

// A null part counts as one without an effect, so callers can pass the result of a getter
// unchecked.
bool HasBlockEffect(const CKxParts* part)
{
    return part && (part->GetTransparency() != 0 || part->GetSoftness() != 0);
}

} // namespace

CPrintSheet::CPrintSheet(PrinterState& printerState, QWidget* parent)
    : CPSheet(QStringLiteral("印刷"), parent, 0), m_printerState(printerState)
{
}

COptionPrint* CPrintSheet::GetOptionPage() const
{
    return GetPageCount() > 0 ? qobject_cast<COptionPrint*>(GetPage(0)) : nullptr;
}

bool CPrintSheet::OnInitDialog()
{
    CPSheet::OnInitDialog();
    QPushButton* ok = OkButton();
    // Taken in the sheet's coordinates, since the OK button may have another parent while the two
    // new buttons are children of the sheet. It has to be read before the button moves, because
    // "確定" takes over its old place.
    const QRect okRect(ok->mapTo(this, QPoint(0, 0)), ok->size());
    ok->setText(QStringLiteral("印刷開始"));
    // On the sheet itself, so that the left margin is measured from its client area.
    m_btnPrinterSetup = new QPushButton(QStringLiteral("プリンタ設定"), this);
    m_btnPrinterSetup->setGeometry(kSetupButtonLeft, okRect.top(), okRect.width(), okRect.height());
    m_btnPrinterSetup->setFont(ok->font());
    m_btnPrinterSetup->show();
    m_btnConfirm = new QPushButton(QStringLiteral("確定"), this);
    m_btnConfirm->setGeometry(okRect);
    m_btnConfirm->setFont(ok->font());
    m_btnConfirm->show();
    // Uses the coordinates of the button's own parent, not okRect. A button 80 wide at x = 300
    // goes to 300 - 80 - 6 = 214 and so ends 6 before "確定".
    ok->move(ok->x() - ok->width() - kButtonGap, ok->y());
    connect(m_btnPrinterSetup, &QPushButton::clicked, this, [this] { SendCommand(kPrinterSetupId); });
    connect(m_btnConfirm, &QPushButton::clicked, this, [this] { SendCommand(kConfirmId); });
    return true;
}

bool CPrintSheet::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        OnOK();
        return true;
    case kConfirmId:
        OnConfirm();
        return true;
    case kPrinterSetupId:
        OnPrinterSetup();
        return true;
    default:
        return CPSheet::OnCommand(id);
    }
}

bool CPrintSheet::CheckBlockEffects()
{
    // With PrintDirect at 0, which is also its default, or without a document there is nothing to
    // ask and printing goes on.
    if (platform::AppProfile().GetProfileInt("Config", "PrintDirect", 0) == 0 || !m_pDoc)
        return true;
    bool found = false;
    for (int i = 0; i < m_pDoc->GetPageCount() && !found; ++i) {
        const CKxPartsContainer* page = m_pDoc->GetPage(i);
        if (!page)
            continue;
        // Plain assignment is enough: the loop condition guarantees that found is still false
        // here. A background counts only when the page says it has one.
        found = page->HasBackground() && HasBlockEffect(page->GetBackground());
        for (const CKxParts* part : page->GetParts())
            found = found || HasBlockEffect(part);
    }
    return !found || DialogOpeners::AskYesNo(this, QString::fromUtf8(kBlockEffectQuestion));
}

// Epson banner printing passes without a question; otherwise the printer kind picks the wording.
// Both this case and a "yes" clear the page's m_bCheckPaper, and a "no" leaves it as it was.
bool CPrintSheet::CheckBannerReadiness(COptionPrint& page)
{
    if (m_printerState.IsEpsonBannerPrint()) {
        page.m_bCheckPaper = 0;
        return true;
    }
    if (!m_printerState.NeedsBannerPrint())
        return true;
    const char* question =
        m_printerState.GetPrinterKind() == PRINTER_KIND_BJ ? kBannerQuestion : kRollQuestion;
    if (!DialogOpeners::AskYesNo(this, QString::fromUtf8(question)))
        return false;
    page.m_bCheckPaper = 0;
    return true;
}

void CPrintSheet::OnOK()
{
    COptionPrint* page = GetOptionPage();
    if (!page || !page->UpdateData(true))
        return;
    // Evaluated from left to right up to the first refusal, which leaves the sheet open. The
    // banner check has to stand before CheckPaper, since it may clear m_bCheckPaper on the same
    // page.
    if (!CheckBlockEffects() || !CheckBannerReadiness(*page) || !page->CheckPaper())
        return;
    platform::DeviceContext dc;
    // The device context is local and not handed on; it only shows whether the printer can be
    // opened. A failure ends the sheet as cancelled, so RunPrintOptionSheet returns 0 and leaves
    // the document's offsets alone.
    if (!page->m_pPrintDialog || !page->m_pPrintDialog->CreatePrinterDC(dc)) {
        DialogOpeners::ShowMessage(this, QString::fromUtf8(kCannotPrintText));
        done(IDCANCEL);
        return;
    }
    SetActivePage(0);
    done(IDOK);
}

void CPrintSheet::OnConfirm()
{
    // Unlike in OnOK the result of UpdateData is ignored: the sheet closes even when the page does
    // not accept its fields.
    if (COptionPrint* page = GetOptionPage())
        page->UpdateData(true);
    SetActivePage(0);
    done(PRINT_SHEET_CONFIRM);
}

void CPrintSheet::OnPrinterSetup()
{
    if (COptionPrint* page = GetOptionPage())
        page->OnPrinterSetup();
}

int RunPrintOptionSheet(CPondrelDoc& doc, CPrintSheet& sheet)
{
    sheet.SetNoApply(true);
    sheet.m_pDoc = &doc;
    COptionOffset offsetPage;
    offsetPage.m_nOffsetX = doc.m_nPrintOffsetX;
    offsetPage.m_nOffsetY = doc.m_nPrintOffsetY;
    offsetPage.m_pDoc = &doc;
    offsetPage.m_pPrinterState = &sheet.GetPrinterState();
    sheet.AddPage(&offsetPage);
    const int result = sheet.exec();
    // The page is a local object and the sheet outlives it, so it has to be taken out before any
    // return.
    sheet.RemovePage(&offsetPage);
    if (result != IDOK && result != CPrintSheet::PRINT_SHEET_CONFIRM)
        return 0;
    // The offsets are stored with the sheet: a change must not be lost on closing.
    if (offsetPage.m_nOffsetX != doc.m_nPrintOffsetX || offsetPage.m_nOffsetY != doc.m_nPrintOffsetY)
        doc.SetModifiedFlag(true);
    // Stored only after the comparison above, which needs the document's old offsets to notice a
    // change.
    doc.m_nPrintOffsetX = offsetPage.m_nOffsetX;
    doc.m_nPrintOffsetY = offsetPage.m_nOffsetY;
    if (const COptionPrint* page = sheet.GetOptionPage())
        page->FillSplitPrintInfo(GetAppServices().GetSplitPrintInfo());
    // "確定" has stored everything by now but still gives 0, so from the result alone a caller
    // cannot tell it from a cancelled sheet.
    return result == IDOK ? 1 : 0;
}
