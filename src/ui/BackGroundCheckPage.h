#pragma once

#include "ui/PropertyPage.h"

class CKxBackGround;

// " 背景確認 ": how the background will sit on the page's label, painted into a square preview.
class CBackGroundCheckPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 472;

    CBackGroundCheckPage();

    CKxBackGround* m_pBackground = nullptr;
    int m_nLabelKind = 5;

    // The preview square inside a frame of size, and the label rectangle a tenth inside it.
    static QRect PreviewSquare(const QSize& size);
    QImage Render(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
