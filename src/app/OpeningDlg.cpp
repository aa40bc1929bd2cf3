/*
 * Builds the start-up dialog: a painted gradient picture with three bitmap buttons laid over it.
 * New and Open run the callbacks the owner has set and close the dialog only when these answer
 * true. All ways of leaving end in accept(), so the owner must tell them apart by GetCommand() and
 * not by the dialog's result.
 */
#include "app/OpeningDlg.h"

#include "ui/BitmapButton.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kPictureWidth = 450;
constexpr int kPictureHeight = 200;
constexpr QSize kButtonSize(130, 110);
constexpr int kButtonTop = 78;
// The buttons are 130 wide and stand 138 apart, which leaves gaps of 8. The last one ends at 298 +
// 130 = 428, so the right margin is 22 like the left one.
constexpr int kButtonLefts[] = {22, 160, 298};

// The one name serves as object name, as text and as the key the bitmaps are loaded by.
CBitmapButton* MakeButton(QWidget* parent, const QString& name, int left)
{
    auto* button = new CBitmapButton(parent);
    button->setObjectName(name);
    button->setText(name);
    button->LoadBitmaps(name, kButtonSize);
    // The picture lies one pixel inside its frame.
    button->setGeometry(QRect(QPoint(left + 1, kButtonTop + 1), kButtonSize));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

COpeningDlg::COpeningDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ペルノバ２"));
    const QImage background = Background();
    m_picture = new QLabel(this);
    m_picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_picture->setLineWidth(1);
    m_picture->setPixmap(QPixmap::fromImage(background));
    // The frame adds one pixel on each side, so the 450 by 200 picture needs 452 by 202.
    m_picture->setGeometry(0, 0, background.width() + 2, background.height() + 2);
    m_new = MakeButton(this, QStringLiteral("OPEN_NEW"), kButtonLefts[0]);
    m_open = MakeButton(this, QStringLiteral("OPEN_FILE"), kButtonLefts[1]);
    m_exit = MakeButton(this, QStringLiteral("OPEN_EXIT"), kButtonLefts[2]);
    setFixedSize(background.width() + 2, background.height() + 2);
    connect(m_new, &QAbstractButton::clicked, this, &COpeningDlg::OnNew);
    connect(m_open, &QAbstractButton::clicked, this, &COpeningDlg::OnOpen);
    connect(m_exit, &QAbstractButton::clicked, this, &COpeningDlg::reject);
    m_new->setFocus();
}

QImage COpeningDlg::Background()
{
    // A new QImage holds undefined pixels; the gradient below covers the whole of it.
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kPictureHeight);
    sky.setColorAt(0.0, QColor(40, 90, 170));
    sky.setColorAt(1.0, QColor(200, 225, 250));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 14, kPictureWidth, 50), Qt::AlignCenter, QStringLiteral("ペルノバ２"));
    return image;
}

void COpeningDlg::OnNew()
{
    // An unset callback counts like a failed one: the dialog stays open for another choice.
    if (newDocument && newDocument()) {
        m_nCommand = 0;
        accept();
    }
}

void COpeningDlg::OnOpen()
{
    if (openDocument && openDocument()) {
        m_nCommand = 0;
        accept();
    }
}

void COpeningDlg::reject()
{
    // Leaving the greeting without a choice ends the program.
    m_nCommand = kExitCommand;
    accept();
}
