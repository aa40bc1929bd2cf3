#include "ui/FileDialogColumns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;

// The widest text a column shows for these samples, with the room the view leaves around a text.
int ColumnWidth(const QTreeView& view, const QStringList& samples)
{
    const QFontMetrics metrics(view.font());
    int text = 0;
    for (const QString& sample : samples)
        text = std::max(text, metrics.horizontalAdvance(sample));
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return text + 2 * margin + metrics.averageCharWidth();
}

void Widen(QTreeView& view)
{
    const QLocale locale;
    QStringList sizes;
    // Just below each unit step, where a size's text is longest.
    for (qint64 bytes : {qint64(1023), qint64(1048575), qint64(1073741823), qint64(1099511627775)})
        sizes << locale.formattedDataSize(bytes);
    const QString folder =
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
    QHeaderView* header = view.header();
    for (const auto& [column, width] : {std::pair{kSizeColumn, ColumnWidth(view, sizes)},
                                        std::pair{kTypeColumn, ColumnWidth(view, {folder})}}) {
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
    }
}

// Waits for the dialog to show: Qt makes its widgets and puts back their stored widths only then.
class ColumnWidener : public QObject
{
public:
    explicit ColumnWidener(QFileDialog& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* view = watched->findChild<QTreeView*>(QStringLiteral("treeView")))
                Widen(*view);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeepFileColumnsReadable(QFileDialog& dialog)
{
    new ColumnWidener(dialog);
}
