#pragma once

#include "app/DocumentBrowser.h"

#include <functional>
#include <string>

// The open commands' document browser: the document sheet, starting in the given folder, with the
// templates of the program folder behind its template button.
class FileOpenBrowser : public DocumentBrowser
{
public:
    explicit FileOpenBrowser(std::function<std::string()> programFolder)
        : m_programFolder(std::move(programFolder))
    {
    }
    std::string ChooseDocument(const std::string& folder) override;

    static constexpr int kCaptionId = 33237;

private:
    std::function<std::string()> m_programFolder;
};
