/*
 * Lets the user type the text of a text part, or pick the year or month and the format of the
 * other two part kinds. Whatever the kind, the result passes through SetText, which keeps the full
 * text in m_strText and a cut copy for the preview. A user change runs from a control's signal
 * through ReadControls and, for years and months, BuildText and WriteControls, and ends by
 * invalidating the preview pane. WriteControls holds m_bWriting true while it fills the controls,
 * so that the handlers ignore the signals this causes. The handlers also do nothing until the page
 * is initialised.
 */
#include "ui/FontInputPage.h"

#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "platform/cp932/Cp932.h"
#include "ui/DialogOpeners.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontSheet.h"
#include "ui/SpinButtonCtrl.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>

#include <algorithm>
#include <vector>

namespace {

constexpr int kTextEdit = 1000;
// The twelve month buttons take consecutive ids from here, 1765 to 1776.
constexpr int kFirstMonth = 1765;

// The longest start of text, at most limit bytes, that does not split a double-byte character.
std::string CutOnCharacter(const std::string& text, std::size_t limit)
{
    // Holds the last character boundary within the limit. With a limit of 2048, a double-byte
    // character starting at offset 2047 ends at 2049, so the result stops at 2047 bytes.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = platform::NextChar(text, end);
        if (next > limit)
            break;
        end = next;
    }
    return text.substr(0, end);
}

} // namespace

std::function<QDate()> CFontInputPage::s_today = [] { return QDate::currentDate(); };

// Creates the controls of all three part kinds at once; SetupKind later shows the ones the kind
// needs. The signals are connected last, so nothing done while building reaches a handler.
CFontInputPage::CFontInputPage(QWidget* parent) : CPropertyPage(QStringLiteral(" 文字 "), parent)
{
    auto* row = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    row->addLayout(grid, 1);
    m_textLabel = new QLabel(QStringLiteral("文字"), this);
    SetControlId(m_textLabel, 1276);
    grid->addWidget(m_textLabel, 0, 0);
    m_edit = new QPlainTextEdit(this);
    SetControlId(m_edit, kTextEdit);
    // Focus events go to the edit itself, while its text is painted on the viewport, so
    // eventFilter has to watch both.
    m_edit->installEventFilter(this);
    m_edit->viewport()->installEventFilter(this);
    grid->addWidget(m_edit, 1, 0, 1, 3);
    m_unit = new QLabel(this);
    SetControlId(m_unit, 1699);
    grid->addWidget(m_unit, 2, 0);
    m_year = new QLineEdit(this);
    SetControlId(m_year, 1536);
    grid->addWidget(m_year, 2, 1);
    m_spin = new CSpinButtonCtrl(this);
    SetControlId(m_spin, 1005);
    m_spin->SetBuddy(m_year, true);
    grid->addWidget(m_spin, 2, 2);
    m_monthBox = new QWidget(this);
    auto* monthGrid = new QGridLayout(m_monthBox);
    m_months = new QButtonGroup(this);
    const char* digits[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "１０", "１１", "１２"};
    for (int i = 0; i < 12; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(digits[i]) + QStringLiteral("月"), m_monthBox);
        SetControlId(radio, kFirstMonth + i);
        // The button id is the month less one: OnMonth adds 1 and WriteControls takes 1 away.
        m_months->addButton(radio, i);
        monthGrid->addWidget(radio, i / 4, i % 4);
    }
    grid->addWidget(m_monthBox, 3, 0, 1, 3);
    m_formatLabel = new QLabel(QStringLiteral("書式"), this);
    SetControlId(m_formatLabel, 1700);
    grid->addWidget(m_formatLabel, 4, 0);
    m_formats = new QListWidget(this);
    SetControlId(m_formats, 1701);
    grid->addWidget(m_formats, 5, 0, 1, 3);
    m_pane = new CFontPreviewPane(this);
    row->addWidget(m_pane, 1);

    connect(m_edit, &QPlainTextEdit::textChanged, this, &CFontInputPage::OnTextChanged);
    connect(m_year, &QLineEdit::textChanged, this, &CFontInputPage::OnYearChanged);
    connect(m_months, &QButtonGroup::idClicked, this, &CFontInputPage::OnMonth);
    connect(m_formats, &QListWidget::currentRowChanged, this, &CFontInputPage::OnFormat);
}

std::string CFontInputPage::ToStored(const QString& shown)
{
    // Existing CR LF pairs are first reduced to LF. Without that step the second replacement would
    // turn CR LF into CR CR LF.
    QString text = shown;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return platform::FromUnicode(text);
}

QString CFontInputPage::ToShown(const std::string& stored)
{
    QString text = platform::ToUnicode(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Only the preview copy is cut. The full text stays in m_strText so that Validate can still see
// that it is too long.
void CFontInputPage::SetText(const std::string& text)
{
    m_strText = text;
    m_strStored = CutOnCharacter(text, CFontSheet::kMaxTextBytes);
}

bool CFontInputPage::OnInitDialog()
{
    QFont listFont(QStringLiteral("ＭＳ ゴシック"));
    listFont.setPixelSize(16);
    m_formats->setFont(listFont);
    SetText(m_strText);
    // SetupKind comes before BuildText because it replaces a number of -1 with today's, and before
    // WriteControls because a format row can be selected only once the list is filled.
    SetupKind();
    BuildText();
    m_pane->SyncFromSheet();
    WriteControls();
    m_bCaret = 1;
    return true;
}

void CFontInputPage::SetupKind()
{
    const bool text = m_nPartKind == 0;
    const bool year = m_nPartKind == 1;
    const bool month = m_nPartKind == 2;
    const QDate today = s_today();
    // Only -1 is replaced, so a number that was already set survives. An invalid date gives 0, and
    // for a month WriteControls then checks no button.
    if (year && m_nNumber == -1)
        m_nNumber = today.isValid() ? today.year() : 0;
    if (month && m_nNumber == -1)
        m_nNumber = today.isValid() ? today.month() : 0;
    m_textLabel->setVisible(text);
    m_edit->setVisible(text);
    m_unit->setVisible(!text);
    m_year->setVisible(year);
    m_spin->setVisible(year);
    m_monthBox->setVisible(month);
    m_formatLabel->setVisible(!text);
    m_formats->setVisible(!text);
    if (text)
        return;
    m_unit->setText(year ? QStringLiteral("年") : QStringLiteral("月"));
    std::vector<std::string> formats;
    if (year) {
        m_spin->SetRange(kFirstYear, kLastYear);
        m_spin->SetPos(m_nNumber);
        CPondrelYearParts::FillFormatList(formats, m_nNumber);
    } else {
        CPondrelMonthParts::FillFormatList(formats);
    }
    // Clearing and refilling the list can change its current row; the blocker keeps that from
    // reaching OnFormat.
    const QSignalBlocker blocker(m_formats);
    m_formats->clear();
    for (const std::string& format : formats)
        m_formats->addItem(platform::ToUnicode(format));
}

// Text parts are left alone here, since their text comes from the edit and not from a format.
void CFontInputPage::BuildText()
{
    if (m_nPartKind == 1)
        SetText(CPondrelYearParts::FormatYear(m_nFormat, m_nNumber));
    else if (m_nPartKind == 2)
        SetText(CPondrelMonthParts::FormatMonth(m_nFormat, m_nNumber));
}

void CFontInputPage::WriteControls()
{
    m_bWriting = true;
    // The edit is rewritten only when its text differs, because setPlainText resets the caret and
    // the undo history.
    if (m_nPartKind == 0 && ToStored(m_edit->toPlainText()) != m_strText)
        m_edit->setPlainText(ToShown(m_strText));
    // Equal text is left alone so that the caret stays put while typing. An entry such as "02010"
    // reads as 2010 and is rewritten without the zero.
    if (m_nPartKind == 1 && m_year->text() != QString::number(m_nNumber))
        m_year->setText(QString::number(m_nNumber));
    // Numbers outside 1 to 12 have no button, and button() would return null for them.
    if (m_nPartKind == 2 && m_nNumber >= 1 && m_nNumber <= 12)
        m_months->button(m_nNumber - 1)->setChecked(true);
    if (m_nPartKind != 0)
        m_formats->setCurrentRow(m_nFormat);
    m_bWriting = false;
}

// Takes in the text or the format row; with no row selected the old format stays. The number is
// not read here: OnYearChanged and OnMonth set it.
void CFontInputPage::ReadControls()
{
    if (m_nPartKind == 0)
        SetText(ToStored(m_edit->toPlainText()));
    if (m_nPartKind != 0 && m_formats->currentRow() >= 0)
        m_nFormat = m_formats->currentRow();
}

bool CFontInputPage::Validate(bool allowEmpty)
{
    ReadControls();
    if (m_strText.empty() && !allowEmpty) {
        DialogOpeners::ShowMessage(this, QStringLiteral("文字がありません。"));
        m_edit->setFocus();
        return false;
    }
    // The limit counts stored CP932 bytes, not characters: a double-byte character takes two, and
    // so does a line break.
    if (m_strText.size() > static_cast<std::size_t>(CFontSheet::kMaxTextBytes)) {
        DialogOpeners::ShowMessage(
            this, QStringLiteral("文字数は 1 ～ %1 の間で入力してください。").arg(CFontSheet::kMaxTextBytes));
        m_edit->setFocus();
        return false;
    }
    return true;
}

bool CFontInputPage::OnSetActive()
{
    m_pane->SyncFromSheet();
    WriteControls();
    return CPropertyPage::OnSetActive();
}

// Takes over the controls' state before the page is left. The checks in Validate are separate and
// do not run here.
bool CFontInputPage::OnKillActive()
{
    ReadControls();
    return CPropertyPage::OnKillActive();
}

void CFontInputPage::OnTextChanged()
{
    if (m_bWriting || !IsInitialised())
        return;
    ReadControls();
    m_pane->Invalidate();
}

void CFontInputPage::OnYearChanged()
{
    if (m_bWriting || !IsInitialised() || m_nPartKind != 1)
        return;
    bool ok = false;
    const int year = m_year->text().toInt(&ok);
    // A half-typed year such as "20" is ignored, so the last valid year and its preview stay until
    // the entry is in range.
    if (!ok || year < kFirstYear || year > kLastYear)
        return;
    ReadControls();
    m_nNumber = year;
    RefreshYearSamples();
    BuildText();
    WriteControls();
    m_pane->Invalidate();
}

// Changes the rows in place instead of refilling the list, so the selected format stays selected.
// The smaller of the two counts keeps the loop inside both lists.
void CFontInputPage::RefreshYearSamples()
{
    std::vector<std::string> formats;
    CPondrelYearParts::FillFormatList(formats, m_nNumber);
    const int count = std::min(m_formats->count(), static_cast<int>(formats.size()));
    for (int row = 0; row < count; ++row)
        m_formats->item(row)->setText(platform::ToUnicode(formats[static_cast<std::size_t>(row)]));
}

void CFontInputPage::OnMonth(int month)
{
    if (m_bWriting || !IsInitialised() || m_nPartKind != 2)
        return;
    ReadControls();
    m_nNumber = month + 1;
    BuildText();
    WriteControls();
    m_pane->Invalidate();
}

void CFontInputPage::OnFormat()
{
    if (m_bWriting || !IsInitialised() || m_nPartKind == 0)
        return;
    ReadControls();
    BuildText();
    WriteControls();
    m_pane->Invalidate();
}

void CFontInputPage::PutCaretAtEnd()
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

// While m_bCaret is set, focus and paint events move the caret to the end. The first paint clears
// the flag, and from then on the user's own caret position stands.
bool CFontInputPage::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_edit || watched == m_edit->viewport()) && m_bCaret &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::Paint)) {
        PutCaretAtEnd();
        if (event->type() == QEvent::Paint)
            m_bCaret = 0;
    }
    return CPropertyPage::eventFilter(watched, event);
}
