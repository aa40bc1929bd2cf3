#pragma once

#include "edit/ImagePicker.h"

#include <memory>
#include <string>
#include <utility>

// A picker that answers every run with one file, or with another of the chooser's buttons.
class OneFilePicker : public ImagePicker
{
public:
    explicit OneFilePicker(std::string path, int code = kFile) : m_code(code), m_path(std::move(path)) {}
    bool Run(QWidget*) override { return true; }
    int GetResult() const override { return m_code; }
    std::string GetPath() const override { return m_path; }
    std::unique_ptr<CDIB> TakeImage() override { return nullptr; }
    bool GetChosenImageFlag() const override { return false; }

private:
    int m_code;
    std::string m_path;
};
