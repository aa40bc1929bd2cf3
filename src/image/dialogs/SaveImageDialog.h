#pragma once

#include "ui/DialogOpeners.h"

#include <QFileDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

// The save-file dialog of the image export with one more row: the resolution in DPI, 50 to 600. A
// resolution that is not a plain whole number in the range keeps the dialog open with a message before
// the dialog's own check of the file name runs.
class CSaveImageDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr int kMinResolution = 50;
    static constexpr int kMaxResolution = 600;

    CSaveImageDialog(QWidget* parent, const DialogOpeners::FileRequest& request);

    // The resolution text shown; set before the run.
    void SetResolutionText(const QString& text);
    // The accepted resolution: 50 until a choice is accepted.
    int m_nResolution = kMinResolution;
    // The size choice of the hidden buttons.
    int m_nSizeChoice = 1;

    QLineEdit* ResolutionEdit() const { return m_pResolution; }
    QLabel* RangeLabel() const { return m_pRange; }

    // The resolution the text stands for: trimmed, written plainly ("%d" of its value gives it back) and
    // within the range; false otherwise.
    static bool ParseResolution(const QString& text, int* resolution);
    static QString ResolutionMessage();
    // The extension of a file type's first pattern ("JPEG (*.jpg *.JPG)" gives "jpg"); empty without one.
    static QString SuffixOf(const QString& filter);

    // The dialog as the save-image opener runs it: the chosen path with its resolution in *dpi (which
    // also gives the starting value), or empty when cancelled.
    static QString Ask(QWidget* parent, const DialogOpeners::FileRequest& request, int* dpi);

public slots:
    void accept() override;

private:
    void AddResolutionRow();

    QLineEdit* m_pResolution = nullptr;
    QLabel* m_pRange = nullptr;
};
