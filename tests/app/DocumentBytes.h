#pragma once

#include "document/PondrelDoc.h"
#include "platform/archive/Archive.h"
#include "support/RecordingAppServices.h"

#include <QByteArray>

#include <functional>

namespace apptest {

// A4, as a user's paper settings give it.
inline NewDocumentPaper A4Paper()
{
    NewDocumentPaper paper;
    paper.form.m_dSheetWidth = 2100.0;
    paper.form.m_dSheetHeight = 2970.0;
    return paper;
}

// The bytes of a new document on paper, once fill has put in what the test needs, as this program
// writes it; no window hears of it.
inline QByteArray NewDocumentBytes(NewDocumentPaper paper = {},
                                   const std::function<void(CPondrelDoc&, RecordingAppServices&)>& fill = {})
{
    RecordingAppServices services;
    services.mainWindow = false;
    services.newDocumentPaper = &paper;
    CPondrelDoc doc;
    doc.OnNewDocument();
    if (fill)
        fill(doc, services);
    platform::Archive ar;
    doc.Serialize(ar);
    return ar.bytes();
}

} // namespace apptest
