#pragma once

#include "text/dialogs/BorderPreview.h"

#include <QPushButton>

// A preview button that draws the white face, the black frame when selected, and the sample the
// window's drawer paints inside them.
class BorderFaceButton : public QPushButton, public BorderPreview
{
public:
    static constexpr int kFrameWidth = 4;

    explicit BorderFaceButton(const QString& text, QWidget* parent = nullptr);

    QAbstractButton* Button() override { return this; }
    void SetEntry(const BORDER_ENTRY* entry) override { m_entry = entry; }
    const BORDER_ENTRY* Entry() const override { return m_entry; }
    void SetSelected(bool selected) override { m_selected = selected; }
    bool IsSelected() const override { return m_selected; }

    // Face and frame into r; answers the area inside them for the sample.
    static QRect DrawFace(QPainter& painter, QRect r, bool selected, int frameWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BORDER_ENTRY* m_entry = nullptr;
    bool m_selected = false;
};
