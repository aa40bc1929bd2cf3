/*
 * Shows a scanner's settings as a form built from the option descriptors the device reports, and
 * runs the scan. A changed field goes through SetOption() to the device; if the device refuses,
 * rounds or changes other options, a queued RefreshOptions() brings the form back in line.
 * StartScan() reads the image on a worker thread, and ScanFinished() hands the outcome to m_twain
 * or shows the error. While m_thread is set a scan is running: the form is disabled and closing
 * only cancels. The device belongs to m_twain and may be closed before the dialog is gone.
 */
#include "image/dialogs/ScanDialog.h"

#include "image/KxTwain.h"
#include "platform/scanner/DeviceOptions.h"
#include "platform/scanner/SaneBackend.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::scanner::SaneBackend;

constexpr int kComboMinimumChars = 16;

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

bool IsActive(const SANE_Option_Descriptor& d)
{
    return SANE_OPTION_IS_ACTIVE(d.cap);
}

bool MayHaveRow(const SANE_Option_Descriptor& d)
{
    // An inactive option qualifies only if it is not an advanced one. Options the program cannot
    // set get no row at all.
    return d.type != SANE_TYPE_GROUP && SANE_OPTION_IS_SETTABLE(d.cap) &&
           (IsActive(d) || !(d.cap & SANE_CAP_ADVANCED));
}

// Calls visit with every option the device describes now, the count option left out.
template <typename Visit> void ForEachOption(platform::scanner::ScanDevice& device, Visit visit)
{
    const int count = device.OptionCount();
    for (int i = 1; i < count; ++i) {
        if (const SANE_Option_Descriptor* d = device.Option(i))
            visit(i, *d);
    }
}

// Everything a widget is made from besides the value.
QString Shape(const SANE_Option_Descriptor& d)
{
    // RefreshOptions() compares this text to tell whether a row's widget still suits its option.
    // Whether the option is active is left out, since ShowValue() can change that on the existing
    // widget.
    QStringList parts{QString::number(d.type), QString::number(d.unit), QString::number(d.size),
                      QString::number(d.constraint_type)};
    if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        for (const SANE_String_Const* s = d.constraint.string_list; s && *s; ++s)
            parts << QString::fromUtf8(*s);
    } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
        // In a SANE word list the first word is the number of values that follow, so the values
        // start at 1.
        for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i)
            parts << QString::number(d.constraint.word_list[i]);
    } else if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
        parts << QString::number(d.constraint.range->min) << QString::number(d.constraint.range->max)
              << QString::number(d.constraint.range->quant);
    }
    return parts.join(QLatin1Char('\n'));
}

int WordCount(const SANE_Option_Descriptor& d)
{
    // The size is in bytes: 16 bytes make 4 words. The lower limit of 1 leaves room for a value
    // even if the size is given as 0.
    return std::max(1, static_cast<int>(d.size / static_cast<SANE_Int>(sizeof(SANE_Word))));
}

double FromWord(const SANE_Option_Descriptor& d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

SANE_Word ToWord(const SANE_Option_Descriptor& d, double value)
{
    // SANE's fixed-point words carry 16 fraction bits, so 1.5 becomes 98304; other numbers lose
    // their fraction.
    return d.type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value);
}

QString NumberText(const SANE_Option_Descriptor& d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? QString::number(SANE_UNFIX(word)) : QString::number(word);
}

} // namespace

// The source must be open already, as it is dereferenced here and kept by reference.
CScanDialog::CScanDialog(CKxTwain& twain, QWidget* parent)
    : QDialog(parent), m_twain(twain), m_device(*twain.Source())
{
    setWindowTitle(QStringLiteral("スキャナ - ") + QString::fromStdString(twain.SourceName()));
    auto* layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_options = new QWidget;
    m_optionsLayout = new QVBoxLayout(m_options);
    // The scroll area needs the widget's layout in place before it takes the widget over.
    m_scroll->setWidget(m_options);
    layout->addWidget(m_scroll, 1);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* progressRow = new QHBoxLayout;
    m_progress = new QProgressBar;
    // The reader reports its progress in thousandths.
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
    // From here on the order matters: SetBusy() touches the buttons and the bar made above, and
    // FitToOptions() measures the rows that BuildOptions() makes.
    SetBusy(false);
    BuildOptions();
    FitToOptions();
}

CScanDialog::~CScanDialog()
{
    // A dialog torn down mid-scan still waits for its reader: the device must not be closed under it.
    if (m_thread) {
        m_reader->Cancel();
        // The thread's function uses m_reader and writes m_outcome, so it has to end before the
        // members are destroyed.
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
    // After the transfer the device is closed while the dialog is still on its way out.
    if (m_twain.Source() != &m_device)
        return;
    // Emptying the form would lose the user's place in it, so the scroll position is put back at
    // the end.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // The rows point to widgets that are deleted with their group boxes just below, so they go
    // first.
    m_rows.clear();
    while (QLayoutItem* item = m_optionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QFormLayout* form = nullptr;
    QString groupTitle;
    bool groupOpen = false;
    const std::vector<int> rows = RowOptions();
    ForEachOption(m_device, [&](int i, const SANE_Option_Descriptor& d) {
        if (d.type == SANE_TYPE_GROUP) {
            // A group gets its box with its first row.
            groupTitle = Translated(d.title);
            groupOpen = false;
            return;
        }
        // The same walk meets the headings and the options, so a row lands in the box of the last
        // heading before it. A heading with no rows leaves no box behind.
        if (std::find(rows.begin(), rows.end(), i) == rows.end())
            return;
        QWidget* widget = MakeOptionWidget(i);
        if (!groupOpen) {
            auto* group = new QGroupBox(groupTitle);
            form = new QFormLayout(group);
            m_optionsLayout->addWidget(group);
            groupOpen = true;
        }
        // A button carries its title on itself, so its label stays empty.
        form->addRow(d.type == SANE_TYPE_BUTTON ? QString() : Translated(d.title), widget);
        m_rows.push_back({i, widget, Shape(d)});
    });
    m_optionsLayout->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

std::vector<int> CScanDialog::RowOptions()
{
    // An option that is off keeps its row while its group has one that is on: a group that is off as a
    // whole (a device's test options) stays out of the way.
    std::vector<int> rows;
    std::vector<int> group;
    bool groupActive = false;
    const auto endGroup = [&] {
        // Take a group with one active option, one inactive and one inactive advanced option: the
        // first two get rows. Without the active one, none does.
        if (groupActive)
            rows.insert(rows.end(), group.begin(), group.end());
        group.clear();
        groupActive = false;
    };
    ForEachOption(m_device, [&](int i, const SANE_Option_Descriptor& d) {
        if (d.type == SANE_TYPE_GROUP) {
            endGroup();
        } else if (MayHaveRow(d)) {
            group.push_back(i);
            groupActive = groupActive || IsActive(d);
        }
    });
    // Groups are closed by the next heading, so the last one has to be closed here. Options before
    // the first heading count as a group of their own.
    endGroup();
    return rows;
}

void CScanDialog::RefreshOptions()
{
    // Cleared before anything else, so a change made from here on can queue another refresh.
    m_rebuildPending = false;
    if (m_twain.Source() != &m_device)
        return;
    std::vector<int> shown;
    for (const Row& row : m_rows)
        shown.push_back(row.index);
    // Only a different set of rows calls for a new form. Otherwise the widgets stay, and with them
    // the focus and whatever the user is in the middle of.
    if (RowOptions() != shown) {
        BuildOptions();
        return;
    }
    for (Row& row : m_rows) {
        const SANE_Option_Descriptor& d = *m_device.Option(row.index);
        const QString shape = Shape(d);
        // The option now needs another kind of widget or other choices, for instance a new
        // resolution list after the scan mode changed.
        if (shape != row.shape) {
            QWidget* widget = MakeOptionWidget(row.index);
            auto* form = qobject_cast<QFormLayout*>(row.widget->parentWidget()->layout());
            if (!form || !form->replaceWidget(row.widget, widget)) {
                delete widget;
                continue;
            }
            delete row.widget;
            row.widget = widget;
            row.shape = shape;
            continue;
        }
        ShowValue(row.index, row.widget);
    }
}

void CScanDialog::FitToOptions()
{
    m_options->adjustSize();
    const QSize content = m_options->sizeHint();
    const int frame = 2 * m_scroll->frameWidth();
    const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
    const QSize own = sizeHint();
    const QSize scrollHint = m_scroll->sizeHint();
    // Takes the dialog's own hint and swaps the scroll area's share for the full form. With hints
    // of 300 by 400 for the dialog, 200 by 150 for the area and 500 by 900 for the form, a frame
    // of 2 and a bar of 15, this gives 617 by 1152.
    QSize wanted(own.width() - scrollHint.width() + content.width() + frame + bar,
                 own.height() - scrollHint.height() + content.height() + frame);
    if (const QScreen* shown = screen()) {
        // On a screen with 1920 by 1080 available the limit is 1632 by 918; a taller form scrolls.
        const QSize room = shown->availableGeometry().size() * 0.85;
        wanted = wanted.boundedTo(room);
    }
    // The minimum is applied last, so it wins over the screen limit.
    resize(wanted.expandedTo(QSize(480, 360)));
}

bool CScanDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QWidget*>(watched);
    // A wheel turn meant to scroll the form must not change a setting that happens to lie under
    // the pointer. A field the user has clicked into still gets the wheel itself.
    if (event->type() != QEvent::Wheel || !field || field->hasFocus())
        return QDialog::eventFilter(watched, event);
    QCoreApplication::sendEvent(m_scroll->verticalScrollBar(), event);
    return true;
}

QWidget* CScanDialog::MakeOptionWidget(int index)
{
    const SANE_Option_Descriptor& d = *m_device.Option(index);
    QWidget* widget = nullptr;
    // The order of the cases matters: a number option with several words must reach the text field
    // before the word-list and range cases, which handle one value only.
    if (d.type == SANE_TYPE_BUTTON) {
        auto* button = new QPushButton(Translated(d.title));
        // A button option has no value, so the device gets a null pointer.
        connect(button, &QPushButton::clicked, this, [this, index] { SetOption(index, nullptr); });
        widget = button;
    } else if (d.type == SANE_TYPE_STRING && d.constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        // The list shows translated names, while the item data keeps the device's own string, the
        // only form the device knows.
        auto* combo = new QComboBox;
        for (const SANE_String_Const* s = d.constraint.string_list; s && *s; ++s)
            combo->addItem(Translated(*s), QString::fromUtf8(*s));
        connect(combo, &QComboBox::activated, this, [this, index, combo, size = d.size] {
            QByteArray text = combo->currentData().toString().toUtf8();
            // SANE may write the value it really used back into the buffer, so the buffer has to
            // be as large as the option: "Gray" for an option of 10 bytes is padded to 10. There
            // is always room for the closing zero.
            text.resize(std::max<qsizetype>(size, text.size() + 1), '\0');
            SetOption(index, text.data());
        });
        widget = combo;
    } else if (d.type == SANE_TYPE_STRING) {
        auto* edit = new QLineEdit;
        // The option's size counts the closing zero, so a size of 32 allows 31 characters.
        edit->setMaxLength(std::max(0, static_cast<int>(d.size) - 1));
        connect(edit, &QLineEdit::editingFinished, this, [this, index, edit, size = d.size] {
            QByteArray text = edit->text().toUtf8();
            text.resize(std::max<qsizetype>(size, text.size() + 1), '\0');
            SetOption(index, text.data());
        });
        widget = edit;
    } else if (d.type == SANE_TYPE_BOOL) {
        auto* box = new QCheckBox;
        connect(box, &QCheckBox::clicked, this, [this, index](bool checked) {
            SANE_Word value = checked ? SANE_TRUE : SANE_FALSE;
            SetOption(index, &value);
        });
        widget = box;
    } else if (WordCount(d) > 1) {
        // A list of numbers is edited as text, one number after another.
        auto* edit = new QLineEdit;
        connect(edit, &QLineEdit::editingFinished, this, [this, index, edit, count = WordCount(d)] {
            const SANE_Option_Descriptor& od = *m_device.Option(index);
            // The device expects exactly count words. With four of them, "10 20" gives 10, 20, 0,
            // 0; numbers beyond the fourth are dropped, and a part that is not a number counts as
            // 0.
            std::vector<SANE_Word> values(static_cast<std::size_t>(count), 0);
            const QStringList parts = edit->text().simplified().split(QLatin1Char(' '));
            for (int i = 0; i < count && i < parts.size(); ++i)
                values[static_cast<std::size_t>(i)] = ToWord(od, parts[i].toDouble());
            SetOption(index, values.data());
        });
        widget = edit;
    } else if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
        auto* combo = new QComboBox;
        for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i)
            combo->addItem(NumberText(d, d.constraint.word_list[i]) + UnitSuffix(d.unit),
                           d.constraint.word_list[i]);
        connect(combo, &QComboBox::activated, this, [this, index, combo] {
            SANE_Word value = combo->currentData().toInt();
            SetOption(index, &value);
        });
        widget = combo;
    } else {
        auto* spin = new QDoubleSpinBox;
        // Set before the range, because the spin box rounds its limits to the number of decimals.
        spin->setDecimals(d.type == SANE_TYPE_FIXED ? 2 : 0);
        spin->setSuffix(UnitSuffix(d.unit));
        double low = std::numeric_limits<SANE_Word>::min(), high = std::numeric_limits<SANE_Word>::max();
        // Fixed-point words span only about -32768 to 32768, so the limits have to be converted
        // rather than taken as whole numbers.
        if (d.type == SANE_TYPE_FIXED) {
            low = SANE_UNFIX(std::numeric_limits<SANE_Word>::min());
            high = SANE_UNFIX(std::numeric_limits<SANE_Word>::max());
        }
        if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
            low = FromWord(d, d.constraint.range->min);
            high = FromWord(d, d.constraint.range->max);
            // A quant of 0 means that any value in the range will do, and the spin box keeps its
            // default step. The quant sets the step only; a typed value in between goes to the
            // device, which may round it.
            if (d.constraint.range->quant > 0)
                spin->setSingleStep(FromWord(d, d.constraint.range->quant));
        }
        spin->setRange(low, high);
        // Without this, typing 300 would send 3, 30 and 300 to the device one after the other.
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, index](double value) {
            SANE_Word word = ToWord(*m_device.Option(index), value);
            SetOption(index, &word);
        });
        widget = spin;
    }
    widget->setObjectName(QString::fromUtf8(d.name ? d.name : ""));
    widget->setToolTip(Translated(d.desc));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Long choices show in full in the list; the field itself takes the room there is.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kComboMinimumChars);
    }
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)) {
        // Strong focus leaves out focus by wheel, which spin boxes accept by default and which
        // would defeat eventFilter().
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(this);
    }
    // Comes after the signals are connected, which does no harm as ShowValue() blocks them.
    ShowValue(index, widget);
    return widget;
}

void CScanDialog::ShowValue(int index, QWidget* widget)
{
    const SANE_Option_Descriptor& d = *m_device.Option(index);
    widget->setEnabled(IsActive(d));
    // An option that is off has no value to show: its field keeps the last one.
    if (!IsActive(d) || d.type == SANE_TYPE_BUTTON)
        return;
    // Showing a value must not send it back: the spin box reports changes made by code too, and
    // that would set the option again.
    const QSignalBlocker blocker(widget);
    if (d.type == SANE_TYPE_STRING) {
        const std::optional<std::string> value = platform::scanner::OptionText(m_device, index, d);
        if (!value)
            return;
        const QString current = QString::fromStdString(*value);
        // A value that is not in the list gives index -1 and leaves the combo box without a
        // selection.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentIndex(combo->findData(current));
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(current);
        return;
    }
    // The device fills the option's whole size, so every word needs its place even where only the
    // first is shown.
    std::vector<SANE_Word> words(static_cast<std::size_t>(WordCount(d)), 0);
    if (m_device.GetValue(index, words.data()) != SANE_STATUS_GOOD)
        return;
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setChecked(words[0] != SANE_FALSE);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QStringList texts;
        for (SANE_Word w : words)
            texts << NumberText(d, w);
        edit->setText(texts.join(QLatin1Char(' ')));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setCurrentIndex(combo->findData(words[0]));
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
        spin->setValue(FromWord(d, words[0]));
    }
}

void CScanDialog::SetOption(int index, void* value)
{
    // After a reload the device wants its descriptor read again before the option is set; the
    // refresh that reads them all may still be queued.
    if (!m_device.Option(index))
        return;
    SANE_Int info = 0;
    const SANE_Status status = m_device.SetValue(index, value, &info);
    // The refresh puts the device's actual value back into the field. It leaves the status line
    // alone, so the message stays until the next option is set or a scan starts.
    if (status != SANE_STATUS_GOOD) {
        m_status->setText(QString::fromStdString(SaneBackend::StatusText(status)));
        ScheduleRebuild();
        return;
    }
    m_status->clear();
    // Reload means that other options may have changed as well; inexact means that the device took
    // a nearby value, which the field should now show.
    if (info & (SANE_INFO_RELOAD_OPTIONS | SANE_INFO_INEXACT))
        ScheduleRebuild();
}

void CScanDialog::ScheduleRebuild()
{
    // The widget that asked is still in its signal: it goes once control is back in the event loop.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Several changes before the event loop runs again share one refresh.
    QMetaObject::invokeMethod(this, &CScanDialog::RefreshOptions, Qt::QueuedConnection);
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
    // One reader at a time: m_thread stays set until ScanFinished() has cleared it.
    if (m_thread)
        return;
    m_status->clear();
    m_progress->setValue(0);
    SetBusy(true);
    m_reader = std::make_unique<platform::scanner::FrameReader>(m_device);
    // The reader calls this from the worker thread, while widgets may be touched only from the GUI
    // thread. The call is therefore queued to the bar and dropped if the bar is gone by then.
    m_reader->progress = [this](int perMille) {
        QMetaObject::invokeMethod(
            m_progress, [bar = m_progress, perMille] { bar->setValue(perMille); }, Qt::QueuedConnection);
    };
    // The worker alone writes m_outcome while it runs; the GUI thread reads it only after the wait
    // in ScanFinished().
    m_thread = QThread::create([this] { m_outcome = m_reader->Read(); });
    // Connected before the start, so that even a scan that ends at once is noticed. The dialog
    // lives in the GUI thread, so the slot runs there.
    connect(m_thread, &QThread::finished, this, &CScanDialog::ScanFinished);
    m_thread->start();
    emit ScanStarted();
}

void CScanDialog::CancelScan()
{
    if (!m_thread)
        return;
    // The request only asks the reader to stop. The dialog stays busy until the thread has ended,
    // and the disabled button shows that the request was taken.
    m_cancel->setEnabled(false);
    m_reader->Cancel();
}

void CScanDialog::ScanFinished()
{
    // The finished signal is sent shortly before the thread really ends, and a QThread must not be
    // deleted while it still runs.
    m_thread->wait();
    delete m_thread;
    // Cleared before the outcome is passed on, so a reject() from then on closes the dialog
    // instead of trying to cancel.
    m_thread = nullptr;
    m_reader.reset();
    // Progress updates still queued refer to the bar only, which outlives them.
    const SANE_Status status = m_outcome.status;
    // A cancelled scan is passed on like a good one, and m_twain tells them apart by the status.
    // The members are not used after the call.
    if (status == SANE_STATUS_GOOD || status == SANE_STATUS_CANCELLED) {
        m_twain.TransferReady(std::move(m_outcome));
        return;
    }
    // The device's own words stay in the dialog, which stays open for another try.
    m_outcome = {};
    m_status->setText(QString::fromStdString(SaneBackend::StatusText(status)));
    // The form and the scan button come back, with m_thread already cleared for a new StartScan().
    SetBusy(false);
}

void CScanDialog::reject()
{
    // The Escape key and the window's close button arrive here too. During a scan they only cancel
    // it, as the reader still needs the device.
    if (m_thread) {
        CancelScan();
        return;
    }
    m_twain.CloseRequest();
    // Asked after the close request, which may already have taken the dialog off the screen.
    if (isVisible())
        QDialog::reject();
}
