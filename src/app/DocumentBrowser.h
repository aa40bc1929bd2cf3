#pragma once

#include <string>

// The document browser of the open commands: the chosen path (UTF-8) in folder, empty when
// cancelled. The browser installs it; without one the open commands use a file dialog.
class DocumentBrowser
{
public:
    virtual ~DocumentBrowser() = default;
    virtual std::string ChooseDocument(const std::string& folder) = 0;
};
