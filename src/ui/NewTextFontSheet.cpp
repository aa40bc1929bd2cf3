#include "ui/NewTextFontSheet.h"

#include "ui/FontSheet.h"

bool NewTextFontSheet::EditNewText(QWidget* parent, Values& values)
{
    CFontSheet sheet(CFontSheet::kCaptionText, parent);
    sheet.m_strText = values.text;
    sheet.m_style = values.style;
    sheet.m_layout = values.layout;
    sheet.m_frame = values.frame;
    sheet.m_bNewPart = 1;
    sheet.SetFillImages({values.faceImage.get(), values.shadowImage.get()});
    if (sheet.exec() != QDialog::Accepted)
        return false;
    values.text = sheet.m_strText;
    values.style = sheet.m_style;
    values.layout = sheet.m_layout;
    values.frame = sheet.m_frame;
    const TextFillImages images = sheet.GetFillImages();
    values.faceImage =
        std::shared_ptr<CKxImageItem>(CloneImageItem(images.face).release(), ImageItemRelease{});
    values.shadowImage =
        std::shared_ptr<CKxImageItem>(CloneImageItem(images.shadow).release(), ImageItemRelease{});
    return true;
}
