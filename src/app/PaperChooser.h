#pragma once

struct NewDocumentPaper;

// The paper dialog as the document commands need it: it reads the paper definition files itself
// (telling the user and answering false when the main one cannot be read), starts from the given
// paper (null: its own first choice) and answers the chosen paper on OK. The paper dialogs install it;
// without one the new-document and paper commands are disabled.
class PaperChooser
{
public:
    virtual ~PaperChooser() = default;
    virtual bool ChoosePaper(const NewDocumentPaper* start, NewDocumentPaper& chosen) = 0;
};
