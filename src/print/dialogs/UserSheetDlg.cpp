/*
 * Edits the user's own sheets directly in the caller's paper list. Handlers first read the
 * controls into members with UpdateData(true); ApplyKindLimits then presses the sizes into the
 * limits of the sheet kind and writes the members back. m_pPapers has to be set before the first
 * showing, which fills the list. Additions, overwrites and deletions take effect at once and set
 * m_bModified, and closing the dialog does not undo them. List items are tied to papers by name,
 * not by row.
 */
#include "print/dialogs/UserSheetDlg.h"

#include "platform/cp932/Cp932.h"
#include "ui/DialogOpeners.h"
#include "ui/SpinButtonCtrl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Indexed by sheet kind in the order of kKindNames, which is also the order of the combo box, so
// both tables must change together. The roll kinds have equal lower and upper widths: clamping
// thus gives them their fixed width, and KindOf can tell them apart by it.
constexpr std::array<CUserSheetDlg::KindLimits, 5> kLimits = {{
    {55, 420, 90, 294, true},
    {210, 210, 297, 1000, false},
    {100, 100, 148, 1000, false},
    {127, 127, 178, 1000, false},
    {89, 89, 64, 1000, false},
}};

const char* const kKindNames[] = {"フリー", "A4版ロール紙／バナー", "ハガキロール紙", "2L版ロール紙",
                                  "L版ロール紙"};

// atoi, with a number past the int range held at its end.
int WholeNumber(const QString& text)
{
    // Reading stops at the first character that does not fit: "100.5" gives 100, and a field
    // without a number gives 0, which ApplyKindLimits then raises to the lower limit.
    const long value = std::strtol(text.toStdString().c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double Number(const QString& text)
{
    // Keeps fractions, and also accepts words such as "nan" and "inf", which SizeError has to turn
    // away.
    return std::strtod(text.toStdString().c_str(), nullptr);
}

} // namespace

CUserSheetDlg::KindLimits CUserSheetDlg::LimitsOf(int kind)
{
    // Covers the -1 of a combo box without a selection: it is treated as the free kind.
    if (kind < 0 || kind >= static_cast<int>(kLimits.size()))
        return kLimits[0];
    return kLimits[static_cast<std::size_t>(kind)];
}

int CUserSheetDlg::KindOf(const CFormData& sheet)
{
    if (sheet.m_nBanner == 0)
        return 0;
    for (int kind = 1; kind < static_cast<int>(kLimits.size()); ++kind) {
        // A sheet stores only that it is a roll, not which one, so the width decides: 127 gives
        // kind 3. The exact comparison works because the limits are whole numbers; a roll of any
        // other width is shown as kind 0.
        if (sheet.m_dSheetWidth == LimitsOf(kind).widthMin)
            return kind;
    }
    return 0;
}

CUserSheetDlg::CUserSheetDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ユーザーシート"));
    m_name = new QLineEdit(this);
    m_kind = new QComboBox(this);
    for (const char* name : kKindNames)
        m_kind->addItem(QString::fromUtf8(name));
    m_width = new QLineEdit(this);
    m_length = new QLineEdit(this);
    m_widthSpin = new CSpinButtonCtrl(this);
    m_widthSpin->SetBuddy(m_width, true);
    m_lengthSpin = new CSpinButtonCtrl(this);
    m_lengthSpin->SetBuddy(m_length, true);
    m_add = new QPushButton(QStringLiteral("追加 / 変更"), this);
    m_delete = new QPushButton(QStringLiteral("削除"), this);
    m_clear = new QPushButton(QStringLiteral("クリア"), this);
    m_list = new QListWidget(this);
    auto* close = new QPushButton(QStringLiteral("終了"), this);
    close->setDefault(true);

    auto* info = new QGroupBox(QStringLiteral("シート情報"), this);
    auto* grid = new QGridLayout(info);
    grid->addWidget(new QLabel(QStringLiteral("用紙名"), info), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("用紙の種類"), info), 1, 0);
    grid->addWidget(m_kind, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("幅"), info), 2, 0);
    grid->addWidget(m_width, 2, 1);
    grid->addWidget(m_widthSpin, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("mm"), info), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("長さ"), info), 3, 0);
    grid->addWidget(m_length, 3, 1);
    grid->addWidget(m_lengthSpin, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("mm"), info), 3, 3);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_add);
    actions->addWidget(m_delete);
    actions->addWidget(m_clear);
    auto* left = new QVBoxLayout;
    left->addWidget(info);
    left->addLayout(actions);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(m_list, 1);
    right->addWidget(close, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    // activated is emitted for the user's choice only, so setCurrentIndex in UpdateData does not
    // lead back here.
    connect(m_kind, &QComboBox::activated, this, [this] {
        UpdateData(true);
        ApplyKindLimits();
    });
    // This signal also fires when code changes the selection, hence the signal blockers wherever
    // the list is changed from code that must not run OnSelectSheet.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CUserSheetDlg::OnSelectSheet);
    connect(m_add, &QPushButton::clicked, this, &CUserSheetDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CUserSheetDlg::OnDelete);
    connect(m_clear, &QPushButton::clicked, this, &CUserSheetDlg::OnClear);
    // The dialog's result code therefore says nothing about changes; the caller has to look at
    // m_bModified.
    connect(close, &QPushButton::clicked, this, &CUserSheetDlg::reject);
}

void CUserSheetDlg::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

bool CUserSheetDlg::IsUserSheet(const CFormData& paper) const
{
    return paper.m_strGroupName == m_strUserGroup && paper.m_strCompanyName == m_strUserCompany;
}

// Gives the first sheet of that name, or null. The pointer belongs to the paper list and ends with
// the entry.
CFormData* CUserSheetDlg::FindUserSheet(const std::string& name) const
{
    if (!m_pPapers)
        return nullptr;
    for (const std::unique_ptr<CFormData>& paper : *m_pPapers) {
        if (IsUserSheet(*paper) && paper->m_strProductName == name)
            return paper.get();
    }
    return nullptr;
}

void CUserSheetDlg::OnInitDialog()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    if (m_pPapers) {
        for (const std::unique_ptr<CFormData>& paper : *m_pPapers) {
            if (IsUserSheet(*paper))
                m_list->addItem(platform::ToUnicode(paper->m_strProductName));
        }
    }
    ApplyKindLimits();
}

void CUserSheetDlg::UpdateData(bool save)
{
    if (save) {
        // Qt keeps the current row and the selection apart: a row can be current without being
        // selected, and then counts as no choice.
        const QListWidgetItem* selected = m_list->currentRow() >= 0 && m_list->currentItem()->isSelected()
                                              ? m_list->currentItem()
                                              : nullptr;
        m_strSelectedName = selected ? selected->text() : QString();
        m_strName = m_name->text();
        m_nKind = m_kind->currentIndex();
        m_strWidth = m_width->text();
        m_strLength = m_length->text();
        return;
    }
    m_name->setText(m_strName);
    // A kind outside the list empties the combo box instead of showing a wrong entry.
    m_kind->setCurrentIndex(m_nKind >= 0 && m_nKind < m_kind->count() ? m_nKind : -1);
    m_width->setText(m_strWidth);
    m_length->setText(m_strLength);
}

void CUserSheetDlg::ApplyKindLimits()
{
    const KindLimits limits = LimitsOf(m_nKind);
    // Changing to kind 2 with "210" and "297" in the fields gives a width of 100, the only one
    // allowed, and leaves 297, which lies within 148 to 1000.
    const int width = std::clamp(WholeNumber(m_strWidth), limits.widthMin, limits.widthMax);
    const int length = std::clamp(WholeNumber(m_strLength), limits.lengthMin, limits.lengthMax);
    m_width->setEnabled(limits.widthEditable);
    m_widthSpin->setEnabled(limits.widthEditable);
    // The range is set before the position, so that the position is judged by the new limits and
    // not by those of the previous kind.
    m_widthSpin->SetRange(limits.widthMin, limits.widthMax);
    m_widthSpin->SetPos(width);
    m_strWidth = QString::number(width);
    m_lengthSpin->SetRange(limits.lengthMin, limits.lengthMax);
    m_lengthSpin->SetPos(length);
    m_strLength = QString::number(length);
    // Writes the name and the kind as well, so the members must be up to date before
    // ApplyKindLimits is called, or typed text would be lost.
    UpdateData(false);
}

void CUserSheetDlg::OnSelectSheet()
{
    UpdateData(true);
    if (m_strSelectedName.isEmpty()) {
        m_strName.clear();
        m_nKind = 0;
        m_strWidth = QStringLiteral("210");
        m_strLength = QStringLiteral("297");
        ApplyKindLimits();
        return;
    }
    if (const CFormData* sheet = FindUserSheet(platform::FromUnicode(m_strSelectedName))) {
        m_workForm.Copy(*sheet);
        m_strName = m_strSelectedName;
        // No decimals are printed, so a stored 100.6 appears as 101, and the limits may shift it
        // further. The sheet itself keeps its size until OnAdd writes the fields back.
        m_strWidth = QString::asprintf("%.f", sheet->m_dSheetWidth);
        m_strLength = QString::asprintf("%.f", sheet->m_dSheetHeight);
        m_nKind = KindOf(*sheet);
    }
    ApplyKindLimits();
}

// Returns the first error found, width before length, or an empty string when the size fits. The
// limits themselves are allowed: for kind 0 a width of 420 passes and 420.5 does not.
QString CUserSheetDlg::SizeError(const KindLimits& limits, double width, double length)
{
    // A size that is no number at all ("nan") would pass every comparison: it counts as too small.
    if (std::isnan(width) || width < limits.widthMin)
        return QStringLiteral("用紙幅が制限値未満です。");
    if (width > limits.widthMax)
        return QStringLiteral("用紙幅が制限値を超えています。");
    if (std::isnan(length) || length < limits.lengthMin)
        return QStringLiteral("用紙の長さが制限値未満です。");
    if (length > limits.lengthMax)
        return QStringLiteral("用紙の長さが制限値を超えています。");
    return {};
}

void CUserSheetDlg::OnAdd()
{
    UpdateData(true);
    // Only the test trims: the name is stored with any blanks around it.
    if (m_strName.trimmed().isEmpty()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("追加 / 変更するシート名を入力してください。"));
        return;
    }
    const double width = Number(m_strWidth);
    const double length = Number(m_strLength);
    const int roll = m_nKind != 0 ? 1 : 0;
    // The typed size is checked as it stands and not clamped, so a width of 500 for the free kind
    // is refused with a message instead of being shortened unnoticed.
    if (const QString error = SizeError(LimitsOf(m_nKind), width, length); !error.isEmpty()) {
        DialogOpeners::ShowMessage(this, error);
        return;
    }
    const std::string name = platform::FromUnicode(m_strName);
    bool named = false;
    if (m_pPapers) {
        for (const std::unique_ptr<CFormData>& paper : *m_pPapers) {
            if (!IsUserSheet(*paper) || paper->m_strProductName != name)
                continue;
            // Set before the question, so that refusing to overwrite does not add a second sheet
            // of the same name further down.
            named = true;
            if (!DialogOpeners::AskYesNo(
                    this, QStringLiteral("同じシート名があります。\n上書きしてよろしいですか？")))
                continue;
            paper->m_dSheetWidth = width;
            paper->m_dSheetHeight = length;
            paper->m_nBanner = roll;
            m_workForm.Copy(*paper);
            m_bModified = 1;
        }
    }
    if (named || !m_pPapers)
        return;
    // Clears what is left of the sheet last selected or overwritten, so that fields not set below
    // do not carry over into the new one.
    m_workForm.Reset();
    m_workForm.m_strGroupName = m_strUserGroup;
    m_workForm.m_strCompanyName = m_strUserCompany;
    m_workForm.m_strProductName = name;
    m_workForm.m_nUnit = FORMUNIT_MM;
    m_workForm.m_dSheetWidth = width;
    m_workForm.m_dSheetHeight = length;
    m_workForm.m_nBanner = roll;
    // The list gets an object of its own, so later use of m_workForm does not touch the stored
    // sheet.
    auto sheet = std::make_unique<CFormData>();
    sheet->Copy(m_workForm);
    m_pPapers->push_back(std::move(sheet));
    m_list->addItem(m_strName);
    m_bModified = 1;
}

void CUserSheetDlg::OnDelete()
{
    UpdateData(true);
    if (m_strSelectedName.isEmpty()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("削除するシートを選択してください。"));
        return;
    }
    if (!DialogOpeners::AskYesNo(this, QStringLiteral("削除してもよろしいですか？")))
        return;
    const int row = m_list->currentRow();
    if (!m_pPapers || row < 0) {
        DialogOpeners::ShowMessage(this, QStringLiteral("削除できません。"));
        return;
    }
    const CFormData* sheet = FindUserSheet(platform::FromUnicode(m_strSelectedName));
    if (!sheet)
        return;
    m_bModified = 1;
    // Compares addresses, not names, so exactly one entry goes even if several share the name. The
    // sheet pointer must not be used after this.
    std::erase_if(*m_pPapers,
                  [sheet](const std::unique_ptr<CFormData>& paper) { return paper.get() == sheet; });
    {
        // Without the blocker, removing the item would make another row current and run
        // OnSelectSheet in the middle of the deletion.
        const QSignalBlocker blocker(m_list);
        // takeItem hands the item over to the caller, who has to delete it.
        delete m_list->takeItem(row);
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    }
    // The fields still describe the deleted sheet, so they go back to their starting values.
    OnClear();
}

// Resets only the selection and the fields; the paper list and m_bModified are left alone.
void CUserSheetDlg::OnClear()
{
    {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    }
    m_strSelectedName.clear();
    m_strName.clear();
    m_nKind = 0;
    m_strWidth = QStringLiteral("210");
    m_strLength = QStringLiteral("297");
    ApplyKindLimits();
}
