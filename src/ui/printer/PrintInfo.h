#pragma once

#include "ui/printer/PrintDevice.h"

#include <QString>

#include <memory>

// One print job's information as the print loop and the views share it: the page range, the page
// being printed, whether to go on, how the job was asked for, and the printer it prints on.
struct CPrintInfo
{
    int minPage = 1;
    int maxPage = 0xFFFF;
    int fromPage = 1;
    int toPage = 0xFFFF;
    int currentPage = 1;
    bool continuePrinting = true;
    // Printing without the option sheet (57608, the command line).
    bool direct = false;
    // The copies the printer itself makes.
    int copies = 1;
    // The job's printer; null until the preparation finds one.
    std::unique_ptr<PrintDevice> device;
    // Where the PDF writer writes; empty: the print loop asks for a file.
    QString outputFile;
};
