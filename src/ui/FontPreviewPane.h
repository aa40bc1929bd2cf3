#pragma once

#include <QRect>
#include <QWidget>

class CFontSheet;
class QCheckBox;
class QScrollBar;

// The preview frame of a text sheet page (1075) with its size box (1587), scroll bars (1585, 1586)
// and "等倍で表示する" (1548). The sheet draws the text; at real size the bars pan it.
class CFontPreviewPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLineStep = 50;
    static constexpr int kPageStep = 100;

    explicit CFontPreviewPane(QWidget* page);

    QCheckBox* OneToOneCheck() const { return m_check; }
    QScrollBar* HorizontalBar() const { return m_hbar; }
    QScrollBar* VerticalBar() const { return m_vbar; }
    QRect PreviewRect() const { return m_preview; }
    bool IsOneToOne() const;

    // Takes the sheet's real-size flag and offsets (on activation).
    void SyncFromSheet();
    // Enables the bars at real size with the sheet's ranges and offsets.
    void UpdateScrollBars();
    // Repaints the preview.
    void Invalidate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFontSheet* Sheet() const;
    void Layout();

    QWidget* m_frame = nullptr;
    QWidget* m_sizeBox = nullptr;
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;
    QCheckBox* m_check = nullptr;
    QRect m_preview;
    bool m_bUpdating = false;
};
