/*
 * Passes view notifications to the application services and resets a document for reuse.
 */
#include "model/DocumentBase.h"

#include "model/AppServices.h"

void DocumentBase::UpdateAllViews(ViewHost* sender, long hint, void* hintObject)
{
    GetAppServices().UpdateAllViews(sender, hint, hintObject);
}

bool DocumentBase::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    // Cleared last, so a DeleteContents override that sets the flag cannot leave the new document
    // modified.
    SetModifiedFlag(false);
    return true;
}
