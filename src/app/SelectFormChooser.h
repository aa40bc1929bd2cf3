#pragma once

#include "app/PaperChooser.h"

#include <functional>
#include <string>

class CPondrelApp;
class CSelectForm;
class QWidget;

// The paper dialog behind the document commands: it reads the definition files from the program
// folder and the user's sheets, runs the dialog and hands the choice back.
class SelectFormChooser : public PaperChooser
{
public:
    struct Places
    {
        QWidget* parent = nullptr;
        std::string programFolder;
        std::string userSheetPath; // empty: the user's sheets are neither read nor written
    };

    explicit SelectFormChooser(std::function<Places()> places);

    bool ChoosePaper(const NewDocumentPaper* start, NewDocumentPaper& chosen) override;

    // Fills the dialog's paper list: the main file first (false, after telling the user, when it gives
    // nothing), the web file, then the user's sheets or, when they give nothing, the default ones. A user
    // file that is there but could not be read is marked in the dialog, so that it is not written over.
    static bool LoadPapers(CSelectForm& dialog, const Places& places);

    // Runs the dialog; modal unless replaced (tests answer for it).
    std::function<int(CSelectForm&)> run;

private:
    std::function<Places()> m_places;
    // The unreadable user file the user was told of: once is enough.
    std::string m_strToldUnread;
};

// Makes the paper dialog the application's paper chooser; the application owns it.
void InstallPaperChooser(CPondrelApp& app);
