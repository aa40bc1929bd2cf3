#pragma once

#include "platform/printer/PrinterOptionSource.h"
#include "platform/printer/PrinterSystem.h"

#include <QDialog>

#include <vector>

class QComboBox;

// The printer's own settings as the print system offers them: media type, print quality, colour mode
// and sides, each by its localized name. Options the printer does not offer are left out.
class CPrinterPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    // The options edited here, in their order on the dialog.
    static const std::vector<std::string>& EditedOptions();

    // options: the values chosen so far; an option without one shows the printer's default.
    CPrinterPropertiesDlg(platform::PrinterOptionSource& source, const std::string& printer,
                          const platform::JobOptions& options, QWidget* parent = nullptr);

    // After OK: every offered option with its chosen value.
    platform::JobOptions GetOptions() const;
    // The box of an option; null when the printer does not offer it.
    QComboBox* OptionBox(const std::string& option) const;

private:
    struct Row
    {
        std::string option;
        std::vector<platform::PrinterChoice> choices;
        QComboBox* box = nullptr;
    };
    std::vector<Row> m_rows;
};
