/*
 * Swaps the factory behind CImageChooser::Picker() for one whose pickers refuse at once, and puts
 * the former factory back when the guard is destroyed.
 */
#pragma once

#include "edit/ImageChooser.h"

#include <memory>
#include <string>

// While it lives, every offer of a picture (a copied sheet offers a background) is cancelled.
class CancelledPickerGuard
{
public:
    CancelledPickerGuard()
    {
        CImageChooser::Picker() = [](const ImagePicker::Setup&) { return std::make_unique<Cancelled>(); };
    }
    ~CancelledPickerGuard() { CImageChooser::Picker() = m_previous; }
    CancelledPickerGuard(const CancelledPickerGuard&) = delete;
    CancelledPickerGuard& operator=(const CancelledPickerGuard&) = delete;

private:
    struct Cancelled : ImagePicker
    {
        bool Run(QWidget*) override { return false; }
        int GetResult() const override { return kNothing; }
        std::string GetPath() const override { return {}; }
        std::unique_ptr<CDIB> TakeImage() override { return nullptr; }
        bool GetChosenImageFlag() const override { return false; }
    };
    // This initializer runs before the constructor body, so it holds the factory from before the
    // swap. Nested guards must therefore end in reverse order.
    CImageChooser::PickerFactory m_previous = CImageChooser::Picker();
};
