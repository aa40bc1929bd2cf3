/*
 * Lets the user pick a paper from m_papers by group, product and orientation, and remembers the
 * choice in the profile. At the first showing the remembered names, or a paper matching
 * m_chosenForm, decide the group; FillProductList lists that group, and GetSelectedPaper finds the
 * paper again by counting through the same group in the same order. m_nSelected is therefore a
 * position within the group and holds only for the current m_strGroup and m_papers. The papers
 * must be loaded before the dialog is shown, as loading does not refill the list.
 */
#include "print/dialogs/SelectForm.h"

#include "platform/files/UnreadFile.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"
#include "print/dialogs/UserSheetDlg.h"
#include "ui/AppHelp.h"
#include "ui/AppResources.h"
#include "ui/DialogOpeners.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char kSection[] = "Paper";
constexpr int kSaveFailedMessage = 33020;
// "定形", "(定形)": the remembered group is written with 形, unlike the standard group's name.
constexpr char kDefaultGroup[] = "\x92\xE8\x8C`";
constexpr char kDefaultCompany[] = "(\x92\xE8\x8C`)";
constexpr char kDefaultProduct[] = "A4";
// "ユーザーシート" in full-width letters, also never remembered.
constexpr char kUserSheetGroupWide[] = "\x83\x86\x81[\x83U\x81[\x83V\x81[\x83g";

QString Text(const std::string& cp932)
{
    return platform::ToUnicode(cp932);
}

// "%-20s" and two blanks, counted in bytes as the list has always been laid out.
std::string ItemText(const std::string& product)
{
    std::string text = product;
    // The padding works on the CP932 bytes, before the conversion to Unicode, so a double-byte
    // character counts as two. "A4" gets 18 blanks here and 2 more below, 22 bytes in all; a name
    // of 20 bytes or more gets only the last two.
    if (text.size() < 20)
        text.append(20 - text.size(), ' ');
    return text + "  ";
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The kind and orientation choices are push buttons that stay down, one of each pair at a time.
QPushButton* PushLikeRadio(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    // Qt applies this among buttons with the same parent, which is why each pair needs a group box
    // of its own.
    button->setAutoExclusive(true);
    return button;
}

} // namespace

CSelectForm::CSelectForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("用紙の設定"));
    m_chosenForm.Reset();
    beep = [] { QApplication::beep(); };

    auto* kindBox = new QGroupBox(QStringLiteral("用紙の種類"), this);
    m_kind[0] = PushLikeRadio(QStringLiteral("定型"), kindBox);
    m_kind[1] = PushLikeRadio(QStringLiteral("ユーザー"), kindBox);
    auto* kindLayout = new QHBoxLayout(kindBox);
    kindLayout->addWidget(m_kind[0]);
    kindLayout->addWidget(m_kind[1]);

    auto* orientationBox = new QGroupBox(QStringLiteral("用紙の置き方"), this);
    m_orientation[0] = PushLikeRadio(QStringLiteral("縦置き"), orientationBox);
    m_orientation[1] = PushLikeRadio(QStringLiteral("横置き"), orientationBox);
    auto* orientationLayout = new QHBoxLayout(orientationBox);
    orientationLayout->addWidget(m_orientation[0]);
    orientationLayout->addWidget(m_orientation[1]);

    m_list = new QListWidget(this);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setMinimumSize(320, 240);
    m_userSheets = new QPushButton(QStringLiteral("ユーザーシート作成"), this);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("ヘルプ(&H)"), QDialogButtonBox::HelpRole);
    connect(help, &QPushButton::clicked, this, [this] { AppHelp::ShowFor(this); });

    auto* left = new QVBoxLayout;
    left->addWidget(kindBox);
    left->addWidget(orientationBox);
    left->addStretch();
    left->addWidget(m_userSheets);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("型番"), this));
    right->addWidget(m_list);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);

    // clicked, unlike toggled, is not emitted by setChecked, so UpdateData(false) can set the
    // buttons without running these handlers.
    for (QPushButton* button : m_kind)
        connect(button, &QPushButton::clicked, this, &CSelectForm::OnKindClicked);
    for (QPushButton* button : m_orientation)
        connect(button, &QPushButton::clicked, this, &CSelectForm::OnOrientationClicked);
    // Also fires when code moves the current row, so while the list is being refilled m_nSelected
    // is final only after the closing setCurrentRow.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_nSelected = row; });
    connect(m_userSheets, &QPushButton::clicked, this, &CSelectForm::OnUserSheets);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectForm::reject);
}

CSelectForm::~CSelectForm() = default;

const char* CSelectForm::KindGroup(int index)
{
    return index == 1 ? kUserSheetGroup : kStandardGroup;
}

int CSelectForm::KindOfGroup(const std::string& group)
{
    for (int index : {0, 1}) {
        if (group == KindGroup(index))
            return index;
    }
    return -1;
}

bool CSelectForm::LoadPaperDefinitions(const std::string& path, bool clearFirst, PaperLoadProgress* progress)
{
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    return ::LoadPaperDefinitions(path, clearFirst, m_papers, &m_wVersion, progress);
}

bool CSelectForm::SavePaperDefinitions(const std::string& path) const
{
    return ::SavePaperDefinitions(path, m_papers);
}

void CSelectForm::showEvent(QShowEvent* event)
{
    // Qt sends a show event each time the dialog appears; the flag keeps a second showing from
    // replacing the user's choice with the remembered one.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CSelectForm::OnInitDialog()
{
    LoadProfileSelection();
    // The two numberings run in opposite directions: m_nOrientation 1 is button 0, and any other
    // value is button 1. OnOrientationClicked does the reverse.
    m_nOrientationIndex = m_nOrientation == 1 ? 0 : 1;
    UpdateData(false);
}

void CSelectForm::LoadProfileSelection()
{
    const platform::Profile& profile = platform::AppProfile();
    m_strGroup = profile.GetProfileString(kSection, "SelectGroup", kDefaultGroup);
    m_strCompany = profile.GetProfileString(kSection, "SelectCompanyName", kDefaultCompany);
    m_strProduct = profile.GetProfileString(kSection, "SelectProduct", kDefaultProduct);

    const CFormData& start = m_chosenForm;
    // The product name has to be equal, while the company only has to contain the caller's text;
    // an empty company accepts any. The first match in the order of m_papers wins.
    const auto wins = [&start](const CFormData& paper) {
        if (paper.m_strProductName != start.m_strProductName)
            return false;
        return start.m_strCompanyName.empty() || Contains(paper.m_strCompanyName, start.m_strCompanyName);
    };
    const auto winner =
        std::find_if(m_papers.begin(), m_papers.end(),
                     [&wins](const std::unique_ptr<CFormData>& paper) { return wins(*paper); });
    // A match replaces the remembered names, so the dialog opens on the caller's current paper.
    // Without one the remembered names stay.
    if (winner != m_papers.end()) {
        m_strGroup = (*winner)->m_strGroupName;
        m_strCompany = (*winner)->m_strCompanyName;
        m_strProduct = (*winner)->m_strProductName;
    }
    // A group that belongs to neither button leaves m_nPaperKind as it was, while the list still
    // goes by m_strGroup.
    if (const int kind = KindOfGroup(m_strGroup); kind >= 0)
        m_nPaperKind = kind;
    FillProductList();
}

// Rebuilds the list for m_strGroup and selects m_strProduct in it. The product name is kept
// between calls, so after a change of group the same name is selected again if the new group has
// it.
void CSelectForm::FillProductList()
{
    m_list->clear();
    m_strCompany.clear();
    std::vector<const CFormData*> shown;
    if (!m_strGroup.empty()) {
        // Override cursors stack up in Qt, so nothing may return between this call and
        // restoreOverrideCursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStringList items;
        for (const std::unique_ptr<CFormData>& paper : m_papers) {
            if (paper->m_strGroupName != m_strGroup)
                continue;
            items.append(Text(ItemText(paper->m_strProductName)));
            // Filled in step with the items: position i in shown is row i of the list.
            shown.push_back(paper.get());
        }
        m_list->addItems(items);
        if (m_strProduct.empty() && !shown.empty())
            m_strProduct = shown.front()->m_strProductName;
        QApplication::restoreOverrideCursor();
    }
    // The product itself first: a name that merely begins another one must not take its place.
    auto it = std::find_if(shown.begin(), shown.end(), [this](const CFormData* paper) {
        return paper->m_strProductName == m_strProduct;
    });
    if (it == shown.end()) {
        // rfind with position 0 tests whether the padded item begins with the name. Thanks to the
        // padding a name remembered as "A4" plus blanks still finds "A4", and a shortened name
        // takes the first product that starts with it.
        it = std::find_if(shown.begin(), shown.end(), [this](const CFormData* paper) {
            return ItemText(paper->m_strProductName).rfind(m_strProduct, 0) == 0;
        });
    }
    // Without a match the first row is taken; an empty list gets -1, which GetSelectedPaper
    // answers with null.
    m_nSelected = it == shown.end() ? 0 : static_cast<int>(it - shown.begin());
    if (shown.empty())
        m_nSelected = -1;
    m_list->setCurrentRow(m_nSelected);
}

const CFormData* CSelectForm::GetSelectedPaper() const
{
    if (m_strGroup.empty() || m_nSelected < 0)
        return nullptr;
    int index = 0;
    for (const std::unique_ptr<CFormData>& paper : m_papers) {
        if (paper->m_strGroupName != m_strGroup)
            continue;
        // Counts only papers of the group, as the list rows do: with m_nSelected 2, two of them
        // are passed over and the third is returned. If papers are added or removed without a
        // refill, the row would point to a different paper.
        if (index++ == m_nSelected)
            return paper.get();
    }
    return nullptr;
}

void CSelectForm::UpdateData(bool save)
{
    if (save) {
        m_nPaperKind = m_kind[1]->isChecked() ? 1 : 0;
        m_nOrientationIndex = m_orientation[1]->isChecked() ? 1 : 0;
        m_nSelected = m_list->currentRow();
        return;
    }
    // The clamp keeps a value set by a caller from reaching past the two buttons. Checking one
    // releases the other, since the pair is exclusive.
    m_kind[std::clamp(m_nPaperKind, 0, 1)]->setChecked(true);
    m_orientation[std::clamp(m_nOrientationIndex, 0, 1)]->setChecked(true);
    m_list->setCurrentRow(m_nSelected);
}

void CSelectForm::OnKindClicked()
{
    UpdateData(true);
    // The button state must have been read first, as m_nPaperKind picks the group.
    m_strGroup = KindGroup(m_nPaperKind);
    FillProductList();
}

void CSelectForm::OnOrientationClicked()
{
    UpdateData(true);
    m_nOrientation = m_nOrientationIndex == 0 ? 1 : 0;
}

void CSelectForm::OnUserSheets()
{
    CUserSheetDlg dialog(this);
    // The dialog edits m_papers itself, so from here on the rows may no longer match the papers;
    // the list is rebuilt below whether or not anything was saved.
    dialog.m_pPapers = &m_papers;
    dialog.exec();
    // Saving is tried only after a change and with a path set. When it fails, the changes still
    // remain in m_papers and can be chosen.
    if (dialog.m_bModified && !m_strUserSheetPath.empty() && !SaveUserSheets())
        DialogOpeners::ShowMessage(this, LoadResString(kSaveFailedMessage));
    LoadProfileSelection();
    // LoadProfileSelection may have switched to a standard group; the user's sheets are forced
    // back so that the ones just edited are in view.
    m_nPaperKind = 1;
    m_strGroup = kUserSheetGroup;
    FillProductList();
    UpdateData(false);
}

bool CSelectForm::SaveUserSheets()
{
    // An unread file that went away meanwhile has nothing left to keep.
    if (m_bUserSheetFileUnread && !platform::EntryExists(m_strUserSheetPath))
        m_bUserSheetFileUnread = false;
    if (m_bUserSheetFileUnread) {
        // An empty result means the file could not be moved away. The save is then given up, as
        // writing would destroy contents that were never read; the flag stays set, so the next
        // save tries again.
        if (platform::KeepUnreadFileAside(m_strUserSheetPath).empty())
            return false;
        m_bUserSheetFileUnread = false;
    }
    return SavePaperDefinitions(m_strUserSheetPath);
}

void CSelectForm::accept()
{
    UpdateData(true);
    const CFormData* paper = GetSelectedPaper();
    if (!paper) {
        beep();
        return;
    }
    // The paper is copied because the pointer belongs to m_papers; the caller's copy does not
    // depend on that list.
    m_chosenForm.Copy(*paper);
    m_registryForm.Copy(*paper);
    QDialog::accept();
    WriteProfileSelection(m_registryForm);
}

// Leaves m_chosenForm alone, but clicks on the orientation have already changed m_nOrientation, so
// a caller should take that value over only after OK.
void CSelectForm::reject()
{
    UpdateData(true);
    QDialog::reject();
}

void CSelectForm::WriteProfileSelection(const CFormData& paper) const
{
    platform::Profile& profile = platform::AppProfile();
    // A user sheet does not replace the remembered start selection, so the next start goes back to
    // the last paper chosen from another group.
    if (m_strGroup != kUserSheetGroup && m_strGroup != kUserSheetGroupWide) {
        profile.WriteProfileString(kSection, "SelectGroup", paper.m_strGroupName);
        profile.WriteProfileString(kSection, "SelectCompanyName", paper.m_strCompanyName);
        profile.WriteProfileString(kSection, "SelectProduct", paper.m_strProductName);
    }
    // Written for user sheets too: each group has its own pair of keys, made of the group's name
    // with "_01" for the company and "_02" for the product.
    const QString group = Text(paper.m_strGroupName);
    profile.WriteProfileString(kSection, group + QStringLiteral("_01"), paper.m_strCompanyName);
    profile.WriteProfileString(kSection, group + QStringLiteral("_02"), paper.m_strProductName);
}
