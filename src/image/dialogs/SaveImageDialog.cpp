/*
 * Extends Qt's own save dialog with a resolution field and keeps the default suffix in line with
 * the chosen file type. Ask() is the way through it: it fills in the starting resolution, runs the
 * dialog and returns path and resolution together. accept() stands between the Save button and the
 * base class, so a bad resolution stops the dialog from closing before the file name is looked at.
 */
#include "image/dialogs/SaveImageDialog.h"

#include "ui/FileDialogColumns.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>

CSaveImageDialog::CSaveImageDialog(QWidget* parent, const DialogOpeners::FileRequest& request)
    : QFileDialog(parent, request.title, request.folder, request.filter)
{
    // The resolution row lives in the dialog's own layout, which only the built-in dialog has.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(request.defaultSuffix);
    // The chosen file type decides the extension a name typed without one gets.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        // A type without a plain extension, such as one with only "*", leaves the previous suffix
        // in force.
        if (const QString suffix = SuffixOf(filter); !suffix.isEmpty())
            setDefaultSuffix(suffix);
    });
    if (!request.selectedFilter.isEmpty()) {
        selectNameFilter(request.selectedFilter);
        // filterSelected reports the user's choices, not this preselection, so the suffix is set
        // here as well.
        if (const QString suffix = SuffixOf(request.selectedFilter); !suffix.isEmpty())
            setDefaultSuffix(suffix);
    }
    AddResolutionRow();
    KeepFileColumnsReadable(*this);
}

QString CSaveImageDialog::SuffixOf(const QString& filter)
{
    // Finds the first "*." followed by word characters, so "*.*" does not match and gives an empty
    // suffix.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

void CSaveImageDialog::AddResolutionRow()
{
    auto* label = new QLabel(QStringLiteral("保存解像度(&H)"), this);
    m_pResolution = new QLineEdit(this);
    // The largest valid value has three digits; a fourth character still fits and is judged by
    // ParseResolution().
    m_pResolution->setMaxLength(4);
    m_pResolution->setObjectName(QStringLiteral("resolution"));
    m_pResolution->setWhatsThis(QStringLiteral("保存解像度を指定します。"));
    label->setBuddy(m_pResolution);
    m_pRange = new QLabel(QStringLiteral("(%1～%2 DPI)").arg(kMinResolution).arg(kMaxResolution), this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pResolution);
    row->addWidget(m_pRange);
    // The size choice stays hidden and disabled, as the export offers none.
    const QString sizes[] = {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(sizes[i], this);
        button->setChecked(i == m_nSizeChoice);
        button->setEnabled(false);
        button->setVisible(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid) {
        layout()->addWidget(label);
        layout()->addItem(row);
        return;
    }
    const int at = grid->rowCount();
    grid->addWidget(label, at, 0);
    // The row takes all columns after the label's: in a grid of three columns it spans two.
    grid->addLayout(row, at, 1, 1, grid->columnCount() - 1);
}

void CSaveImageDialog::SetResolutionText(const QString& text)
{
    m_pResolution->setText(text.left(4));
}

QString CSaveImageDialog::ResolutionMessage()
{
    return QStringLiteral("解像度は整数で%1～%2を入力してください。").arg(kMinResolution).arg(kMaxResolution);
}

bool CSaveImageDialog::ParseResolution(const QString& text, int* resolution)
{
    const QString trimmed = text.trimmed();
    const QByteArray bytes = trimmed.toUtf8();
    errno = 0;
    // strtol() stops at the first character that is not a digit and gives 0 for text without a
    // number, which the range check then turns down.
    long value = std::strtol(bytes.constData(), nullptr, 10);
    if (errno == ERANGE || value < kMinResolution || value > kMaxResolution)
        return false;
    // Writing the number back catches what strtol() lets through: "150.5" and "150dpi" both read
    // as 150 but differ from "150", and so do "0150" and "+150". On failure *resolution is left
    // untouched.
    if (QString::number(value) != trimmed)
        return false;
    *resolution = static_cast<int>(value);
    return true;
}

void CSaveImageDialog::accept()
{
    int value = 0;
    // The message leaves the text as typed and puts the cursor back in the field; m_nResolution
    // keeps its earlier value.
    if (!ParseResolution(m_pResolution->text(), &value)) {
        DialogOpeners::ShowMessage(this, ResolutionMessage());
        m_pResolution->setFocus();
        return;
    }
    m_nResolution = value;
    // The type shown when OK is pressed decides, however it came to be chosen.
    if (const QString suffix = SuffixOf(selectedNameFilter()); !suffix.isEmpty())
        setDefaultSuffix(suffix);
    QFileDialog::accept();
}

QString CSaveImageDialog::Ask(QWidget* parent, const DialogOpeners::FileRequest& request, int* dpi)
{
    CSaveImageDialog dialog(parent, request);
    dialog.m_nResolution = *dpi;
    dialog.SetResolutionText(QString::number(*dpi));
    // When cancelled, *dpi keeps the caller's value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    *dpi = dialog.m_nResolution;
    return dialog.selectedFiles().front();
}
