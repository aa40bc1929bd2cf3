#pragma once

#include "platform/scanner/ScanBackend.h"

#include <QDialog>

#include <string>
#include <vector>

class QTreeWidget;

// The list of scanners to choose the one scans come from.
class CScanSourceDialog : public QDialog
{
    Q_OBJECT

public:
    CScanSourceDialog(const std::vector<platform::scanner::DeviceInfo>& devices, const std::string& current,
                      QWidget* parent = nullptr);

    // The device's name; empty when none is selected.
    std::string Chosen() const;
    QTreeWidget* List() const { return m_list; }

private:
    QTreeWidget* m_list = nullptr;
};
