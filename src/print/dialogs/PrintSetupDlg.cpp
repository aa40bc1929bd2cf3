/*
 * Builds and runs the printer setup dialog. The controls are made at construction, but printers
 * and lists are loaded at the first show. The printer kind steers the rest: a standard printer is
 * served from the print system's choices or a fixed PDF list, the other two kinds from the
 * dialog's own m_epson or m_bj, which take a choice in their lists at once. OK opens the state's
 * extension like the dialog's and passes paper and job options to the program's printer;
 * RunPrinterSetup() then calls SetupPrinter() on the state.
 */
#include "print/dialogs/PrintSetupDlg.h"

#include "platform/cp932/Cp932.h"
#include "print/PrinterState.h"
#include "print/dialogs/PrinterPropertiesDlg.h"
#include "ui/DialogIds.h"
#include "ui/PropertyPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The ids are tags set through WithId() and looked up by GetDlgItem(), which returns the first
// match, so each must stay unique within the dialog.
constexpr int kOrientationIconId = 1084;
constexpr int kPaperGroupId = 1073;
constexpr int kOrientationGroupId = 1072;
constexpr int kPrinterGroupId = 1075;
constexpr int kSizeLabelId = 1089;
constexpr int kSourceLabelId = 1090;
// The template leaves these two labels without ids of their own.
constexpr int kCartridgeLabelId = 1666;
constexpr int kMediaLabelId = 1667;
// A paper of the list is the printer's when their sides differ by no more than this (mm).
constexpr double kSizeTolerance = 1.0;

// A sheet in mm, short side first, with its paper code. Sides are compared without turning the
// sheet, so an entry with the long side first would not match an upright choice.
struct NamedSize
{
    int code;
    double width;
    double height;
};
constexpr NamedSize kNamedSizes[] = {
    {platform::DMPAPER_A3, 297, 420},         {platform::DMPAPER_A4, 210, 297},
    {platform::DMPAPER_A5, 148, 210},         {platform::DMPAPER_B4, 257, 364},
    {platform::DMPAPER_B5, 182, 257},         {platform::DMPAPER_JAPANESE_POSTCARD, 100, 148},
    {platform::DMPAPER_LETTER, 215.9, 279.4}, {platform::DMPAPER_LEGAL, 215.9, 355.6},
    {platform::DMPAPER_A2, 420, 594},
};

// What the PDF writer offers in place of a printer's list.
const std::vector<platform::PrinterChoice>& PdfWriterSizes()
{
    // ParseMediaSize() reads the sides from the value; the box shows the label.
    // FillStandardLists() names iso_a4_210x297mm as the default, and without that entry the box
    // would start on the first one, A3.
    static const std::vector<platform::PrinterChoice> sizes{
        {"iso_a3_297x420mm", "A3"},       {"iso_a4_210x297mm", "A4"},
        {"iso_a5_148x210mm", "A5"},       {"jis_b4_257x364mm", "B4 (JIS)"},
        {"jis_b5_182x257mm", "B5 (JIS)"}, {"jpn_hagaki_100x148mm", "はがき"},
        {"na_letter_8.5x11in", "レター"}, {"na_legal_8.5x14in", "リーガル"},
    };
    return sizes;
}

// Both sides must agree: 216 x 279 matches Letter at 215.9 x 279.4, off by 0.1 and 0.4, while A4
// at 210 x 297 fails by 6 and 18.
bool SameSize(double w1, double h1, double w2, double h2)
{
    return std::abs(w1 - w2) <= kSizeTolerance && std::abs(h1 - h2) <= kSizeTolerance;
}

QPixmap OrientationIcon(bool landscape)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(landscape ? QRect(2, 8, 35, 24) : QRect(8, 2, 24, 35));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("A"));
    return pixmap;
}

template <typename T> T* WithId(T* widget, int id)
{
    CPropertyPage::SetControlId(widget, id);
    return widget;
}

// The lists carry CP932 names, the boxes Unicode text; ItemName() turns the shown text back, so
// the extensions get a name in CP932 again.
void FillNames(QComboBox* box, const PaperInfoList& list)
{
    for (const CPaperInfo& item : list)
        box->addItem(platform::ToUnicode(item.name));
}

// Selects the item of a CP932 name; false when the box has none.
bool SelectName(QComboBox* box, const std::string& name)
{
    // An empty name is not searched for, and a miss leaves the box's present item as it is, which
    // lets FillCombos() try a second name.
    const int index = name.empty() ? -1 : box->findText(platform::ToUnicode(name));
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

std::string ItemName(const QComboBox* box)
{
    return platform::FromUnicode(box->currentText());
}

} // namespace

CPrintSetupDlg::CPrintSetupDlg(PrinterState& printerState, platform::PrinterSystem& printers, QWidget* parent)
    : QDialog(parent), m_printerState(printerState), m_printers(printers)
{
    setWindowTitle(QStringLiteral("プリンタの設定"));
    BuildControls();
}

CPrintSetupDlg::~CPrintSetupDlg()
{
    m_epson.Close();
    m_bj.Close();
}

// Searches the children at any depth and gives nullptr when no id matches. The dialog uses most
// controls it fetches by id without a null test, so they must have been made in BuildControls().
QWidget* CPrintSetupDlg::GetDlgItem(int id) const
{
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (CPropertyPage::GetControlId(child) == id)
            return child;
    }
    return nullptr;
}

// Makes and tags the controls first and connects them last, because the buddies and many of the
// connections fetch their controls by id.
void CPrintSetupDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* printerGroup = WithId(new QGroupBox(QStringLiteral("プリンタ"), this), kPrinterGroupId);
    auto* printerGrid = new QGridLayout(printerGroup);
    auto* printerLabel = new QLabel(QStringLiteral("プリンタ名(&N):"), printerGroup);
    printerGrid->addWidget(printerLabel, 0, 0);
    auto* printerBox = WithId(new QComboBox(printerGroup), kPrinterId);
    printerLabel->setBuddy(printerBox);
    printerGrid->addWidget(printerBox, 0, 1);
    auto* properties =
        WithId(new QPushButton(QStringLiteral("プロパティ(&P)..."), printerGroup), kPropertiesId);
    printerGrid->addWidget(properties, 0, 2);
    const std::pair<const char*, int> texts[] = {
        {"状態:", kStatusId}, {"種類:", kTypeId}, {"場所:", kPlaceId}, {"コメント:", kCommentId}};
    int row = 1;
    for (const auto& [title, id] : texts) {
        printerGrid->addWidget(new QLabel(QString::fromUtf8(title), printerGroup), row, 0);
        printerGrid->addWidget(WithId(new QLabel(printerGroup), id), row, 1, 1, 2);
        ++row;
    }
    layout->addWidget(printerGroup);

    auto* lower = new QHBoxLayout;
    auto* paperGroup = WithId(new QGroupBox(QStringLiteral("用紙"), this), kPaperGroupId);
    auto* paperGrid = new QGridLayout(paperGroup);
    paperGrid->addWidget(WithId(new QLabel(QStringLiteral("サイズ(&Z):"), paperGroup), kSizeLabelId), 0, 0);
    // Two boxes share this cell, one for the print system's sizes and one for an extension's;
    // ShowControls() leaves one visible. The source row works the same way.
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(WithId(new QComboBox(paperGroup), kSizeId));
    sizes->addWidget(WithId(new QComboBox(paperGroup), kProgramSizeId));
    paperGrid->addLayout(sizes, 0, 1);
    paperGrid->addWidget(WithId(new QLabel(QStringLiteral("給紙方法(&S):"), paperGroup), kSourceLabelId), 1,
                         0);
    auto* sources = new QHBoxLayout;
    sources->addWidget(WithId(new QComboBox(paperGroup), kSourceId));
    sources->addWidget(WithId(new QComboBox(paperGroup), kProgramSourceId));
    paperGrid->addLayout(sources, 1, 1);
    lower->addWidget(paperGroup, 1);

    auto* orientationGroup = WithId(new QGroupBox(QStringLiteral("印刷の向き"), this), kOrientationGroupId);
    auto* orientationGrid = new QGridLayout(orientationGroup);
    auto* icon = WithId(new QLabel(orientationGroup), kOrientationIconId);
    orientationGrid->addWidget(icon, 0, 0, 2, 1);
    auto* portrait = WithId(new QRadioButton(QStringLiteral("縦(&O)"), orientationGroup), kPortraitId);
    auto* landscape = WithId(new QRadioButton(QStringLiteral("横(&A)"), orientationGroup), kLandscapeId);
    orientationGrid->addWidget(portrait, 0, 1);
    orientationGrid->addWidget(landscape, 1, 1);
    lower->addWidget(orientationGroup);
    layout->addLayout(lower);

    auto* settings = WithId(new QGroupBox(QStringLiteral("印刷設定"), this), kSettingsGroupId);
    auto* settingsGrid = new QGridLayout(settings);
    settingsGrid->addWidget(
        WithId(new QLabel(QStringLiteral("カートリッジ(&K):"), settings), kCartridgeLabelId), 0, 0);
    settingsGrid->addWidget(WithId(new QComboBox(settings), kCartridgeId), 0, 1);
    settingsGrid->addWidget(WithId(new QLabel(QStringLiteral("用紙種類(&M):"), settings), kMediaLabelId), 1,
                            0);
    settingsGrid->addWidget(WithId(new QComboBox(settings), kMediaId), 1, 1);
    settingsGrid->addWidget(WithId(new QLabel(QStringLiteral("印刷品質(&Q):"), settings), kQualityLabelId), 2,
                            0);
    settingsGrid->addWidget(WithId(new QComboBox(settings), kQualityId), 2, 1);
    layout->addWidget(settings);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = WithId(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), IDOK);
    ok->setDefault(true);
    WithId(buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole), IDCANCEL);
    WithId(buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole), kHelpId)->hide();
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintSetupDlg::reject);
    layout->addWidget(buttons);

    // The labels' access keys lead to their lists.
    const std::pair<int, int> buddies[] = {{kSizeLabelId, kSizeId},
                                           {kSourceLabelId, kSourceId},
                                           {kCartridgeLabelId, kCartridgeId},
                                           {kMediaLabelId, kMediaId},
                                           {kQualityLabelId, kQualityId}};
    for (const auto& [label, box] : buddies)
        Item<QLabel>(label)->setBuddy(GetDlgItem(box));
    // currentIndexChanged also fires when code fills the box, so the flag keeps the changes made
    // in InitExtension() from being taken for a choice by the user.
    connect(printerBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_bInitialised)
            OnPrinterChanged();
    });
    connect(properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    for (QRadioButton* radio : {portrait, landscape}) {
        // A change of orientation toggles both buttons; the one going off is ignored. The icon is
        // set before the flag is tested, so it is also right after the first selection in
        // InitExtension().
        connect(radio, &QRadioButton::toggled, this, [this, radio, icon](bool on) {
            if (!on)
                return;
            const int id = CPropertyPage::GetControlId(radio);
            icon->setPixmap(OrientationIcon(id == kLandscapeId));
            if (m_bInitialised)
                OnOrientation(id);
        });
    }
    // The program's lists speak to the extension of the printer's family.
    connect(Item<QComboBox>(kProgramSizeId), &QComboBox::activated, this, [this] {
        // The extension lists use activated, which fires only for a choice by the user, so the
        // selections FillCombos() makes do not come back here.
        const std::string name = ItemName(Item<QComboBox>(kProgramSizeId));
        m_nPrinterKind == PRINTER_KIND_EPSON ? m_epson.SelectPaperByName(name) : m_bj.SetPaperSize(name);
    });
    connect(Item<QComboBox>(kCartridgeId), &QComboBox::activated, this,
            [this] { m_bj.SelectCartridgeByName(ItemName(Item<QComboBox>(kCartridgeId))); });
    connect(Item<QComboBox>(kMediaId), &QComboBox::activated, this, [this] {
        const std::string name = ItemName(Item<QComboBox>(kMediaId));
        m_nPrinterKind == PRINTER_KIND_EPSON ? m_epson.SelectList60ByName(name)
                                             : m_bj.SelectMediaByName(name);
        FillCombos();
    });
    connect(Item<QComboBox>(kQualityId), &QComboBox::activated, this, [this] {
        const std::string name = ItemName(Item<QComboBox>(kQualityId));
        m_nPrinterKind == PRINTER_KIND_EPSON ? m_epson.SelectQualityByName(name)
                                             : m_bj.SelectQualityByName(name);
    });
    connect(Item<QComboBox>(kProgramSourceId), &QComboBox::activated, this, [this] {
        const std::string name = ItemName(Item<QComboBox>(kProgramSourceId));
        // m_bj only takes the new source. For m_epson the paper still shown is selected again
        // after the source, and its name has to be read before FillCombos() clears the size box.
        if (m_nPrinterKind != PRINTER_KIND_EPSON) {
            m_bj.SelectSourceByName(name);
            return;
        }
        m_epson.SelectList40ByName(name);
        m_epson.SelectPaperByName(ItemName(Item<QComboBox>(kProgramSizeId)));
        FillCombos();
    });
}

void CPrintSetupDlg::showEvent(QShowEvent* event)
{
    // Loading is not repeated, so hiding and showing the dialog again keeps the choices. The flag
    // is set after InitExtension() so that the guarded handlers stay quiet while it fills the
    // controls.
    if (!m_bInitialised) {
        InitExtension();
        m_bInitialised = true;
    }
    QDialog::showEvent(event);
}

void CPrintSetupDlg::InitExtension()
{
    platform::PrinterSetup* printer = m_printers.GetPrinterDefaults();
    // Must come before the getters below, which read the kind and settings from the state after
    // this printer was applied to it.
    if (printer)
        m_printerState.ApplyPrinterSelection(*printer);
    m_nPrinterKind = m_printerState.GetPrinterKind();
    // Kept for OnPrinterChanged(): an extension opened for another printer gets the flag, with
    // m_strMediaE for m_epson or m_strMediaC for m_bj.
    m_nDiscFlag = m_printerState.GetExtensionSettings();
    m_strMediaE = m_printerState.GetDocumentPrinterDevice();
    m_strMediaC = m_printerState.GetDocumentPrinterDriver();
    // Device names are CP932 while the printer list holds UTF-8, so the name is converted before
    // the two are compared.
    m_strPrinterName = printer ? platform::ToUnicode(printer->GetDeviceName()).toStdString() : std::string();

    if (platform::PrinterOptionSource* source = m_printers.GetOptionSource())
        m_printerList = source->ListPrinters();
    // Without a printer of the print system the PDF writer stands in.
    if (m_printerList.empty())
        m_printerList.push_back(platform::PrinterDescription{});
    auto* box = Item<QComboBox>(kPrinterId);
    int current = 0;
    // Box and list are filled in the same order, so a box index is also an index into
    // m_printerList; SelectedPrinter() depends on this. An empty name marks the PDF writer. If no
    // name matches, the first printer is chosen.
    for (std::size_t i = 0; i < m_printerList.size(); ++i) {
        const std::string& name = m_printerList[i].name;
        box->addItem(name.empty() ? QStringLiteral("PDF") : QString::fromStdString(name));
        if (name == m_strPrinterName)
            current = static_cast<int>(i);
    }
    box->setCurrentIndex(current);
    // The printer shown may not be the program's when the program's is gone.
    m_strPrinterName = SelectedPrinter();

    if (m_nPrinterKind == PRINTER_KIND_EPSON) {
        // The dialog works on its own extension, opened like the state's; accept() hands the
        // result back by opening the state's like this one.
        m_epson.OpenLike(&m_printerState.GetEpsonExt(), nullptr);
        m_epson.LoadAllLists();
    } else if (m_nPrinterKind == PRINTER_KIND_BJ) {
        m_bj.OpenLike(&m_printerState.GetBJPrinterInfo(), nullptr);
    }
    if (printer) {
        for (const auto& option : printer->GetJobOptions()) {
            // The source is left out because GetJobOptions() takes a standard printer's source
            // from its box; keeping it here as well would put it in the options twice.
            if (option.first != platform::kMediaSourceOption)
                m_options.push_back(option);
        }
        const bool landscape = printer->GetPaper().orientation == platform::DMORIENT_LANDSCAPE;
        Item<QRadioButton>(landscape ? kLandscapeId : kPortraitId)->setChecked(true);
    } else {
        Item<QRadioButton>(kPortraitId)->setChecked(true);
    }
    FillCombos();
}

std::string CPrintSetupDlg::SelectedPrinter() const
{
    const int index = Item<QComboBox>(kPrinterId)->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_printerList.size()))
        return {};
    return m_printerList[static_cast<std::size_t>(index)].name;
}

void CPrintSetupDlg::ShowPrinterTexts()
{
    const int index = Item<QComboBox>(kPrinterId)->currentIndex();
    platform::PrinterDescription description;
    if (index >= 0 && index < static_cast<int>(m_printerList.size()))
        description = m_printerList[static_cast<std::size_t>(index)];
    if (description.name.empty() && description.status.empty())
        description.status = "準備完了";
    Item<QLabel>(kStatusId)->setText(QString::fromStdString(description.status));
    Item<QLabel>(kTypeId)->setText(description.name.empty() ? QStringLiteral("PDF")
                                                            : QString::fromStdString(description.type));
    Item<QLabel>(kPlaceId)->setText(QString::fromStdString(description.location));
    Item<QLabel>(kCommentId)->setText(QString::fromStdString(description.comment));
}

// Fits the controls to the kind. A standard printer disables cartridge, media and quality; m_bj
// enables all three; m_epson enables media, and quality only when IsQualityAvailable() is not 0.
void CPrintSetupDlg::ShowControls()
{
    const bool standard = m_nPrinterKind == PRINTER_KIND_STANDARD;
    Item<QWidget>(kSizeId)->setVisible(standard);
    Item<QWidget>(kSourceId)->setVisible(standard);
    Item<QWidget>(kProgramSizeId)->setVisible(!standard);
    Item<QWidget>(kProgramSourceId)->setVisible(!standard);
    Item<QWidget>(kCartridgeId)->setEnabled(m_nPrinterKind == PRINTER_KIND_BJ);
    Item<QWidget>(kMediaId)->setEnabled(!standard);
    const bool quality = m_nPrinterKind == PRINTER_KIND_BJ ||
                         (m_nPrinterKind == PRINTER_KIND_EPSON && m_epson.IsQualityAvailable() != 0);
    Item<QWidget>(kQualityId)->setEnabled(quality);
    Item<QLabel>(kQualityLabelId)
        ->setText(m_nPrinterKind == PRINTER_KIND_EPSON ? QStringLiteral("モード設定(&Q):")
                                                       : QStringLiteral("印刷品質(&Q):"));
    // The print system's own settings: none for the PDF writer.
    Item<QWidget>(kPropertiesId)->setEnabled(!standard || !m_strPrinterName.empty());
}

// Rebuilds the lists for the present kind, then fits the controls and texts to it. The program's
// boxes are emptied first, so a caller must read the names it still needs beforehand.
void CPrintSetupDlg::FillCombos()
{
    auto* size = Item<QComboBox>(kProgramSizeId);
    auto* source = Item<QComboBox>(kProgramSourceId);
    auto* cartridge = Item<QComboBox>(kCartridgeId);
    auto* media = Item<QComboBox>(kMediaId);
    auto* quality = Item<QComboBox>(kQualityId);
    for (QComboBox* box : {size, source, cartridge, media, quality})
        box->clear();
    int orientation = 0;
    if (m_nPrinterKind == PRINTER_KIND_EPSON) {
        FillNames(size, m_epson.GetPaperList());
        FillNames(source, m_epson.GetSourceList());
        FillNames(media, m_epson.GetMediaList());
        // If the extension's current paper is not in its list, the name it gives for number 9 is
        // tried. When the box has that name the extension is told as well, so that both agree. The
        // media list does the same with number 1.
        if (!SelectName(size, m_epson.GetCurrentPaperName()) && SelectName(size, m_epson.GetPaperName(9)))
            m_epson.SelectPaperByName(m_epson.GetPaperName(9));
        SelectName(source, m_epson.GetCurrentSourceName());
        if (!SelectName(media, m_epson.GetCurrentMediaName()) && SelectName(media, m_epson.GetMediaName(1)))
            m_epson.SelectList60ByName(m_epson.GetMediaName(1));
        if (m_epson.IsQualityAvailable() != 0) {
            // The texts shown are also the names SelectQualityByName() receives, so rewording one
            // changes what the extension is asked for.
            quality->addItems({QStringLiteral("きれい"), QStringLiteral("速い")});
            SelectName(quality, m_epson.GetCurrentQualityName());
        }
        orientation = m_epson.GetOrientation();
    } else if (m_nPrinterKind == PRINTER_KIND_BJ) {
        FillNames(size, m_bj.LoadPaperList());
        FillNames(source, m_bj.LoadSourceList());
        FillNames(cartridge, m_bj.LoadCartridgeList());
        FillNames(media, m_bj.LoadMediaList());
        for (const std::string& name : m_bj.LoadQualityNames())
            quality->addItem(platform::ToUnicode(name));
        if (!SelectName(size, m_bj.GetCurrentPaperName()) && SelectName(size, m_bj.GetPaperName(9)))
            m_bj.SetPaperSize(m_bj.GetPaperName(9));
        SelectName(source, m_bj.GetCurrentSourceName());
        SelectName(cartridge, m_bj.GetCurrentCartridgeName());
        if (!SelectName(media, m_bj.GetCurrentMediaName()) && SelectName(media, m_bj.GetMediaName(1)))
            m_bj.SelectMediaByName(m_bj.GetMediaName(1));
        SelectName(quality, m_bj.GetCurrentQualityName());
        orientation = m_bj.GetOrientation();
    } else {
        FillStandardLists();
    }
    // Any orientation but landscape shows as portrait. After the first show a change of button
    // also runs OnOrientation(), which writes the orientation back into the extension. A standard
    // printer's buttons stay as they are.
    if (m_nPrinterKind != PRINTER_KIND_STANDARD)
        Item<QRadioButton>(orientation == platform::DMORIENT_LANDSCAPE ? kLandscapeId : kPortraitId)
            ->setChecked(true);
    ShowControls();
    ShowPrinterTexts();
}

// Fills the size and source boxes in step with m_sizes and m_sources, because ChosenPaper() and
// GetJobOptions() use a box index on these vectors. Sorting only one of the two would pick a wrong
// entry.
void CPrintSetupDlg::FillStandardLists()
{
    platform::PrinterOptionSource* source = m_printers.GetOptionSource();
    // A null source makes pdf true, so each use of source below has to stay behind a test of pdf.
    const bool pdf = m_strPrinterName.empty() || !source;
    m_sizes = pdf ? PdfWriterSizes() : source->GetChoices(m_strPrinterName, platform::kMediaOption);
    m_sources = pdf ? std::vector<platform::PrinterChoice>{}
                    : source->GetChoices(m_strPrinterName, platform::kMediaSourceOption);
    auto* sizeBox = Item<QComboBox>(kSizeId);
    auto* sourceBox = Item<QComboBox>(kSourceId);
    sizeBox->clear();
    sourceBox->clear();
    for (const platform::PrinterChoice& choice : m_sizes)
        sizeBox->addItem(QString::fromStdString(choice.label));
    for (const platform::PrinterChoice& choice : m_sources)
        sourceBox->addItem(QString::fromStdString(choice.label));
    sourceBox->setEnabled(!m_sources.empty());

    // The program's printer shows its own paper and source; another printer its defaults.
    const platform::PrinterSetup* program = m_printers.GetPrinterDefaults();
    const bool isProgram =
        program && platform::ToUnicode(program->GetDeviceName()).toStdString() == m_strPrinterName;
    // Stays empty for another printer, or when the program's printer carries no source option; the
    // print system's default then applies, except for the PDF writer, which has no source list.
    std::string sourceValue;
    if (isProgram) {
        SelectCurrentSize(program->GetPaper());
        for (const auto& [name, value] : program->GetJobOptions()) {
            if (name == platform::kMediaSourceOption)
                sourceValue = value;
        }
    } else {
        const std::string media = pdf ? std::string("iso_a4_210x297mm")
                                      : source->GetDefault(m_strPrinterName, platform::kMediaOption);
        const auto it = std::find_if(m_sizes.begin(), m_sizes.end(),
                                     [&media](const platform::PrinterChoice& c) { return c.value == media; });
        sizeBox->setCurrentIndex(it != m_sizes.end() ? static_cast<int>(it - m_sizes.begin()) : 0);
    }
    if (sourceValue.empty() && !pdf)
        sourceValue = source->GetDefault(m_strPrinterName, platform::kMediaSourceOption);
    const auto it =
        std::find_if(m_sources.begin(), m_sources.end(),
                     [&sourceValue](const platform::PrinterChoice& c) { return c.value == sourceValue; });
    sourceBox->setCurrentIndex(it != m_sources.end() ? static_cast<int>(it - m_sources.begin()) : 0);
}

// Finds the listed size of the printer's present paper. Its sides are in 0.1 mm and follow the
// orientation, while list sizes are in mm and upright, so landscape sides are swapped: A4
// landscape of 2970 x 2100 becomes 210.0 x 297.0 and matches iso_a4_210x297mm.
void CPrintSetupDlg::SelectCurrentSize(const platform::PrinterPaper& paper)
{
    const bool landscape = paper.orientation == platform::DMORIENT_LANDSCAPE;
    const double w = (landscape ? paper.height : paper.width) / 10.0;
    const double h = (landscape ? paper.width : paper.height) / 10.0;
    auto* box = Item<QComboBox>(kSizeId);
    // Without a match no size is left selected, and ChosenPaper() then returns code 0 with the
    // orientation alone.
    box->setCurrentIndex(-1);
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        double sw = 0.0;
        double sh = 0.0;
        if (platform::ParseMediaSize(m_sizes[i].value, sw, sh) && SameSize(sw, sh, w, h)) {
            box->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
}

// A size found in kNamedSizes gives its code with both sides left at 0; any other gives
// DMPAPER_USER with sides in 0.1 mm. No selection or an unreadable size gives code 0, still with
// the orientation.
platform::PrinterPaper CPrintSetupDlg::ChosenPaper() const
{
    platform::PrinterPaper paper{0, platform::DMORIENT_PORTRAIT, 0, 0};
    if (Item<QRadioButton>(kLandscapeId)->isChecked())
        paper.orientation = platform::DMORIENT_LANDSCAPE;
    const int index = Item<QComboBox>(kSizeId)->currentIndex();
    double w = 0.0;
    double h = 0.0;
    if (index < 0 || index >= static_cast<int>(m_sizes.size()) ||
        !platform::ParseMediaSize(m_sizes[static_cast<std::size_t>(index)].value, w, h))
        return paper;
    for (const NamedSize& named : kNamedSizes) {
        if (SameSize(w, h, named.width, named.height)) {
            paper.paperCode = named.code;
            return paper;
        }
    }
    paper.paperCode = platform::DMPAPER_USER;
    // The reverse of the swap in SelectCurrentSize(): a list size of 100 x 200 mm becomes 2000 x
    // 1000 in landscape and 1000 x 2000 in portrait.
    const bool landscape = paper.orientation == platform::DMORIENT_LANDSCAPE;
    paper.width = static_cast<int>(std::lround((landscape ? h : w) * 10.0));
    paper.height = static_cast<int>(std::lround((landscape ? w : h) * 10.0));
    return paper;
}

// The source is added only for a standard printer; with the other kinds it was given to the
// extension when it was chosen.
platform::JobOptions CPrintSetupDlg::GetJobOptions() const
{
    platform::JobOptions options;
    const int index = Item<QComboBox>(kSourceId)->currentIndex();
    if (m_nPrinterKind == PRINTER_KIND_STANDARD && index >= 0 && index < static_cast<int>(m_sources.size()))
        options.emplace_back(platform::kMediaSourceOption, m_sources[static_cast<std::size_t>(index)].value);
    options.insert(options.end(), m_options.begin(), m_options.end());
    return options;
}

void CPrintSetupDlg::OnPrinterChanged()
{
    const std::string name = SelectedPrinter();
    if (name == m_strPrinterName)
        return;
    m_strPrinterName = name;
    // The settings of one printer mean nothing to another.
    m_options.clear();
    // max() turns an index of -1 into 0, which exists because InitExtension() puts in the PDF
    // writer when the list is empty.
    const int index = Item<QComboBox>(kPrinterId)->currentIndex();
    const std::string type = platform::FromUnicode(
        QString::fromStdString(m_printerList[static_cast<std::size_t>(std::max(index, 0))].type));
    // The kind is found by trying m_epson first, then m_bj; an Open() that returns 0 passes the
    // printer on. The settings kept from the first show are applied only after a successful
    // Open(), and FillCombos() at the end reads the lists of the new kind.
    if (m_epson.Open(name, type, std::string(), nullptr, 2) != 0) {
        m_nPrinterKind = PRINTER_KIND_EPSON;
        m_epson.ApplySettings(m_nDiscFlag, m_strMediaE, 0);
        m_epson.LoadAllLists();
    } else if (m_bj.Open(name, type, std::string(), nullptr) != 0) {
        m_nPrinterKind = PRINTER_KIND_BJ;
        m_bj.ApplySettings(m_nDiscFlag, m_strMediaC);
    } else {
        m_nPrinterKind = PRINTER_KIND_STANDARD;
    }
    FillCombos();
}

bool CPrintSetupDlg::OnProperties()
{
    if (m_nPrinterKind == PRINTER_KIND_EPSON) {
        // The driver's own sheet needs its settings; a closed extension has none.
        return m_epson.GetDevMode().has_value();
    }
    if (m_nPrinterKind == PRINTER_KIND_BJ)
        return m_bj.GetDevModeCopy().has_value();
    platform::PrinterOptionSource* source = m_printers.GetOptionSource();
    if (m_strPrinterName.empty() || !source)
        return false;
    // The dialog starts from m_options, and only an accepted one replaces them, so cancelling
    // keeps the earlier settings. They reach the printer in accept().
    CPrinterPropertiesDlg dialog(*source, m_strPrinterName, m_options, this);
    if (dialog.exec() == QDialog::Accepted)
        m_options = dialog.GetOptions();
    return true;
}

// A standard printer needs nothing here, as ChosenPaper() reads the button itself.
void CPrintSetupDlg::OnOrientation(int id)
{
    const int orientation = id == kLandscapeId ? platform::DMORIENT_LANDSCAPE : platform::DMORIENT_PORTRAIT;
    if (m_nPrinterKind == PRINTER_KIND_EPSON)
        m_epson.SetOrientation(orientation);
    else if (m_nPrinterKind == PRINTER_KIND_BJ)
        m_bj.SetOrientation(orientation);
}

void CPrintSetupDlg::accept()
{
    // The state's old extension is closed while the state still names the old kind; after
    // SetPrinterKind() these tests would look at the new one.
    if (m_printerState.GetPrinterKind() == PRINTER_KIND_EPSON)
        m_printerState.GetEpsonExt().Close();
    else if (m_printerState.GetPrinterKind() == PRINTER_KIND_BJ)
        m_printerState.GetBJPrinterInfo().Close();
    m_printerState.SetPrinterKind(m_nPrinterKind);
    if (m_nPrinterKind == PRINTER_KIND_BJ)
        m_printerState.GetBJPrinterInfo().OpenLike(&m_bj, nullptr);
    else if (m_nPrinterKind == PRINTER_KIND_EPSON)
        m_printerState.GetEpsonExt().OpenLike(&m_epson, nullptr);

    // The chosen printer with its paper, source and settings becomes the program's.
    const platform::PrinterSetup* current = m_printers.GetPrinterDefaults();
    // The printer is selected only when it differs, so an unchanged printer is not selected anew.
    if (!current || platform::ToUnicode(current->GetDeviceName()).toStdString() != m_strPrinterName)
        m_printers.SelectPrinter(m_strPrinterName);
    // Fetched again, because SelectPrinter() may have changed the program's printer. If there is
    // none, paper and options are dropped. Paper is applied directly only for a standard printer;
    // for the other kinds it was chosen in the extension.
    if (platform::PrinterSetup* printer = m_printers.GetPrinterDefaults()) {
        if (m_nPrinterKind == PRINTER_KIND_STANDARD)
            printer->ApplyPaper(ChosenPaper());
        printer->SetJobOptions(GetJobOptions());
    }
    QDialog::done(IDOK);
}

// Returns true only after OK. SetupPrinter() has to follow the dialog, since accept() has by then
// stored the kind, the extension and the printer; after a cancel it is not called.
bool RunPrinterSetup(PrinterState& printerState, platform::PrinterSystem& printers, QWidget* parent)
{
    CPrintSetupDlg dialog(printerState, printers, parent);
    if (dialog.exec() != IDOK)
        return false;
    printerState.SetupPrinter(false);
    return true;
}
