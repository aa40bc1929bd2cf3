#pragma once

#include "edit/ImagePicker.h"

// The picker until the album browser takes its place: a file dialog on the content folder (the
// documents folder for photos and while the content folder is missing) listing the picture files the loaders
// read, and clip art for illustrations. A chosen file answers kFile with its path; anything else kNothing.
class FilePicker : public ImagePicker
{
public:
    explicit FilePicker(Setup setup);

    bool Run(QWidget* parent) override;
    int GetResult() const override { return m_result; }
    std::string GetPath() const override { return m_path; }
    std::unique_ptr<CDIB> TakeImage() override;
    bool GetChosenImageFlag() const override { return false; }

    // The file-type line of the dialog for a mode.
    static QString Filter(int mode);
    // Where the dialog starts for a setup.
    static QString StartFolder(const Setup& setup);

private:
    Setup m_setup;
    int m_result = kNothing;
    std::string m_path;
};
