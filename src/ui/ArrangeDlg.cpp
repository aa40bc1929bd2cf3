/*
 * Asks for one horizontal and one vertical alignment and shows the effect on three sample
 * rectangles. The choices live in m_nHorz and m_nVert: showing the dialog copies them to the radio
 * buttons, while a click or OK copies the buttons back. The preview is drawn from these members,
 * not from the buttons, so they must be updated before it is repainted. PreviewRects does the
 * geometry separately from the painting.
 */
#include "ui/ArrangeDlg.h"

#include "ui/AppHelp.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewWidth = 113;
constexpr int kPreviewHeight = 114;

RECT Shifted(RECT r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void PaintPreview(QPainter& painter, const RECT& p, int horz, int vert)
{
    painter.fillRect(QRect(p.left, p.top, p.right - p.left, p.bottom - p.top), Qt::white);
    painter.setPen(Qt::black);
    const std::array<QColor, 3> colors{QColor(0, 255, 255), QColor(255, 255, 0), QColor(255, 0, 255)};
    const std::array<RECT, 3> rects = CArrangeDlg::PreviewRects(p, horz, vert);
    // Later rectangles cover earlier ones, so the large first one must stay at the front of the
    // array.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        // A rectangle's outline lies inside it, the right and bottom edges excluded.
        painter.setBrush(colors[i]);
        // With a one-pixel pen drawRect covers one pixel more than the width it is given: edges 10
        // and 30 are passed as width 19 and paint pixels 10 to 29.
        painter.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
    }
}

// Keeps no picture of its own: each paint asks the dialog for a fresh image, so calling update()
// after a change is enough. The dialog must outlive it, which holds because it is the frame's
// parent.
class PreviewFrame : public QWidget
{
public:
    explicit PreviewFrame(const CArrangeDlg& dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
    {
        setFixedSize(kPreviewWidth, kPreviewHeight);
        // The image covers the whole widget, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_dialog.RenderPreview());
    }

private:
    const CArrangeDlg& m_dialog;
};

QGroupBox* MakeGroup(QWidget* parent, const QString& title, const std::array<const char*, 4>& texts,
                     QButtonGroup* group)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(texts[static_cast<std::size_t>(i)]), box);
        // The id is the button's position, 0 to 3, and is the value that UpdateData stores and
        // PreviewRects switches on.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

} // namespace

CArrangeDlg::CArrangeDlg(QWidget* parent) : QDialog(parent)
{
    m_horz = new QButtonGroup(this);
    m_vert = new QButtonGroup(this);
    auto* horzBox = MakeGroup(this, QStringLiteral("水平方向"), {"左端", "中央", "右端", "なし"}, m_horz);
    auto* vertBox = MakeGroup(this, QStringLiteral("垂直方向"), {"上端", "中央", "下端", "なし"}, m_vert);
    m_preview = new PreviewFrame(*this, this);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    buttons->addButton(AppHelp::MakeHelpButton(this), QDialogButtonBox::HelpRole);

    auto* groups = new QHBoxLayout;
    groups->addWidget(horzBox);
    groups->addWidget(vertBox);
    auto* right = new QVBoxLayout;
    right->addWidget(buttons);
    right->addStretch();
    right->addWidget(m_preview);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(right);

    connect(buttons, &QDialogButtonBox::accepted, this, &CArrangeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CArrangeDlg::reject);
    for (QButtonGroup* group : {m_horz, m_vert}) {
        // idClicked comes from user clicks, not from setChecked, so filling the buttons in
        // UpdateData does not come back here. The members are updated first because the repaint
        // reads them.
        connect(group, &QButtonGroup::idClicked, this, [this] {
            UpdateData(true);
            m_preview->update();
        });
    }
}

// Null when choice is not one of the ids 0 to 3.
QRadioButton* CArrangeDlg::HorzButton(int choice) const
{
    return qobject_cast<QRadioButton*>(m_horz->button(choice));
}

QRadioButton* CArrangeDlg::VertButton(int choice) const
{
    return qobject_cast<QRadioButton*>(m_vert->button(choice));
}

// With save true it copies the buttons to the members, otherwise the members to the buttons.
void CArrangeDlg::UpdateData(bool save)
{
    if (save) {
        // checkedId is -1 while no button is checked; that is stored as kNone.
        m_nHorz = m_horz->checkedId() < 0 ? kNone : m_horz->checkedId();
        m_nVert = m_vert->checkedId() < 0 ? kNone : m_vert->checkedId();
        return;
    }
    // A value without a button leaves the group's current state alone.
    if (QAbstractButton* button = m_horz->button(m_nHorz))
        button->setChecked(true);
    if (QAbstractButton* button = m_vert->button(m_nVert))
        button->setChecked(true);
}

void CArrangeDlg::showEvent(QShowEvent* event)
{
    UpdateData(false);
    setWindowTitle(m_strCaption);
    QDialog::showEvent(event);
}

void CArrangeDlg::accept()
{
    UpdateData(true);
    // With no alignment in either direction there is nothing to apply, so OK ends the dialog as
    // Cancel does.
    if (m_nHorz == kNone && m_nVert == kNone) {
        reject();
        return;
    }
    QDialog::accept();
}

std::array<RECT, 3> CArrangeDlg::PreviewRects(const RECT& p, int horz, int vert)
{
    const int pw = p.right - p.left;
    const int ph = p.bottom - p.top;
    // The samples start from a common top left corner. For the preview area {1, 1, 112, 113} g is
    // {23, 23, 90, 91}, t is 33 x 51, s is 48 x 34, and the shifts v and r are both 18.
    const RECT g{p.left + pw / 5, p.top + ph / 5, p.right - pw / 5, p.bottom - ph / 5};
    const int gw = g.right - g.left;
    const int gh = g.bottom - g.top;
    const RECT t{g.left, g.top, g.left + gw / 2, g.top + gh / 4 * 3};
    const RECT s{g.left, g.top, g.left + gw / 4 * 3, g.top + gh / 2};
    const int th = t.bottom - t.top;
    const int sh = s.bottom - s.top;
    const int v = pw / 6;
    const int r = ph / 6;

    std::array<int, 3> dx{};
    switch (horz) {
    case 0:
        dx = {-v, -v, -v};
        break;
    case 1:
        dx = {0, (gw - gw / 2) / 2, (gw - gw / 4 * 3) / 2};
        break;
    case 2:
        // Each shift brings the right edges together: 18, 52 and 37 put all three at 108. The
        // widths repeat the integer divisions used for t and s, and must match them for the edges
        // to meet.
        dx = {v, gw + v - gw / 2, gw + v - gw / 4 * 3};
        break;
    default:
        // Without alignment the left edges are spread on purpose, to 41, 5 and 23.
        dx = {v, -v, 0};
        break;
    }
    std::array<int, 3> dy{};
    switch (vert) {
    case 0:
        dy = {-r, -r, -r};
        break;
    case 1:
        dy = {0, (gh - th) / 2, (gh - sh) / 2};
        break;
    case 2:
        // The same for the bottom edges: shifts of 18, 35 and 52 put them all at 109.
        dy = {r, gh + r - th, gh + r - sh};
        break;
    default:
        dy = {0, -r, gh + r - sh};
        break;
    }
    return {Shifted(g, dx[0], dy[0]), Shifted(t, dx[1], dy[1]), Shifted(s, dx[2], dy[2])};
}

QImage CArrangeDlg::RenderPreview() const
{
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    // The area is inset by one pixel, which leaves a thin border in the window colour around the
    // white field.
    PaintPreview(painter, RECT{1, 1, kPreviewWidth - 1, kPreviewHeight - 1}, m_nHorz, m_nVert);
    return image;
}
