#pragma once

#include "ui/TextFillPage.h"

// " 文字色 ": the face fill of the text, one colour, an image, a gradient or a hatch pattern.
class CFontColorPage : public CTextFillPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 392;

    explicit CFontColorPage(QWidget* parent = nullptr);

    // Image mode needs a picture.
    bool Validate();
    // The record's kind follows the chosen mode: a kind none of the modes shows becomes a colour.
    void StoreMode();
    bool OnKillActive() override;
};
