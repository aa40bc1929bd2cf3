/*
 * Edits the font block and the text frame on the page's own m_style and m_frame. User changes go
 * through Store, which reads most controls back into these records, and then the preview pane is
 * invalidated; the width mode and its percentage bypass Store and are written by their own
 * handlers. WriteControls goes the other way, and m_bWriting is set around such writes so that the
 * signals they raise are not taken for user input. OnInitDialog must list the faces and load the
 * enabled ones before it fills the face box. Activation takes the values from the sheet again, and
 * leaving the page checks the size before storing.
 */
#include "ui/FontStylePage.h"

#include "document/AppServices.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"
#include "text/EnabledFontFile.h"
#include "ui/DialogOpeners.h"
#include "ui/FontComboBox.h"
#include "ui/FontHenkeiPage.h"
#include "ui/FontPreviewPane.h"
#include "ui/FontSheet.h"
#include "ui/FontSizeCombo.h"
#include "ui/IconButton.h"
#include "ui/SpinButtonCtrl.h"
#include "ui/TextSheetIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFace = 1005;
constexpr int kKind = 1859;
constexpr int kSize = 1089;
constexpr int kAutoSize = 1015;
constexpr int kBold = 1066;
constexpr int kItalic = 1067;
constexpr int kUnderline = 1083;
// The four alignment buttons use consecutive ids from here, so button i has id 1610 + i and stands
// for alignment value i.
constexpr int kFirstAlign = 1610;
constexpr int kHorizontal = 1011;
constexpr int kVertical = 1010;
// Indexed by glyphShape, so the order must match its values: 0 normal, 1 condensed, 2 flattened.
constexpr int kWidthModes[3] = {1644, 1645, 1646};
constexpr int kPercentSlider = 1275;
constexpr int kPercentEdit = 1483;
constexpr int kCharSlider = 1476;
constexpr int kCharEdit = 1477;
constexpr int kLineSlider = 1478;
constexpr int kLineEdit = 1479;
constexpr int kFullWidth = 1480;
constexpr int kKeepMinus = 1481;
constexpr int kKanji = 1482;
// Sizes are kept in tenths, so this range becomes 10 to 9990, which fits the WORD of the style.
constexpr double kMinSize = 1.0;
constexpr double kMaxSize = 999.0;
constexpr const char* kConfig = "Config";

// The faces of the system, or of the page's source.
bool Enumerate(CFontComboBox* combo)
{
    return CFontStylePage::s_pFontSource ? combo->EnumFonts(*CFontStylePage::s_pFontSource)
                                         : combo->EnumFonts();
}

// Maps the stored font kind to the filter of the face box; 2 and unknown values both give all
// faces.
int KindFilter(int fontType)
{
    switch (fontType) {
    case 0:
        return CFontComboBox::kJapaneseFaces;
    case 1:
        return CFontComboBox::kWesternFaces;
    default:
        return CFontComboBox::kAllFaces;
    }
}

// Accepts surrounding spaces and fractions, and is true only for a number from 1 to 999. The
// output is written even on failure, so callers use it only after true.
bool ReadSize(const QString& text, double* size)
{
    bool ok = false;
    *size = text.trimmed().toDouble(&ok);
    return ok && *size >= kMinSize && *size <= kMaxSize;
}

} // namespace

const platform::FontSource* CFontStylePage::s_pFontSource = nullptr;

CFontStylePage::CFontStylePage(QWidget* parent) : CPropertyPage(QStringLiteral(" 文字設定 "), parent)
{
    BuildControls();
}

// The list is filled during initialisation. A page that was never initialised must not write its
// empty list over the file.
CFontStylePage::~CFontStylePage()
{
    // Faces gone from the system leave the file.
    if (IsInitialised())
        SaveEnabledFonts(m_enabledFonts);
}

void CFontStylePage::BuildControls()
{
    auto* row = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    row->addLayout(grid, 1);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    // Uses clicked, which setChecked does not emit, so WriteControls can set the boxes without
    // storing. Automatic size is stored without a repaint; the other boxes also refresh the
    // preview.
    auto check = [this](int id, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        SetControlId(box, id);
        connect(box, &QCheckBox::clicked, this, [this, id] {
            if (id == kFullWidth)
                Check(kKeepMinus)->setEnabled(Check(kFullWidth)->isChecked());
            if (id == kAutoSize)
                Store();
            else
                StoreAndRepaint();
        });
        return box;
    };
    grid->addWidget(label("フォント"), 0, 0);
    m_face = new CFontComboBox(this);
    SetControlId(m_face, kFace);
    // The filter lets the page rebuild the face list on a mouse press, before the box itself
    // handles the press.
    m_face->installEventFilter(this);
    grid->addWidget(m_face, 0, 1, 1, 3);
    m_kind = new QComboBox(this);
    SetControlId(m_kind, kKind);
    m_kind->addItems(
        {QStringLiteral("和文フォントのみ"), QStringLiteral("欧文フォントのみ"), QStringLiteral("全て")});
    grid->addWidget(m_kind, 0, 4);
    grid->addWidget(label("サイズ"), 1, 0);
    m_size = new QComboBox(this);
    m_size->setEditable(true);
    SetControlId(m_size, kSize);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(check(kAutoSize, "自動サイズ調整"), 1, 2, 1, 2);
    grid->addWidget(check(kBold, "太字"), 2, 0);
    grid->addWidget(check(kItalic, "斜体"), 2, 1);
    grid->addWidget(check(kUnderline, "下線"), 2, 2);
    const char* alignNames[4] = {"左寄せ", "中央合わせ", "右寄せ", "均等分割"};
    for (int i = 0; i < 4; ++i) {
        m_align[i] = new CIconButton(this);
        SetControlId(m_align[i], kFirstAlign + i);
        m_align[i]->SetIcon(AlignmentIcon(i), true);
        m_align[i]->setToolTip(QString::fromUtf8(alignNames[i]));
        m_align[i]->setFixedSize(32, 32);
        grid->addWidget(m_align[i], 3, i);
        connect(m_align[i], &QPushButton::clicked, this, [this, i] { SetAlignment(i); });
    }
    auto radio = [this](int id, const char* text) {
        auto* button = new QRadioButton(QString::fromUtf8(text), this);
        SetControlId(button, id);
        return button;
    };
    // Qt makes radio buttons with the same parent exclusive. Direction and width mode therefore
    // each get their own parent widget; on the page itself, choosing a width would clear the
    // direction.
    auto* direction = new QWidget(this);
    auto* directionRow = new QHBoxLayout(direction);
    QRadioButton* horizontal = radio(kHorizontal, "横書き");
    QRadioButton* vertical = radio(kVertical, "縦書き");
    horizontal->setParent(direction);
    vertical->setParent(direction);
    directionRow->addWidget(horizontal);
    directionRow->addWidget(vertical);
    grid->addWidget(direction, 4, 0, 1, 3);
    for (QRadioButton* button : {horizontal, vertical})
        connect(button, &QRadioButton::clicked, this, &CFontStylePage::StoreAndRepaint);
    auto* widths = new QWidget(this);
    auto* widthRow = new QHBoxLayout(widths);
    const char* widthNames[3] = {"標準", "長体", "平体"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* button = radio(kWidthModes[i], widthNames[i]);
        button->setParent(widths);
        widthRow->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, i] { OnWidthMode(i); });
    }
    grid->addWidget(widths, 5, 0, 1, 3);
    struct Number
    {
        int slider, edit, spin, lo, hi;
        const char* text;
    };
    // The row order fixes the meaning of m_spins: 0 percentage, 1 character spacing, 2 line
    // spacing. WriteControls relies on these indexes.
    const Number numbers[3] = {{kPercentSlider, kPercentEdit, 1486, 10, 100, "%"},
                               {kCharSlider, kCharEdit, 1484, -50, 50, "文字間隔"},
                               {kLineSlider, kLineEdit, 1485, -50, 50, "行間隔"}};
    for (int i = 0; i < 3; ++i) {
        const Number& n = numbers[i];
        grid->addWidget(label(n.text), 6 + i, 0);
        auto* slider = new QSlider(Qt::Horizontal, this);
        SetControlId(slider, n.slider);
        // The range is set before valueChanged is connected. Raising the percentage slider from
        // its initial 0 to the minimum of 10 therefore does not reach OnSlider.
        slider->setRange(n.lo, n.hi);
        slider->setTickInterval(10);
        grid->addWidget(slider, 6 + i, 1, 1, 2);
        auto* edit = new QLineEdit(this);
        SetControlId(edit, n.edit);
        grid->addWidget(edit, 6 + i, 3);
        m_spins[i] = new CSpinButtonCtrl(this);
        SetControlId(m_spins[i], n.spin);
        m_spins[i]->SetRange(n.lo, n.hi);
        m_spins[i]->SetBuddy(edit, true);
        grid->addWidget(m_spins[i], 6 + i, 4);
        const bool percent = i == 0;
        connect(slider, &QSlider::valueChanged, this,
                [this, slider, edit, percent] { OnSlider(slider, edit, percent); });
        if (percent)
            connect(edit, &QLineEdit::textChanged, this, &CFontStylePage::OnPercentText);
        else
            connect(edit, &QLineEdit::textChanged, this,
                    [this, edit, slider] { OnSpacingText(edit, slider); });
    }
    grid->addWidget(check(kFullWidth, "半角を全角に変換する"), 9, 0, 1, 4);
    grid->addWidget(check(kKeepMinus, "マイナス記号は全角に変換しない"), 10, 0, 1, 4);
    grid->addWidget(check(kKanji, "全角数字を漢数字に変換する"), 11, 0, 1, 4);
    m_pane = new CFontPreviewPane(this);
    row->addWidget(m_pane, 1);

    // The signal activated comes only from a user's choice, so refilling the box or calling
    // setCurrentIndex does not store a face.
    connect(m_face, &QComboBox::activated, this, &CFontStylePage::OnFaceChosen);
    connect(m_kind, &QComboBox::activated, this, &CFontStylePage::OnFontType);
    // Unlike activated, currentTextChanged also fires when the code sets the text, hence the check
    // of m_bWriting.
    connect(m_size, &QComboBox::currentTextChanged, this, [this] {
        if (!m_bWriting)
            StoreAndRepaint();
    });
}

CFontSheet* CFontStylePage::Sheet() const
{
    return dynamic_cast<CFontSheet*>(GetSheet());
}

QCheckBox* CFontStylePage::Check(int id) const
{
    return Item<QCheckBox>(id);
}

QRadioButton* CFontStylePage::Radio(int id) const
{
    return Item<QRadioButton>(id);
}

QLineEdit* CFontStylePage::Edit(int id) const
{
    return Item<QLineEdit>(id);
}

QSlider* CFontStylePage::Slider(int id) const
{
    return Item<QSlider>(id);
}

// The length is bounded by the field, so a name that fills it without a terminating zero is still
// read within its limits.
std::string CFontStylePage::CurrentFace() const
{
    return std::string(m_style.faceName, strnlen(m_style.faceName, kTextFaceNameSize));
}

// True only when the file was read; a missing and a damaged file both give false, and
// InitEnabledFonts tells them apart itself.
bool CFontStylePage::LoadEnabledFonts(std::vector<std::string>& list)
{
    const std::string path = EnabledFontFile::PathIn(GetAppServices().GetWorkFolder());
    return EnabledFontFile::Load(path, m_face->GetFaces(), list) == EnabledFontFile::Result::Loaded;
}

bool CFontStylePage::SaveEnabledFonts(const std::vector<std::string>& list)
{
    return EnabledFontFile::Save(EnabledFontFile::PathIn(GetAppServices().GetWorkFolder()), list);
}

// Needs the faces already enumerated, because the file is matched against them. Whatever the
// outcome, m_enabledFonts is set before FillFaceCombo uses it as a filter.
void CFontStylePage::InitEnabledFonts()
{
    platform::Profile& profile = platform::AppProfile();
    const std::string path = EnabledFontFile::PathIn(GetAppServices().GetWorkFolder());
    const CFontList& installed = m_face->GetFaces();
    auto useAll = [&] {
        m_enabledFonts = EnabledFontFile::AllFaces(installed);
        SaveEnabledFonts(m_enabledFonts);
    };
    // Without the "Working" mark in the profile an existing file is not read: all installed faces
    // are enabled and written out, and the mark makes later runs load the file.
    if (profile.GetProfileInt(kConfig, "Working", 0) == 0) {
        profile.WriteProfileInt(kConfig, "Working", 1);
        useAll();
        return;
    }
    switch (EnabledFontFile::Load(path, installed, m_enabledFonts)) {
    case EnabledFontFile::Result::Loaded:
        return;
    case EnabledFontFile::Result::Missing:
        useAll();
        return;
    case EnabledFontFile::Result::Damaged:
        // The kind is reset along with the list, so that neither filter hides a face after the
        // message. The profile is updated too, or the old kind would return next time.
        m_nFontType = 2;
        profile.WriteProfileInt(kConfig, "FontType", 2);
        DialogOpeners::ShowMessage(this, QStringLiteral("フォント名ファイルの読み込みに失敗しました。"
                                                        "全てのフォントを使用するようにして、続行します。"));
        useAll();
        return;
    }
}

// Indexes change with the filters, so the selection is found again by name. The name comes from
// m_style, which a refill leaves untouched.
void CFontStylePage::FillFaceCombo()
{
    const std::string face = CurrentFace();
    m_face->FillFonts(std::nullopt, KindFilter(m_nFontType), &m_enabledFonts);
    m_face->setCurrentIndex(m_face->FindFace(face));
}

bool CFontStylePage::OnInitDialog()
{
    m_face->SetDroppedWidth(260);
    m_face->SetItemHeight(24);
    // Must come first: both the enabled list and the face box are built from the faces found here.
    Enumerate(m_face);
    platform::Profile& profile = platform::AppProfile();
    m_nFontType = profile.GetProfileInt(kConfig, "FontType", 2);
    // A stored kind that is none of the three reads as all faces; the profile keeps it.
    if (m_nFontType < 0 || m_nFontType > 2)
        m_nFontType = 2;
    InitEnabledFonts();
    FillFaceCombo();
    // Clearing and filling an editable box changes its text; without the flag the first table
    // entry could be taken for a chosen size.
    m_bWriting = true;
    FillFontSizeCombo(m_size);
    m_bWriting = false;
    // Alignment values outside 1 to 3 show as left. The frame is read only here; afterwards
    // m_nAlign holds the choice and Store copies it back.
    m_nAlign = m_frame.alignment >= 1 && m_frame.alignment <= 3 ? m_frame.alignment : 0;
    m_pane->SyncFromSheet();
    WriteControls();
    return true;
}

// An unknown glyph shape is shown as normal, while m_style keeps its value until a mode is
// clicked.
int CFontStylePage::ShownWidthMode() const
{
    return m_style.glyphShape >= 0 && m_style.glyphShape <= 2 ? m_style.glyphShape : 0;
}

// Shows both records in the controls. The flag covers the whole pass, since a signal halfway
// through would make Store read controls that still hold old values and overwrite the records.
void CFontStylePage::WriteControls()
{
    m_bWriting = true;
    m_kind->setCurrentIndex(m_nFontType);
    const int size = m_style.size;
    // The stored size is in tenths: 120 shows as "12" and 105 as "10.5".
    m_size->setCurrentText(size % 10 == 0 ? QString::number(size / 10)
                                          : QString::asprintf("%-.1f", size / 10.0));
    Check(kBold)->setChecked(m_style.decoration & 1);
    Check(kItalic)->setChecked(m_style.decoration & 2);
    Check(kUnderline)->setChecked(m_style.decoration & 4);
    // Direction 1 is horizontal, and every other value shows as vertical, which Store then writes
    // as 0.
    Radio(m_frame.direction == 1 ? kHorizontal : kVertical)->setChecked(true);
    const int mode = ShownWidthMode();
    Radio(kWidthModes[mode])->setChecked(true);
    // The two modes have separate ratios; normal mode shows the condensed one, greyed out.
    // Clamping affects only the display, so a stored 0 shows as 10 but stays 0 in the record.
    const int percent = std::clamp<int>(mode == 2 ? m_style.flattenedRatio : m_style.condensedRatio, 10, 100);
    Edit(kPercentEdit)->setText(QString::number(percent));
    Slider(kPercentSlider)->setValue(percent);
    m_spins[0]->SetPos(percent);
    Edit(kCharEdit)->setText(QString::number(m_frame.charSpacing));
    Slider(kCharSlider)->setValue(m_frame.charSpacing);
    m_spins[1]->SetPos(m_frame.charSpacing);
    Edit(kLineEdit)->setText(QString::number(m_frame.lineSpacing));
    Slider(kLineSlider)->setValue(m_frame.lineSpacing);
    m_spins[2]->SetPos(m_frame.lineSpacing);
    Check(kAutoSize)->setChecked(m_frame.autoSize != 0);
    Check(kFullWidth)->setChecked(m_frame.toFullWidth != 0);
    Check(kKeepMinus)->setChecked(m_frame.toFullWidth != 0 && m_frame.keepMinus != 0);
    Check(kKanji)->setChecked(m_frame.kanjiNumerals != 0);
    Check(kKeepMinus)->setEnabled(m_frame.toFullWidth != 0);
    for (int i = 0; i < 4; ++i) {
        m_align[i]->SetChecked(i == m_nAlign, false);
        // Only the chosen button takes the keyboard focus, so the Tab key stops once at the group
        // instead of at four buttons.
        m_align[i]->setFocusPolicy(i == m_nAlign ? Qt::StrongFocus : Qt::NoFocus);
    }
    EnablePercent();
    m_bWriting = false;
}

// Copies the controls into the records, except the glyph shape and its two ratios. Does nothing
// while the controls are being written, because they are then only partly up to date.
void CFontStylePage::Store()
{
    if (m_bWriting)
        return;
    const auto face = m_face->GetItemFaceName(m_face->currentIndex());
    // The stored name stays while it still names the chosen face (under another of its names).
    if (face && m_face->FindFace(CurrentFace()) != m_face->currentIndex()) {
        std::memset(m_style.faceName, 0, sizeof m_style.faceName);
        // At most one byte less than the field is copied over the zeroed bytes, so the name always
        // ends in a zero.
        std::memcpy(m_style.faceName, face->data(), std::min(face->size(), kTextFaceNameSize - 1));
    }
    double size = 0;
    // The small addition keeps a product just under a whole number from losing a tenth when
    // truncated. 10.5 gives 105, and 10.55 also gives 105. An unreadable or out-of-range size
    // leaves the old one.
    if (ReadSize(m_size->currentText(), &size))
        m_style.size = static_cast<WORD>(size * 10 + 1e-9);
    // Changes one decoration bit and keeps the others, including bits this page does not show.
    auto bit = [this](int id, WORD mask) {
        m_style.decoration =
            Check(id)->isChecked() ? (m_style.decoration | mask) : (m_style.decoration & ~mask);
    };
    bit(kBold, 1);
    bit(kItalic, 2);
    bit(kUnderline, 4);
    m_frame.direction = Radio(kVertical)->isChecked() ? 0 : 1;
    m_frame.alignment = m_nAlign;
    // Text that is not a number, such as a lone minus sign, is stored as 0.
    m_frame.charSpacing = static_cast<std::int16_t>(Edit(kCharEdit)->text().toInt());
    m_frame.lineSpacing = static_cast<std::int16_t>(Edit(kLineEdit)->text().toInt());
    m_frame.autoSize = Check(kAutoSize)->isChecked() ? 1 : 0;
    m_frame.toFullWidth = Check(kFullWidth)->isChecked() ? 1 : 0;
    // The minus option counts only together with the full-width conversion. Its box may stay
    // ticked while disabled, so the flag is cleared here.
    m_frame.keepMinus = m_frame.toFullWidth && Check(kKeepMinus)->isChecked() ? 1 : 0;
    m_frame.kanjiNumerals = Check(kKanji)->isChecked() ? 1 : 0;
}

// Signals that arrive before initialisation is complete are dropped, as the controls do not show
// the records yet.
void CFontStylePage::StoreAndRepaint()
{
    if (m_bWriting || !IsInitialised())
        return;
    Store();
    m_pane->Invalidate();
}

// The new index must be in m_nAlign before StoreAndRepaint, because Store takes the alignment from
// there and not from the buttons.
void CFontStylePage::SetAlignment(int index)
{
    if (!isVisible() || index == m_nAlign)
        return;
    m_nAlign = index;
    for (int i = 0; i < 4; ++i) {
        m_align[i]->SetChecked(i == index, false);
        m_align[i]->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::NoFocus);
    }
    StoreAndRepaint();
}

// Switching from condensed at 80 to flattened sets the flattened ratio to 80 as well. Leaving
// normal mode copies nothing, so the chosen mode shows its own stored ratio.
void CFontStylePage::OnWidthMode(int mode)
{
    const int old = m_style.glyphShape;
    // The percentage carries over to the mode chosen.
    if (old == 2)
        m_style.condensedRatio = m_style.flattenedRatio;
    else if (old == 1)
        m_style.flattenedRatio = m_style.condensedRatio;
    m_style.glyphShape = mode;
    Store();
    // Normal mode has no percentage, so the fields keep their last number and are only disabled.
    if (mode != 0) {
        const int percent =
            std::clamp<int>(mode == 2 ? m_style.flattenedRatio : m_style.condensedRatio, 10, 100);
        m_bWriting = true;
        Edit(kPercentEdit)->setText(QString::number(percent));
        Slider(kPercentSlider)->setValue(percent);
        m_spins[0]->SetPos(percent);
        m_bWriting = false;
    }
    EnablePercent();
    m_pane->Invalidate();
}

// Looks at the stored glyph shape and not at the shown mode, so an unknown shape also disables the
// percentage controls.
void CFontStylePage::EnablePercent()
{
    const bool on = m_style.glyphShape == 1 || m_style.glyphShape == 2;
    for (QWidget* w : {static_cast<QWidget*>(Edit(kPercentEdit)),
                       static_cast<QWidget*>(Slider(kPercentSlider)), static_cast<QWidget*>(m_spins[0])})
        w->setEnabled(on);
}

void CFontStylePage::OnPercentText()
{
    if (m_bWriting || !isVisible())
        return;
    bool ok = false;
    const int value = Edit(kPercentEdit)->text().toInt(&ok);
    // Half-typed numbers are ignored rather than corrected: the "5" on the way to "50" leaves the
    // ratio and the slider as they are.
    if (!ok || value < 10 || value > 100)
        return;
    // Moving the slider raises valueChanged, and the flag stops OnSlider from answering this edit.
    m_bWriting = true;
    Slider(kPercentSlider)->setValue(value);
    m_bWriting = false;
    WORD& ratio = m_style.glyphShape == 2 ? m_style.flattenedRatio : m_style.condensedRatio;
    if (ratio == value)
        return;
    ratio = static_cast<WORD>(value);
    m_pane->Invalidate();
}

// Serves both spacing fields. Typed text, and text set by OnSlider, ends up here, and Store then
// reads the value from the edit.
void CFontStylePage::OnSpacingText(QLineEdit* edit, QSlider* slider)
{
    if (m_bWriting || !isVisible())
        return;
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    if (!ok)
        return;
    // With 70 typed, setText(50) runs this method again from inside the call; that inner run moves
    // the slider and stores, so the outer one must return.
    if (value < -50 || value > 50) {
        // The nearer bound replaces the text, and that change applies it.
        edit->setText(QString::number(value < -50 ? -50 : 50));
        return;
    }
    m_bWriting = true;
    slider->setValue(value);
    m_bWriting = false;
    // The edit tells which spacing is meant. An unchanged value, for example "5" retyped as "05",
    // needs no repaint.
    const std::int16_t old = edit == Edit(kCharEdit) ? m_frame.charSpacing : m_frame.lineSpacing;
    if (old == value)
        return;
    StoreAndRepaint();
}

// A spacing slider only sets the text and leaves the storing to OnSpacingText. The percentage is
// also written here directly, since OnPercentText does nothing while the page is hidden.
void CFontStylePage::OnSlider(QSlider* slider, QLineEdit* edit, bool percent)
{
    if (m_bWriting)
        return;
    // Stops the exchange between slider and edit once both hold the same number.
    if (edit->text().toInt() == slider->value())
        return;
    edit->setText(QString::number(slider->value()));
    if (!percent)
        return;
    WORD& ratio = m_style.glyphShape == 2 ? m_style.flattenedRatio : m_style.condensedRatio;
    ratio = static_cast<WORD>(slider->value());
    m_pane->Invalidate();
}

// The current face stays in m_style even if the new kind filters it out of the list. An index
// below 0 means no selection and is not saved.
void CFontStylePage::OnFontType()
{
    const int kind = m_kind->currentIndex();
    if (kind == m_nFontType || kind < 0)
        return;
    m_nFontType = kind;
    FillFaceCombo();
    platform::Profile& profile = platform::AppProfile();
    profile.WriteProfileInt(kConfig, "FontType", kind);
}

// Store runs first so that the repaint uses the new face. The recent list is updated only when the
// current item yields a face name.
void CFontStylePage::OnFaceChosen()
{
    Store();
    if (const auto face = m_face->GetItemFaceName(m_face->currentIndex()))
        GetAppServices().AddRecentFont(*face);
    m_pane->Invalidate();
}

// Enumerates again at every opening, so faces installed while the sheet is open can appear. An
// empty current face is passed as no face at all.
void CFontStylePage::OnFaceListOpened()
{
    Enumerate(m_face);
    const std::string face = CurrentFace();
    m_face->FillFonts(face.empty() ? std::nullopt : std::optional<std::string_view>(face),
                      CFontComboBox::kAllFaces, nullptr);
    // Selecting by code does not emit activated, so opening the list does not by itself store a
    // face.
    m_face->setCurrentIndex(0);
}

// The event is passed on after the refill, so the press still opens the box. Opening it by
// keyboard does not refill the list here.
bool CFontStylePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_face && event->type() == QEvent::MouseButtonPress)
        OnFaceListOpened();
    return CPropertyPage::eventFilter(watched, event);
}

// Mode 2 locks the size, modes 1 to 3 lock the underline, and mode 3 allows only horizontal text.
// A page without a sheet counts as mode 0, which leaves all of these enabled.
void CFontStylePage::EnableByTextMode()
{
    CFontSheet* sheet = Sheet();
    const int mode = sheet ? sheet->GetCurrentTextMode() : 0;
    m_size->setEnabled(mode != 2);
    Check(kUnderline)->setEnabled(mode == 0 || mode > 3);
    const bool direction = mode != 3;
    Radio(kHorizontal)->setEnabled(direction);
    Radio(kVertical)->setEnabled(direction);
    if (mode == 3) {
        // Checking the button by code does not emit clicked, so the frame must be set alongside
        // it.
        Radio(kHorizontal)->setChecked(true);
        m_frame.direction = 1;
    }
    EnablePercent();
}

// The records may have changed while another page was shown, so they are fetched before the
// controls are written. The caret request is raised on each activation when the sheet has one.
bool CFontStylePage::OnSetActive()
{
    m_pane->SyncFromSheet();
    WriteControls();
    if (CFontSheet* sheet = Sheet(); sheet && sheet->m_pCaretRequest)
        *sheet->m_pCaretRequest = 1;
    EnableByTextMode();
    return CPropertyPage::OnSetActive();
}

// Only the size is checked, as Store keeps the old size without notice when the text is invalid.
// For "0.5" or "abc" the user gets the message and the focus returns to the box.
bool CFontStylePage::Validate()
{
    if (!isVisible())
        return true;
    double size = 0;
    if (ReadSize(m_size->currentText(), &size))
        return true;
    DialogOpeners::ShowMessage(
        this, QStringLiteral("フォントサイズは %1 ～ %2 の間で指定してください")
                  .arg(QString::asprintf("%.1f", kMinSize), QString::asprintf("%.1f", kMaxSize)));
    m_size->setFocus();
    return false;
}

// A failed check returns before Store and the base class, so the page is not left with an invalid
// size.
bool CFontStylePage::OnKillActive()
{
    if (!Validate())
        return false;
    Store();
    return CPropertyPage::OnKillActive();
}
