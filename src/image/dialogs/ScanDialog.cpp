#include "image/dialogs/ScanDialog.h"

#include "image/KxTwain.h"
#include "platform/scanner/SaneBackend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringList>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using platform::scanner::SaneBackend;

QString Translated(const char* text)
{
    return QString::fromStdString(SaneBackend::Translate(text));
}

QString UnitSuffix(SANE_Unit unit)
{
    switch (unit) {
    case SANE_UNIT_PIXEL:
        return QStringLiteral(" px");
    case SANE_UNIT_BIT:
        return QStringLiteral(" bit");
    case SANE_UNIT_MM:
        return QStringLiteral(" mm");
    case SANE_UNIT_DPI:
        return QStringLiteral(" dpi");
    case SANE_UNIT_PERCENT:
        return QStringLiteral(" %");
    case SANE_UNIT_MICROSECOND:
        return QStringLiteral(" µs");
    default:
        return {};
    }
}

bool IsShown(const SANE_Option_Descriptor& d)
{
    return d.type != SANE_TYPE_GROUP && SANE_OPTION_IS_ACTIVE(d.cap) && SANE_OPTION_IS_SETTABLE(d.cap);
}

int WordCount(const SANE_Option_Descriptor& d)
{
    return std::max(1, static_cast<int>(d.size / static_cast<SANE_Int>(sizeof(SANE_Word))));
}

double FromWord(const SANE_Option_Descriptor& d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

SANE_Word ToWord(const SANE_Option_Descriptor& d, double value)
{
    return d.type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value);
}

QString NumberText(const SANE_Option_Descriptor& d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? QString::number(SANE_UNFIX(word)) : QString::number(word);
}

} // namespace

CScanDialog::CScanDialog(CKxTwain& twain, QWidget* parent)
    : QDialog(parent), m_twain(twain), m_device(*twain.Source())
{
    setWindowTitle(QStringLiteral("スキャナ - ") + QString::fromStdString(twain.SourceName()));
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    m_options = new QWidget;
    m_optionsLayout = new QVBoxLayout(m_options);
    scroll->setWidget(m_options);
    layout->addWidget(scroll, 1);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* progressRow = new QHBoxLayout;
    m_progress = new QProgressBar;
    m_progress->setRange(0, 1000);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"));
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancel);
    layout->addLayout(progressRow);
    auto* buttons = new QHBoxLayout;
    m_scan = new QPushButton(QStringLiteral("スキャン"));
    m_scan->setDefault(true);
    m_close = new QPushButton(QStringLiteral("閉じる"));
    buttons->addStretch(1);
    buttons->addWidget(m_scan);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_scan, &QPushButton::clicked, this, &CScanDialog::StartScan);
    connect(m_close, &QPushButton::clicked, this, &CScanDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &CScanDialog::CancelScan);
    SetBusy(false);
    BuildOptions();
    resize(480, 560);
}

CScanDialog::~CScanDialog()
{
    // A dialog torn down mid-scan still waits for its reader: the device must not be closed under it.
    if (m_thread) {
        m_reader->Cancel();
        m_thread->wait();
        delete m_thread;
    }
}

QString CScanDialog::StatusText() const
{
    return m_status->text();
}

void CScanDialog::BuildOptions()
{
    m_rebuildPending = false;
    // After the transfer the device is closed while the dialog is still on its way out.
    if (m_twain.Source() != &m_device)
        return;
    while (QLayoutItem* item = m_optionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QFormLayout* form = nullptr;
    const int count = m_device.OptionCount();
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = m_device.Option(i);
        if (!d)
            continue;
        if (d->type == SANE_TYPE_GROUP) {
            auto* group = new QGroupBox(Translated(d->title));
            form = new QFormLayout(group);
            m_optionsLayout->addWidget(group);
            continue;
        }
        if (!IsShown(*d))
            continue;
        QWidget* widget = MakeOptionWidget(i);
        if (!widget)
            continue;
        widget->setObjectName(QString::fromUtf8(d->name ? d->name : ""));
        widget->setToolTip(Translated(d->desc));
        if (!form) {
            auto* group = new QGroupBox;
            form = new QFormLayout(group);
            m_optionsLayout->addWidget(group);
        }
        form->addRow(d->type == SANE_TYPE_BUTTON ? QString() : Translated(d->title), widget);
    }
    m_optionsLayout->addStretch(1);
}

QWidget* CScanDialog::MakeOptionWidget(int index)
{
    const SANE_Option_Descriptor& d = *m_device.Option(index);
    if (d.type == SANE_TYPE_BUTTON) {
        auto* button = new QPushButton(Translated(d.title));
        connect(button, &QPushButton::clicked, this, [this, index] { SetOption(index, nullptr); });
        return button;
    }
    if (d.type == SANE_TYPE_STRING) {
        std::vector<char> value(static_cast<std::size_t>(std::max<SANE_Int>(d.size, 1)) + 1, 0);
        m_device.GetValue(index, value.data());
        const QString current = QString::fromUtf8(value.data());
        if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            auto* combo = new QComboBox;
            for (const SANE_String_Const* s = d.constraint.string_list; s && *s; ++s)
                combo->addItem(Translated(*s), QString::fromUtf8(*s));
            combo->setCurrentIndex(combo->findData(current));
            connect(combo, &QComboBox::activated, this, [this, index, combo, size = d.size] {
                QByteArray text = combo->currentData().toString().toUtf8();
                text.resize(std::max<qsizetype>(size, text.size() + 1), '\0');
                SetOption(index, text.data());
            });
            return combo;
        }
        auto* edit = new QLineEdit(current);
        edit->setMaxLength(std::max(0, static_cast<int>(d.size) - 1));
        connect(edit, &QLineEdit::editingFinished, this, [this, index, edit, size = d.size] {
            QByteArray text = edit->text().toUtf8();
            text.resize(std::max<qsizetype>(size, text.size() + 1), '\0');
            SetOption(index, text.data());
        });
        return edit;
    }
    if (d.type != SANE_TYPE_BOOL && d.type != SANE_TYPE_INT && d.type != SANE_TYPE_FIXED)
        return nullptr;
    std::vector<SANE_Word> words(static_cast<std::size_t>(WordCount(d)), 0);
    m_device.GetValue(index, words.data());
    if (d.type == SANE_TYPE_BOOL) {
        auto* box = new QCheckBox;
        box->setChecked(words[0] != SANE_FALSE);
        connect(box, &QCheckBox::clicked, this, [this, index](bool checked) {
            SANE_Word value = checked ? SANE_TRUE : SANE_FALSE;
            SetOption(index, &value);
        });
        return box;
    }
    if (words.size() > 1) {
        // A list of numbers is edited as text, one number after another.
        QStringList texts;
        for (SANE_Word w : words)
            texts << NumberText(d, w);
        auto* edit = new QLineEdit(texts.join(QLatin1Char(' ')));
        connect(edit, &QLineEdit::editingFinished, this, [this, index, edit, count = words.size()] {
            const SANE_Option_Descriptor& od = *m_device.Option(index);
            std::vector<SANE_Word> values(count, 0);
            const QStringList parts = edit->text().simplified().split(QLatin1Char(' '));
            for (std::size_t i = 0; i < count && i < static_cast<std::size_t>(parts.size()); ++i)
                values[i] = ToWord(od, parts[static_cast<qsizetype>(i)].toDouble());
            SetOption(index, values.data());
        });
        return edit;
    }
    if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
        auto* combo = new QComboBox;
        for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i)
            combo->addItem(NumberText(d, d.constraint.word_list[i]) + UnitSuffix(d.unit),
                           d.constraint.word_list[i]);
        combo->setCurrentIndex(combo->findData(words[0]));
        connect(combo, &QComboBox::activated, this, [this, index, combo] {
            SANE_Word value = combo->currentData().toInt();
            SetOption(index, &value);
        });
        return combo;
    }
    auto* spin = new QDoubleSpinBox;
    spin->setDecimals(d.type == SANE_TYPE_FIXED ? 2 : 0);
    spin->setSuffix(UnitSuffix(d.unit));
    double low = std::numeric_limits<SANE_Word>::min(), high = std::numeric_limits<SANE_Word>::max();
    if (d.type == SANE_TYPE_FIXED) {
        low = SANE_UNFIX(std::numeric_limits<SANE_Word>::min());
        high = SANE_UNFIX(std::numeric_limits<SANE_Word>::max());
    }
    if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
        low = FromWord(d, d.constraint.range->min);
        high = FromWord(d, d.constraint.range->max);
        if (d.constraint.range->quant > 0)
            spin->setSingleStep(FromWord(d, d.constraint.range->quant));
    }
    spin->setRange(low, high);
    spin->setValue(FromWord(d, words[0]));
    spin->setKeyboardTracking(false);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, index](double value) {
        SANE_Word word = ToWord(*m_device.Option(index), value);
        SetOption(index, &word);
    });
    return spin;
}

void CScanDialog::SetOption(int index, void* value)
{
    SANE_Int info = 0;
    const SANE_Status status = m_device.SetValue(index, value, &info);
    if (status != SANE_STATUS_GOOD) {
        m_status->setText(QString::fromStdString(SaneBackend::StatusText(status)));
        ScheduleRebuild();
        return;
    }
    m_status->clear();
    if (info & (SANE_INFO_RELOAD_OPTIONS | SANE_INFO_INEXACT))
        ScheduleRebuild();
}

void CScanDialog::ScheduleRebuild()
{
    // The widget that asked is still in its signal: it goes once control is back in the event loop.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &CScanDialog::BuildOptions, Qt::QueuedConnection);
}

void CScanDialog::SetBusy(bool busy)
{
    m_options->setEnabled(!busy);
    m_scan->setEnabled(!busy);
    m_close->setEnabled(!busy);
    m_progress->setVisible(busy);
    m_cancel->setVisible(busy);
    m_cancel->setEnabled(busy);
}

void CScanDialog::StartScan()
{
    if (m_thread)
        return;
    m_status->clear();
    m_progress->setValue(0);
    SetBusy(true);
    m_reader = std::make_unique<platform::scanner::FrameReader>(m_device);
    m_reader->progress = [this](int perMille) {
        QMetaObject::invokeMethod(
            m_progress, [bar = m_progress, perMille] { bar->setValue(perMille); }, Qt::QueuedConnection);
    };
    m_thread = QThread::create([this] { m_outcome = m_reader->Read(); });
    connect(m_thread, &QThread::finished, this, &CScanDialog::ScanFinished);
    m_thread->start();
    emit ScanStarted();
}

void CScanDialog::CancelScan()
{
    if (!m_thread)
        return;
    m_cancel->setEnabled(false);
    m_reader->Cancel();
}

void CScanDialog::ScanFinished()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_reader.reset();
    // Progress updates still queued refer to the bar only, which outlives them.
    const SANE_Status status = m_outcome.status;
    if (status == SANE_STATUS_GOOD || status == SANE_STATUS_CANCELLED) {
        m_twain.TransferReady(std::move(m_outcome));
        return;
    }
    // The device's own words stay in the dialog, which stays open for another try.
    m_outcome = {};
    m_status->setText(QString::fromStdString(SaneBackend::StatusText(status)));
    SetBusy(false);
}

void CScanDialog::reject()
{
    if (m_thread) {
        CancelScan();
        return;
    }
    m_twain.CloseRequest();
    if (isVisible())
        QDialog::reject();
}
