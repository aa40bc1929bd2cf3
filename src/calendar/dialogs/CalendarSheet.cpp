#include "calendar/dialogs/CalendarSheet.h"

#include "calendar/CellImageItem.h"
#include "calendar/dialogs/CalendarFormat.h"
#include "calendar/dialogs/CalendarOption.h"
#include "calendar/dialogs/CalendarPaintPage.h"
#include "calendar/dialogs/CalendarStyle.h"
#include "parts/KxImageItem.h"
#include "platform/profile/Profile.h"
#include "ui/DialogIds.h"
#include "ui/DialogOpeners.h"
#include "ui/PositionPage.h"

#include <QPushButton>

#include <cmath>

namespace {

constexpr char kSection[] = "CalenderParts";
constexpr int kWeekdayImageKind = 3;
constexpr int kDateImageKind = 5;
constexpr int kImageFill = 4;

} // namespace

CCalendarSheet::CCalendarSheet(const QString& caption, QWidget* parent, int startPage)
    : CPSheet(caption, parent, startPage), m_pFormat(std::make_unique<CCalendarFormat>()),
      m_pStyle(std::make_unique<CCalendarStyle>()), m_pPaint(std::make_unique<CCalendarPaintPage>()),
      m_pOption(std::make_unique<CCalendarOption>())
{
    AddPage(m_pFormat.get());
    AddPage(m_pStyle.get());
    AddPage(m_pPaint.get());
    AddPage(m_pOption.get());
    m_pDefault = new QPushButton(QStringLiteral("デフォルト(&D)"), ButtonArea());
    connect(m_pDefault, &QPushButton::clicked, this, [this] { SendCommand(kDefaultCommand); });
}

CCalendarSheet::~CCalendarSheet()
{
    // The sheet's own pages go with it; the property sheet must not reach them afterwards.
    for (CPropertyPage* page :
         {static_cast<CPropertyPage*>(m_pFormat.get()), static_cast<CPropertyPage*>(m_pStyle.get()),
          static_cast<CPropertyPage*>(m_pPaint.get()), static_cast<CPropertyPage*>(m_pOption.get())})
        RemovePage(page);
    m_working.FreeImages();
    if (auto* snapshot = dynamic_cast<CKxCalendarParts*>(m_pSnapshot.get()))
        snapshot->FreeImages();
}

void CCalendarSheet::SetEditedPart(CKxEventDefine* context, CKxCalendarParts* part,
                                   CPositionPage* positionPage, PositionSetter setPosition)
{
    m_pContext = context;
    m_pEditedPart = part;
    m_pPositionPage = positionPage;
    m_setPosition = std::move(setPosition);
}

int CCalendarSheet::GetCalendarCount() const
{
    return m_pFormat->m_strCount.trimmed().toInt();
}

void CCalendarSheet::LoadDefaults()
{
    const platform::Profile& profile = platform::AppProfile();
    // A missing or short value leaves its block as the constructor made it.
    profile.GetProfileRecord(kSection, "Style", m_working.m_style);
    profile.GetProfileRecord(kSection, "Fill", m_working.m_fill);
    profile.GetProfileRecord(kSection, "Style2", m_working.m_style2);
    m_working.m_nImageType = profile.GetProfileInt(kSection, "ImageType", 3);
    profile.GetProfileRecord(kSection, "Style3", m_working.m_style3);
    profile.GetProfileRecord(kSection, "Style5", m_working.m_style5);
    profile.GetProfileRecord(kSection, "Style6", m_working.m_style6);
}

void CCalendarSheet::SaveDefaults()
{
    platform::Profile& profile = platform::AppProfile();
    profile.WriteProfileRecord(kSection, "Style", m_working.m_style);
    profile.WriteProfileRecord(kSection, "Fill", m_working.m_fill);
    profile.WriteProfileRecord(kSection, "Style2", m_working.m_style2);
    profile.WriteProfileInt(kSection, "ImageType", m_working.m_nImageType);
    profile.WriteProfileRecord(kSection, "Style3", m_working.m_style3);
    profile.WriteProfileRecord(kSection, "Style5", m_working.m_style5);
    profile.WriteProfileRecord(kSection, "Style6", m_working.m_style6);
}

void CCalendarSheet::CopySettings(const CKxCalendarParts& from, CKxCalendarParts& to)
{
    to.m_style = from.m_style;
    to.m_style2 = from.m_style2;
    to.m_style3 = from.m_style3;
    to.m_style5 = from.m_style5;
    to.m_style6 = from.m_style6;
    to.m_fill = from.m_fill;
    to.SetImageItem(from.GetImageItem() ? from.GetImageItem()->Clone() : nullptr);
    to.SetTransparency(from.GetTransparency());
    to.SetSoftness(from.GetSoftness());
    to.m_nImageType = from.m_nImageType;
    to.SetCellImageA(from.GetCellImageA());
    to.SetCellImageB(from.GetCellImageB());
}

void CCalendarSheet::LoadFromParts(const CKxCalendarParts& part)
{
    CopySettings(part, m_working);
}

void CCalendarSheet::ApplyToParts(CKxCalendarParts& part)
{
    if (m_working.m_style.weekdayText.backgroundKind != kWeekdayImageKind)
        m_working.SetCellImageA(nullptr);
    if (m_working.m_style.dateText.backgroundKind != kDateImageKind)
        m_working.SetCellImageB(nullptr);
    CopySettings(m_working, part);
}

void CCalendarSheet::ApplyNow(bool restore)
{
    if (!m_pEditedPart)
        return;
    if (m_pContext)
        m_pEditedPart->Invalidate(m_pContext, true);
    if (restore) {
        if (const auto* snapshot = dynamic_cast<const CKxCalendarParts*>(m_pSnapshot.get()))
            RestorePart(*m_pEditedPart, *snapshot);
    } else {
        ApplyToParts(*m_pEditedPart);
        if (!m_bNewCalendar && m_pPositionPage) {
            // The position page counts angles the other way round.
            const double typed = m_pPositionPage->m_strAngle.trimmed().toDouble();
            const long tenths = (3600 - static_cast<long>(std::trunc(typed * 10.0))) % 3600;
            m_pEditedPart->SetAngle(static_cast<double>(tenths) / 10.0);
            if (m_setPosition)
                m_setPosition(*m_pEditedPart, m_pPositionPage->m_strLeft, m_pPositionPage->m_strTop);
        }
    }
    if (m_pContext)
        m_pEditedPart->Invalidate(m_pContext, true);
}

void CCalendarSheet::RestorePart(CKxCalendarParts& part, const CKxCalendarParts& snapshot)
{
    // The angle first: turning the part moves its stored corners, which are put back after it.
    part.SetLocked(0);
    part.SetAngle(m_pPositionPage ? m_dSavedAngle : snapshot.GetAngle());
    if (m_pPositionPage) {
        part.SetNoPrint(m_nSavedNoPrint);
        if (part.GetPointCount() >= 2)
            part.SetStoredPoints(m_savedPoints, 2);
    }
    part.SetLocked(snapshot.IsLocked());
    part.SetNoPrint(snapshot.GetNoPrint());
    part.SetFlags(snapshot.GetFlags());
    part.SetParentGroup(snapshot.GetParentGroup());
    part.SetContainer(snapshot.GetContainer());
    part.SetFlipFlags(snapshot.GetFlipFlags());
    part.RecalcRotated();
    part.CopyFrom(snapshot);
    // CopyFrom keeps the five-week and moon-age records; a restore must not.
    part.m_style5 = snapshot.m_style5;
    part.m_style6 = snapshot.m_style6;
}

void CCalendarSheet::InitPaintPage()
{
    m_pPaint->InitFromFill(m_working.m_fill, m_working.GetImageItem(), m_working.m_nImageType);
}

void CCalendarSheet::OnPageChanged()
{
    ++m_nChangeNotices;
    if (m_bNewCalendar)
        return;
    if (QPushButton* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(true);
}

bool CCalendarSheet::OnInitDialog()
{
    InitPaintPage();
    const bool result = CPSheet::OnInitDialog();
    // Left of OK by the distance between OK and Cancel.
    const QRect ok = OkButton()->geometry();
    const int step = CancelButton()->geometry().left() - ok.left();
    m_pDefault->setGeometry(ok.translated(-step, 0));
    m_pDefault->setFont(font());
    m_pDefault->show();
    if (!m_bNewCalendar && m_pEditedPart)
        m_pSnapshot = m_pEditedPart->Clone(false);
    if (m_pPositionPage && m_pEditedPart) {
        m_nSavedNoPrint = m_pPositionPage->m_nNoPrint;
        m_dSavedAngle = m_pEditedPart->GetAngle();
        if (m_pEditedPart->GetPointCount() >= 2) {
            m_savedPoints[0] = m_pEditedPart->GetStoredPoints()[0];
            m_savedPoints[1] = m_pEditedPart->GetStoredPoints()[1];
        }
    }
    if (QPushButton* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(!m_bNewCalendar);
    return result;
}

bool CCalendarSheet::CheckCellImages()
{
    if (GetActiveIndex() == kStylePage)
        return true;
    if (m_working.m_style.weekdayText.backgroundKind == kWeekdayImageKind && !m_working.GetCellImageA()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("曜日の背景色のイメージを指定して下さい。"));
        SetActivePage(kStylePage);
        return false;
    }
    if (m_working.m_style.dateText.backgroundKind == kDateImageKind && !m_working.GetCellImageB()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("日付の背景色のイメージを指定して下さい。"));
        SetActivePage(kStylePage);
        return false;
    }
    return true;
}

void CCalendarSheet::OnApplyNow()
{
    if (GetActiveIndex() == kPaintPage && m_pPaint->ShowsImageWithoutItem()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("塗り潰しに使うイラストの指定がありません。"));
        return;
    }
    if (m_pPositionPage && m_pPositionPage->IsInitialised() && !m_pPositionPage->OnKillActive())
        return;
    ApplyNow(false);
    m_bApplied = 1;
}

bool CCalendarSheet::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        if (!CheckCellImages())
            return true;
        if (GetActiveIndex() == kPaintPage || m_working.m_fill.kind != kImageFill ||
            m_working.GetImageItem()) {
            m_bOk = 1;
            accept();
            if (result() != QDialog::Accepted)
                m_bOk = 0;
            return true;
        }
        DialogOpeners::ShowMessage(this, QStringLiteral("背景の塗り潰しに使うイラストの指定がありません。"));
        SetActivePage(kPaintPage);
        return true;
    case ID_APPLY_NOW:
        if (!m_bNewCalendar)
            OnApplyNow();
        return true;
    case kDefaultCommand:
        SaveDefaults();
        DialogOpeners::ShowMessage(this, QStringLiteral("現在の設定をデフォルトとして登録しました"));
        return true;
    default:
        return CPSheet::OnCommand(id);
    }
}

void CCalendarSheet::done(int result)
{
    CPSheet::done(result);
    // Leaving any way but OK after an Apply puts the edited part back.
    if (!m_bRestored && !m_bNewCalendar && !m_bOk && m_bApplied) {
        m_bRestored = true;
        ApplyNow(true);
    }
}
