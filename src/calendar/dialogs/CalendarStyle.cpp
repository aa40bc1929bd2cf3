#include "calendar/dialogs/CalendarStyle.h"

#include "calendar/CellImageItem.h"
#include "calendar/KxCalendarParts.h"
#include "calendar/dialogs/CalendarPreview.h"
#include "calendar/dialogs/CalendarSheet.h"
#include "calendar/dialogs/PositionDlg.h"
#include "image/DIB.h"
#include "image/WMF.h"
#include "parts/KxImageItem.h"
#include "parts/KxImageParts.h"
#include "parts/KxWmfParts.h"
#include "ui/ColorTextButton.h"
#include "ui/DialogOpeners.h"
#include "ui/FontComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cstring>

namespace {

constexpr int kWeekdayFont = 1024;
constexpr int kDateFont = 1030;
constexpr int kWeekdayBackground = 1759;
constexpr int kDateBackground = 1760;
constexpr int kWeekdayImage = 1031;
constexpr int kDateImage = 1041;
constexpr int kWeekdaySize = 1721;
constexpr int kDateSize = 1722;
constexpr int kCellImageLimit = 512;

struct ColorSpec
{
    int id;
    const char* text;
    bool swatch;
};

// Each group's controls, from the top.
struct GroupSpec
{
    const char* title;
    int height;
    int font;
    int size;
    int position;
    int checks[3];
    ColorSpec colors[5];
    int background;
    ColorSpec fills[2];
    int image;
    int lineWidth;
    int lineColor;
};
constexpr GroupSpec kGroups[] = {{"曜日表示",
                                  1724,
                                  kWeekdayFont,
                                  kWeekdaySize,
                                  1055,
                                  {1027, 1028, 1029},
                                  {{1038, "平日", false},
                                   {1039, "土曜", false},
                                   {1040, "日曜", false},
                                   {1773, "祝日", false},
                                   {1044, "休日", false}},
                                  kWeekdayBackground,
                                  {{1016, "塗り色1", true}, {1017, "塗り色2", true}},
                                  kWeekdayImage,
                                  1723,
                                  1015},
                                 {"日付表示",
                                  1725,
                                  kDateFont,
                                  kDateSize,
                                  1056,
                                  {1033, 1034, 1035},
                                  {{1036, "平日", false},
                                   {1032, "土曜", false},
                                   {1037, "日曜", false},
                                   {1772, "祝日", false},
                                   {1043, "休日", false}},
                                  kDateBackground,
                                  {{1018, "塗り色1", true}, {1019, "塗り色2", true}},
                                  kDateImage,
                                  1726,
                                  1020}};

} // namespace

CCalendarStyle::CCalendarStyle(QWidget* parent) : CCalendarPage(QStringLiteral("文字"), parent)
{
    auto* layout = new QGridLayout(this);
    int column = 0;
    for (const GroupSpec& spec : kGroups) {
        auto* group = new QGroupBox(QString::fromUtf8(spec.title), this);
        auto* grid = new QGridLayout(group);
        int row = 0;
        auto slider = [&](int id, const QString& text) {
            grid->addWidget(new QLabel(text, group), row, 0);
            auto* s = new QSlider(Qt::Horizontal, group);
            SetControlId(s, id);
            s->setTickPosition(QSlider::TicksBelow);
            grid->addWidget(s, row++, 1, 1, 3);
            connect(s, &QSlider::valueChanged, this, [this, id] { OnSlider(id); });
        };
        slider(spec.height, QStringLiteral("枠の高さ"));
        grid->addWidget(new QLabel(QStringLiteral("フォント"), group), row, 0);
        auto* font = new CFontComboBox(group);
        SetControlId(font, spec.font);
        grid->addWidget(font, row++, 1, 1, 3);
        const int fontId = spec.font;
        connect(font, &QComboBox::currentIndexChanged, this, [this, fontId] { OnFont(fontId); });
        slider(spec.size, QStringLiteral("サイズ"));
        auto* place = new QPushButton(QStringLiteral("位置"), group);
        SetControlId(place, spec.position);
        grid->addWidget(place, row, 0);
        const int placeId = spec.position;
        connect(place, &QPushButton::clicked, this, [this, placeId] { OnPosition(placeId); });
        const char* checkTexts[] = {"強調", "下線", "斜体"};
        for (int i = 0; i < 3; ++i) {
            auto* check = new QCheckBox(QString::fromUtf8(checkTexts[i]), group);
            const int id = spec.checks[i];
            SetControlId(check, id);
            grid->addWidget(check, row, 1 + i);
            connect(check, &QCheckBox::clicked, this, [this, id] { OnCheck(id); });
        }
        ++row;
        auto colorButton = [&](const ColorSpec& c, int r, int col) {
            CColorButton* button = c.swatch ? new CColorButton(group) : new CColorTextButton(group);
            button->setText(QString::fromUtf8(c.text));
            SetControlId(button, c.id);
            grid->addWidget(button, r, col);
            const int id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] { OnColor(id); });
        };
        for (int i = 0; i < 5; ++i)
            colorButton(spec.colors[i], row + i / 3, i % 3);
        row += 2;
        grid->addWidget(new QLabel(QStringLiteral("背景色"), group), row, 0);
        auto* background = new QComboBox(group);
        SetControlId(background, spec.background);
        grid->addWidget(background, row, 1);
        const int backgroundId = spec.background;
        connect(background, &QComboBox::currentIndexChanged, this,
                [this, backgroundId] { OnBackground(backgroundId); });
        colorButton(spec.fills[0], row, 2);
        colorButton(spec.fills[1], row, 3);
        auto* image = new QPushButton(QStringLiteral("イメージの選択"), group);
        SetControlId(image, spec.image);
        grid->addWidget(image, row++, 2, 1, 2);
        const bool weekday = spec.image == kWeekdayImage;
        connect(image, &QPushButton::clicked, this, [this, weekday] {
            if (weekday)
                ChooseWeekdayImage();
            else
                ChooseDateImage();
        });
        slider(spec.lineWidth, QStringLiteral("線の太さ"));
        colorButton(ColorSpec{spec.lineColor, "線の色", false}, row++, 0);
        layout->addWidget(group, 0, column++);
    }
    m_preview = new CCalendarPreview(this);
    SetControlId(m_preview, 1075);
    m_preview->setMinimumSize(200, 200);
    SetPreview(m_preview);
    layout->addWidget(m_preview, 0, column);
}

QSlider* CCalendarStyle::Slider(int id) const
{
    return Item<QSlider>(id);
}

CColorButton* CCalendarStyle::ColorButton(int id) const
{
    return Item<CColorButton>(id);
}

CFontComboBox* CCalendarStyle::FontBox(int id) const
{
    return Item<CFontComboBox>(id);
}

std::int32_t* CCalendarStyle::SliderField(int id) const
{
    switch (id) {
    case 1724:
        return &m_pStyle3->weekdayRowHeight;
    case 1725:
        return &m_pStyle3->dateRowHeight;
    case kWeekdaySize:
        return &m_pStyle->weekdayText.size;
    case kDateSize:
        return &m_pStyle->dateText.size;
    case 1723:
        return &m_pStyle3->weekdayLineWidth;
    case 1726:
        return &m_pStyle->dateLineWidth;
    default:
        return nullptr;
    }
}

std::int32_t* CCalendarStyle::CheckField(int id) const
{
    CALENDAR_TEXT_STYLE& w = m_pStyle->weekdayText;
    CALENDAR_TEXT_STYLE& d = m_pStyle->dateText;
    switch (id) {
    case 1027:
        return &w.bold;
    case 1028:
        return &w.underline;
    case 1029:
        return &w.italic;
    case 1033:
        return &d.bold;
    case 1034:
        return &d.underline;
    case 1035:
        return &d.italic;
    default:
        return nullptr;
    }
}

COLORREF* CCalendarStyle::ColorField(int id) const
{
    CALENDAR_TEXT_STYLE& w = m_pStyle->weekdayText;
    CALENDAR_TEXT_STYLE& d = m_pStyle->dateText;
    switch (id) {
    case 1038:
        return &w.weekdayColor;
    case 1039:
        return &w.saturdayColor;
    case 1040:
        return &w.sundayColor;
    case 1773:
        return &m_pStyle2->weekdayHolidayColor;
    case 1044:
        return &m_pStyle2->weekdayRestDayColor;
    case 1016:
        return &w.fillColor1;
    case 1017:
        return &w.fillColor2;
    case 1015:
        return &m_pStyle3->weekdayLineColor;
    case 1036:
        return &d.weekdayColor;
    case 1032:
        return &d.saturdayColor;
    case 1037:
        return &d.sundayColor;
    case 1772:
        return &m_pStyle2->dateHolidayColor;
    case 1043:
        return &m_pStyle2->dateRestDayColor;
    case 1018:
        return &d.fillColor1;
    case 1019:
        return &d.fillColor2;
    case 1020:
        return &m_pStyle->dateLineColor;
    default:
        return nullptr;
    }
}

bool CCalendarStyle::OnInitDialog()
{
    if (!TakeRecords())
        return true;
    ++m_nFilling;
    CKxCalendarParts& part = Sheet()->WorkingPart();
    m_preview->SetPart(&part);
    for (const GroupSpec& spec : kGroups) {
        const char* face = spec.font == kWeekdayFont ? m_pStyle->weekdayText.face : m_pStyle->dateText.face;
        InitFontCombo(FontBox(spec.font), std::string_view(face, strnlen(face, kCalendarFaceBytes)));
        for (int id : spec.checks)
            Check(id)->setChecked(*CheckField(id) != 0);
        for (const ColorSpec& c : spec.colors)
            ColorButton(c.id)->SetColor(*ColorField(c.id));
        for (const ColorSpec& c : spec.fills)
            ColorButton(c.id)->SetColor(*ColorField(c.id));
        ColorButton(spec.lineColor)->SetColor(*ColorField(spec.lineColor));
        Slider(spec.height)->setRange(30, 100);
        Slider(spec.height)->setTickInterval(10);
        Slider(spec.size)->setRange(0, 100);
        Slider(spec.size)->setTickInterval(10);
        Slider(spec.lineWidth)->setRange(0, 10);
        Slider(spec.height)->setValue(*SliderField(spec.height));
        Slider(spec.lineWidth)->setValue(*SliderField(spec.lineWidth));
        // Sizes below 100 are of the older scale of tenths.
        std::int32_t& size = *SliderField(spec.size);
        if (size < 100) {
            Slider(spec.size)->setValue(size * 10);
            size = size * 10 + 100;
        } else {
            Slider(spec.size)->setValue(size - 100);
        }
    }
    --m_nFilling;
    FillBackgroundLists();
    UpdateBackgroundControls();
    return true;
}

bool CCalendarStyle::OnSetActive()
{
    if (m_pStyle) {
        FillBackgroundLists();
        UpdateBackgroundControls();
    }
    return true;
}

void CCalendarStyle::FillBackgroundLists()
{
    ++m_nFilling;
    QComboBox* weekday = Combo(kWeekdayBackground);
    QComboBox* date = Combo(kDateBackground);
    weekday->clear();
    date->clear();
    weekday->addItems({QStringLiteral("なし"), QStringLiteral("単色"), QStringLiteral("二色")});
    date->addItems({QStringLiteral("なし"), QStringLiteral("単色"), QStringLiteral("二色縦"),
                    QStringLiteral("二色横"), QStringLiteral("二色交互")});
    if (m_pStyle->layout == 0) {
        weekday->addItem(QStringLiteral("イメージ"));
        date->addItem(QStringLiteral("イメージ"));
    } else {
        if (m_pStyle->weekdayText.backgroundKind == 3)
            m_pStyle->weekdayText.backgroundKind = 0;
        if (m_pStyle->dateText.backgroundKind == 5)
            m_pStyle->dateText.backgroundKind = 0;
    }
    weekday->setCurrentIndex(m_pStyle->weekdayText.backgroundKind);
    date->setCurrentIndex(m_pStyle->dateText.backgroundKind);
    --m_nFilling;
}

void CCalendarStyle::UpdateBackgroundControls()
{
    const bool lists = m_pStyle->layout == 1 || m_pStyle->layout == 2;
    ColorButton(1773)->setVisible(lists);
    ColorButton(1044)->setVisible(lists);
    const int weekday = m_pStyle->weekdayText.backgroundKind;
    ColorButton(1016)->setVisible(weekday == 1 || weekday == 2);
    ColorButton(1017)->setVisible(weekday == 2);
    GetDlgItem(kWeekdayImage)->setVisible(weekday == 3);
    const int date = m_pStyle->dateText.backgroundKind;
    ColorButton(1018)->setVisible(date >= 1 && date <= 4);
    ColorButton(1019)->setVisible(date >= 2 && date <= 4);
    GetDlgItem(kDateImage)->setVisible(date == 5);
}

void CCalendarStyle::OnFont(int id)
{
    if (Ignored())
        return;
    const std::optional<std::string> face = FontBox(id)->GetItemFaceName(FontBox(id)->currentIndex());
    if (!face)
        return;
    char(&field)[kCalendarFaceBytes] =
        id == kWeekdayFont ? m_pStyle->weekdayText.face : m_pStyle->dateText.face;
    SetCalendarFace(field, face->c_str());
    Redraw();
    Notify(true);
}

void CCalendarStyle::OnCheck(int id)
{
    if (Ignored())
        return;
    *CheckField(id) = Check(id)->isChecked() ? 1 : 0;
    Redraw();
    Notify(true);
}

void CCalendarStyle::OnSlider(int id)
{
    if (Ignored())
        return;
    const int position = Slider(id)->value();
    const int value = id == kWeekdaySize || id == kDateSize ? 100 + position : position;
    std::int32_t* field = SliderField(id);
    if (*field == value)
        return;
    *field = value;
    Redraw();
    Notify(true);
}

void CCalendarStyle::OnPosition(int id)
{
    if (!m_pStyle)
        return;
    std::int32_t& field = id == 1055 ? m_pStyle->weekdayText.position : m_pStyle->dateText.position;
    int position = field;
    if (!CPositionDlg::Pick(GetDlgItem(id), false, &position))
        return;
    const bool changed = position != field;
    field = position;
    Notify(changed);
    Redraw();
}

void CCalendarStyle::OnColor(int id)
{
    if (!m_pStyle)
        return;
    CColorButton* button = ColorButton(id);
    COLORREF color = button->GetColor();
    if (!DialogOpeners::PickColor(button, &color))
        return;
    COLORREF* field = ColorField(id);
    const bool changed = *field != color;
    *field = color;
    button->SetColor(color);
    Notify(changed);
    Redraw();
}

void CCalendarStyle::OnBackground(int id)
{
    if (Ignored())
        return;
    const bool weekday = id == kWeekdayBackground;
    std::int32_t& kind = weekday ? m_pStyle->weekdayText.backgroundKind : m_pStyle->dateText.backgroundKind;
    kind = std::max(0, Combo(id)->currentIndex());
    const int imageKind = weekday ? 3 : 5;
    CKxCalendarParts& part = Sheet()->WorkingPart();
    if (kind == imageKind) {
        const CCellImageItem* image = weekday ? part.GetCellImageA() : part.GetCellImageB();
        if (!image)
            ChooseCellImage(weekday);
        if (!(weekday ? part.GetCellImageA() : part.GetCellImageB())) {
            kind = 0;
            const QSignalBlocker blocker(Combo(id));
            Combo(id)->setCurrentIndex(0);
        }
    }
    UpdateBackgroundControls();
    Redraw();
    Notify(true);
}

bool CCalendarStyle::ChooseCellImage(bool weekday)
{
    std::unique_ptr<CKxParts> chosen = DialogOpeners::InsertIllustration(this);
    if (!chosen)
        return false;
    auto image = std::make_unique<CCellImageItem>();
    if (const auto* wmf = dynamic_cast<const CKxWmfParts*>(chosen.get())) {
        auto copy = std::make_unique<CWMF>();
        if (!wmf->GetWmf() || !copy->Copy(*wmf->GetWmf()))
            return false;
        image->SetMetafile(std::move(copy));
        image->SetKind(CCellImageItem::kMetafile);
    } else if (const auto* picture = dynamic_cast<const CKxImageParts*>(chosen.get())) {
        const CDIB* dib = picture->GetDib();
        auto copy = std::make_unique<CDIB>();
        if (!dib || !copy->Copy(*dib))
            return false;
        image->SetBitmap(std::move(copy));
        image->ShrinkTo(kCellImageLimit, kCellImageLimit);
        image->SetKind(CCellImageItem::kBitmap);
    } else {
        return false;
    }
    Redraw();
    CKxCalendarParts& part = Sheet()->WorkingPart();
    if (weekday)
        part.SetCellImageA(image.get());
    else
        part.SetCellImageB(image.get());
    Notify(true);
    return true;
}

void CCalendarStyle::ChooseWeekdayImage()
{
    if (m_pStyle)
        ChooseCellImage(true);
}

void CCalendarStyle::ChooseDateImage()
{
    if (m_pStyle)
        ChooseCellImage(false);
}

bool CCalendarStyle::OnKillActive()
{
    if (!m_pStyle)
        return true;
    const CKxCalendarParts& part = Sheet()->WorkingPart();
    if (m_pStyle->weekdayText.backgroundKind == 3 && !part.GetCellImageA()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("曜日の背景色のイメージを指定して下さい。"));
        return false;
    }
    if (m_pStyle->dateText.backgroundKind == 5 && !part.GetCellImageB()) {
        DialogOpeners::ShowMessage(this, QStringLiteral("日付の背景のイメージを指定して下さい。"));
        return false;
    }
    return true;
}
