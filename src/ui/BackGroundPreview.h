#pragma once

#include <QSizeF>
#include <QWidget>

class CKxBackGround;

// The background pages' preview: white, and the whole background (fill and frame) painted into the
// largest rectangle of the edited page's proportions centred in it.
class CBackGroundPreview : public QWidget
{
    Q_OBJECT
public:
    explicit CBackGroundPreview(QWidget* parent = nullptr);

    CKxBackGround* m_pBackground = nullptr;
    QSizeF m_pageSize{2100, 2970}; // 0.1 mm
    // What the preview shows now.
    QImage Render() const;
    // The page-proportioned rectangle inside a frame of size.
    static QRect PageRect(const QSize& size, const QSizeF& page);

protected:
    void paintEvent(QPaintEvent* event) override;
};
