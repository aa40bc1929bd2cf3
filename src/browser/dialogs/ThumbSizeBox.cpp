/*
 * Builds the thumbnail size controls of the browser sheets and keeps a window rectangle in the
 * profile. Create places the controls from one button slot, while the two static functions form a
 * pair: SaveWindowRect writes the text that LoadWindowRect reads back.
 */
#include "browser/dialogs/ThumbSizeBox.h"

#include "platform/profile/Profile.h"
#include "ui/PropertyPage.h"
#include "ui/SliderCtrl.h"
#include "ui/WindowPlace.h"

#include <QGroupBox>
#include <QLabel>
#include <QStringList>

#include <initializer_list>

// The slot slides down by 2h/3 twice, first for the labels and then for the slider. With h = 26
// the steps are 17 each, so the slider starts 34 below the box's top and, 36 high, ends at 70,
// inside the box's 78 + m.
void CThumbSizeBox::Create(QWidget* parent, const QRect& place, int m, int position)
{
    const int w = place.width();
    const int h = place.height();
    QRect slot = place;
    m_box = new QGroupBox(QStringLiteral("サイズ"), parent);
    CPropertyPage::SetControlId(m_box, kBoxId);
    m_box->setGeometry(slot.left(), slot.top(), w, 3 * h + m);
    slot.translate(0, 2 * h / 3);
    const int inLeft = slot.left() + 10;
    const int inRight = slot.left() + w - 10;
    m_small = new QLabel(QStringLiteral("小"), parent);
    CPropertyPage::SetControlId(m_small, kSmallLabelId);
    m_small->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_small->setGeometry(inLeft, slot.top(), inRight - inLeft, h);
    const int middle = (inLeft + inRight) / 2;
    m_large = new QLabel(QStringLiteral("大"), parent);
    CPropertyPage::SetControlId(m_large, kLargeLabelId);
    m_large->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_large->setGeometry(middle, slot.top(), inRight - middle, h);
    slot.translate(0, 2 * h / 3);
    m_slider = new CSliderCtrl(Qt::Horizontal, parent);
    CPropertyPage::SetControlId(m_slider, kSliderId);
    m_slider->setTickPosition(QSlider::TicksAbove);
    m_slider->setGeometry(slot.left() + 2, slot.top(), w - 4, h + 10);
    m_slider->SetRange(0, 100);
    m_slider->SetPos(position);
    m_slider->SetTicFreq(25);
    m_slider->SetPageSize(25);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so each
    // control is shown explicitly.
    for (QWidget* control : std::initializer_list<QWidget*>{m_box, m_small, m_large, m_slider})
        control->show();
}

void CThumbSizeBox::SaveWindowRect(const char* section, const QString& value, const QWidget& window)
{
    const QRect r = WindowPlace::FrameRect(window);
    platform::AppProfile().WriteProfileString(section, value,
                                              QStringLiteral("%1,%2,%3,%4")
                                                  .arg(r.left())
                                                  .arg(r.top())
                                                  .arg(r.left() + r.width())
                                                  .arg(r.top() + r.height())
                                                  .toStdString());
}

// The caller's rect is written only on success, so a default put there beforehand survives a false
// return.
bool CThumbSizeBox::LoadWindowRect(const char* section, const QString& value, QRect* rect)
{
    const QString text = QString::fromStdString(platform::AppProfile().GetProfileString(section, value));
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // The stored right and bottom lie one past the frame, while this QRect constructor takes the
    // last pixel inside. Left 100 and width 640 are stored as 100 and 740; 739 here gives the
    // width 640 again.
    const QRect stored(QPoint(values[0], values[1]), QPoint(values[2] - 1, values[3] - 1));
    if (stored.isEmpty())
        return false;
    *rect = stored;
    return true;
}
