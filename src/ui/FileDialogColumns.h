#pragma once

class QFileDialog;

// The detail list of our file dialogs: as the dialog shows, the size and type columns are widened
// where they are too narrow for any size and for a folder's type in the dialog's font. A width kept
// from an earlier use stays when it is wider.
void KeepFileColumnsReadable(QFileDialog& dialog);
