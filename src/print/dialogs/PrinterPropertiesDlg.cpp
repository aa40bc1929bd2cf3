/*
 * Builds one combo box for each print option that the source has choices for and turns the
 * selections back into option and value pairs. The constructor fetches choices and defaults and
 * keeps each choice list in m_rows beside its box. The boxes show labels while GetOptions returns
 * values, and the index alone links the two, so a box's items and its choices must stay in the
 * same order.
 */
#include "print/dialogs/PrinterPropertiesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString OptionTitle(const std::string& option)
{
    if (option == platform::kMediaTypeOption)
        return QStringLiteral("用紙種類(&M):");
    if (option == platform::kPrintQualityOption)
        return QStringLiteral("印刷品質(&Q):");
    if (option == platform::kColorModeOption)
        return QStringLiteral("カラー(&C):");
    // Whatever is not matched above gets the title for two-sided printing, so an option added to
    // EditedOptions needs its own branch here.
    return QStringLiteral("両面印刷(&D):");
}

// An empty string stands for "not chosen yet"; a stored value that is itself empty is therefore
// treated the same way and gives way to the printer's default.
std::string ChosenValue(const platform::JobOptions& options, const std::string& option)
{
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&option](const auto& pair) { return pair.first == option; });
    return it != options.end() ? it->second : std::string();
}

} // namespace

const std::vector<std::string>& CPrinterPropertiesDlg::EditedOptions()
{
    static const std::vector<std::string> options{platform::kMediaTypeOption, platform::kPrintQualityOption,
                                                  platform::kColorModeOption, platform::kSidesOption};
    return options;
}

CPrinterPropertiesDlg::CPrinterPropertiesDlg(platform::PrinterOptionSource& source,
                                             const std::string& printer, const platform::JobOptions& options,
                                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(printer) + QStringLiteral(" のプロパティ"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const std::string& option : EditedOptions()) {
        Row row{option, source.GetChoices(printer, option), nullptr};
        // Skipped before a box exists, so each entry of m_rows has a box and at least one choice.
        if (row.choices.empty())
            continue;
        row.box = new QComboBox(this);
        for (const platform::PrinterChoice& choice : row.choices)
            row.box->addItem(QString::fromStdString(choice.label));
        std::string current = ChosenValue(options, option);
        if (current.empty())
            current = source.GetDefault(printer, option);
        const auto it =
            std::find_if(row.choices.begin(), row.choices.end(),
                         [&current](const platform::PrinterChoice& c) { return c.value == current; });
        // With the values "a" and "b" and "b" current, index 1 is shown. A value the printer does
        // not list falls back to index 0, and GetOptions then returns that first choice.
        row.box->setCurrentIndex(it != row.choices.end() ? static_cast<int>(it - row.choices.begin()) : 0);
        form->addRow(OptionTitle(option), row.box);
        // The row is moved last because the iterator above points into its choices.
        m_rows.push_back(std::move(row));
    }
    if (m_rows.empty())
        layout->addWidget(new QLabel(QStringLiteral("このプリンタには設定できる項目がありません。"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

platform::JobOptions CPrinterPropertiesDlg::GetOptions() const
{
    platform::JobOptions options;
    for (const Row& row : m_rows) {
        const int index = row.box->currentIndex();
        // currentIndex is -1 for a box without a selection; such an option is left out of the
        // result.
        if (index >= 0 && index < static_cast<int>(row.choices.size()))
            options.emplace_back(row.option, row.choices[static_cast<std::size_t>(index)].value);
    }
    return options;
}

QComboBox* CPrinterPropertiesDlg::OptionBox(const std::string& option) const
{
    for (const Row& row : m_rows) {
        if (row.option == option)
            return row.box;
    }
    return nullptr;
}
