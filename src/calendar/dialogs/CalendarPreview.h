#pragma once

#include <QWidget>

#include <functional>

class CKxCalendarParts;

// The preview static of the calendar pages: the working calendar drawn opaque into the client area
// less 11 pixels on a white ground.
class CCalendarPreview : public QWidget
{
    Q_OBJECT
public:
    explicit CCalendarPreview(QWidget* parent = nullptr);

    void SetPart(CKxCalendarParts* part) { m_pPart = part; }
    // Runs before each drawing (the background page writes itself into the part there).
    std::function<void()> beforeDraw;
    // Draws the part as a preview of the size of the widget.
    QImage Render();
    int DrawCount() const { return m_nDraws; }

    // The preview drawing: white inside rect shrunk by 1, the calendar inside it shrunk by 10 more,
    // with the part's transparency 0 for the call.
    static void DrawPreview(QImage& image, CKxCalendarParts& part);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CKxCalendarParts* m_pPart = nullptr;
    int m_nDraws = 0;
};
