/*
 * Lays out a preview area with scroll bars and a real-size check box, and has the owning
 * CFontSheet paint the text into it. Bar positions and the check state go to the sheet with each
 * paint; the sheet stores them and receives new pan ranges from the drawing, which are then read
 * back into the bars. As these values live in the sheet, a pane on another page can take them over
 * through SyncFromSheet.
 */
#include "ui/FontPreviewPane.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/geometry/Geometry.h"
#include "ui/FontSheet.h"
#include "ui/PropertyPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kCheckHeight = 22;
constexpr int kBarWidth = 16;

} // namespace

CFontPreviewPane::CFontPreviewPane(QWidget* page) : QWidget(page)
{
    CPropertyPage::SetControlId(this, 1075);
    m_frame = new QLabel(QStringLiteral("プレビュー"), this);
    m_sizeBox = new QWidget(this);
    CPropertyPage::SetControlId(m_sizeBox, 1587);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    CPropertyPage::SetControlId(m_hbar, 1585);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    CPropertyPage::SetControlId(m_vbar, 1586);
    m_check = new QCheckBox(QStringLiteral("等倍で表示する"), this);
    CPropertyPage::SetControlId(m_check, 1548);
    for (QScrollBar* bar : {m_hbar, m_vbar}) {
        bar->setSingleStep(kLineStep);
        bar->setPageStep(kPageStep);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_bUpdating)
                Invalidate();
        });
    }
    connect(m_check, &QCheckBox::clicked, this, [this] {
        UpdateScrollBars();
        Invalidate();
    });
    setMinimumSize(240, 180);
    Layout();
}

CFontSheet* CFontPreviewPane::Sheet() const
{
    auto* page = qobject_cast<CPropertyPage*>(parentWidget());
    return page ? dynamic_cast<CFontSheet*>(page->GetSheet()) : nullptr;
}

bool CFontPreviewPane::IsOneToOne() const
{
    return m_check->isChecked();
}

void CFontPreviewPane::Layout()
{
    const int labelHeight = 18;
    // At the minimum size of 240 by 180 the frame is 240 by 140 (180 - 18 - 22), the inner area
    // 236 by 136, and the preview 220 by 120 once the bars have taken 16 each way.
    const QRect frame(0, labelHeight, width(), height() - labelHeight - kCheckHeight);
    m_frame->setGeometry(0, 0, width(), labelHeight);
    const QRect inner = frame.adjusted(2, 2, -2, -2);
    m_sizeBox->setGeometry(inner.right() - kBarWidth + 1, inner.bottom() - kBarWidth + 1, kBarWidth,
                           kBarWidth);
    m_hbar->setGeometry(inner.left(), inner.bottom() - kBarWidth + 1, inner.width() - kBarWidth, kBarWidth);
    m_vbar->setGeometry(inner.right() - kBarWidth + 1, inner.top(), kBarWidth, inner.height() - kBarWidth);
    m_preview = QRect(inner.left(), inner.top(), inner.width() - kBarWidth, inner.height() - kBarWidth);
    m_check->setGeometry(0, frame.bottom() + 1, width(), kCheckHeight);
}

void CFontPreviewPane::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CFontPreviewPane::SyncFromSheet()
{
    CFontSheet* sheet = Sheet();
    if (!sheet)
        return;
    const QSignalBlocker blocker(m_check);
    m_check->setChecked(sheet->m_b1to1 != 0);
    UpdateScrollBars();
}

void CFontPreviewPane::UpdateScrollBars()
{
    CFontSheet* sheet = Sheet();
    const bool real = IsOneToOne();
    m_hbar->setEnabled(real);
    m_vbar->setEnabled(real);
    // Without a sheet or at fitted size the bars keep their last range and value.
    if (!sheet || !real)
        return;
    // Setting a range or value can emit valueChanged. paintEvent calls this method, so without the
    // flag one paint could request the next.
    m_bUpdating = true;
    const int rx = RoundToInt(sheet->m_dRangeX * 0.5);
    const int ry = RoundToInt(sheet->m_dRangeY * 0.5);
    // A sheet range of 300 gives -150 to 150, so an offset of 0 lies in the middle.
    m_hbar->setRange(-rx, rx);
    m_vbar->setRange(-ry, ry);
    m_hbar->setValue(RoundToInt(sheet->m_dOffsetX));
    m_vbar->setValue(RoundToInt(sheet->m_dOffsetY));
    m_bUpdating = false;
}

void CFontPreviewPane::Invalidate()
{
    update(m_preview);
}

void CFontPreviewPane::paintEvent(QPaintEvent* event)
{
    CFontSheet* sheet = Sheet();
    if (!sheet || !event->rect().intersects(m_preview))
        return;
    // The sheet draws with its origin at 0,0 into an image of the preview's size; the painter then
    // puts that image in its place in the pane.
    QImage image(m_preview.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        platform::DeviceContext dc(image);
        const RECT r{0, 0, m_preview.width(), m_preview.height()};
        sheet->PaintPagePreview(dc, r, m_hbar->value(), m_vbar->value(), IsOneToOne() ? 1 : 0);
    }
    QPainter painter(this);
    painter.drawImage(m_preview.topLeft(), image);
    // The paint has just refreshed the sheet's ranges, so the bars are matched to them only now.
    UpdateScrollBars();
}
