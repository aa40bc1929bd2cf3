/*
 * Opens the text sheet for a part about to be made: the values go into a local sheet, the sheet
 * runs, and on OK they are read back. After a cancel the caller's values are unchanged.
 */
#include "ui/NewTextFontSheet.h"

#include "ui/FontSheet.h"

bool NewTextFontSheet::EditNewText(QWidget* parent, Values& values)
{
    CFontSheet sheet(CFontSheet::kCaptionText, parent);
    return Run(sheet, values);
}

bool NewTextFontSheet::EditNewDatedText(QWidget* parent, int mode, const QString& caption, Values& values,
                                        int& number, int& format)
{
    (void)caption; // the sheet's caption follows its mode
    if (mode != 1 && mode != 2)
        return false;
    CFontSheet sheet(mode == 1 ? CFontSheet::kCaptionYear : CFontSheet::kCaptionMonth, parent);
    sheet.m_nPartKind = mode;
    sheet.m_nNumber = number;
    sheet.SetNumberFormat(format);
    if (!Run(sheet, values))
        return false;
    // Number and format live outside Values, so they are copied back here, after Run has reported
    // OK.
    number = sheet.m_nNumber;
    format = sheet.GetNumberFormat();
    return true;
}

bool NewTextFontSheet::Run(CFontSheet& sheet, Values& values)
{
    sheet.m_strText = values.text;
    sheet.m_style = values.style;
    sheet.m_layout = values.layout;
    sheet.m_frame = values.frame;
    sheet.m_bNewPart = 1;
    // The sheet gets plain pointers; values still owns the images while it runs.
    sheet.SetFillImages({values.faceImage.get(), values.shadowImage.get()});
    if (sheet.exec() != QDialog::Accepted)
        return false;
    values.text = sheet.m_strText;
    values.style = sheet.m_style;
    values.layout = sheet.m_layout;
    values.frame = sheet.m_frame;
    const TextFillImages images = sheet.GetFillImages();
    // Each clone is made before the assignment drops the old image, which the sheet was given and
    // may still point to.
    values.faceImage =
        std::shared_ptr<CKxImageItem>(CloneImageItem(images.face).release(), ImageItemRelease{});
    values.shadowImage =
        std::shared_ptr<CKxImageItem>(CloneImageItem(images.shadow).release(), ImageItemRelease{});
    return true;
}
