/*
 * Builds a catalogue of backgrounds and draws them on request. BackgroundAlbums pairs each file
 * name with a closure over one of the pattern functions and an index; no pixel is touched until
 * DrawBackground creates the image and calls that closure. The index alone picks colour, spacing
 * and direction, so the same index and size give the same pattern. Spacing derives from the
 * image's width, so patterns scale with the size asked for.
 */
#include "Backgrounds.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace mkalbums {

namespace {

// Pads to two digits: "tint" and 1 give "tint01.png". Stems must be short, as the buffer holds 31
// characters and snprintf cuts the rest.
std::string Numbered(const char* stem, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d.png", stem, number);
    return name;
}

// Soft colours that print well under text.
const QColor kPale[] = {QColor(255, 240, 245), QColor(255, 248, 225), QColor(240, 255, 240),
                        QColor(230, 245, 255), QColor(245, 240, 255), QColor(255, 250, 240),
                        QColor(235, 250, 250), QColor(250, 250, 235)};
const QColor kBright[] = {QColor(240, 120, 150), QColor(245, 180, 60),  QColor(90, 180, 110),
                          QColor(80, 150, 220),  QColor(150, 120, 210), QColor(230, 140, 90),
                          QColor(60, 170, 170),  QColor(190, 170, 60)};
// The length of both colour tables; the pattern functions index them unchecked, so a series may
// not count beyond it.
constexpr int kColors = 8;

void Tint(QImage& image, int i)
{
    image.fill(kPale[i]);
}

void Gradient(QImage& image, int i)
{
    const double w = image.width();
    const double h = image.height();
    QPainter p(&image);
    const QColor a = kPale[i];
    // Taking the accent three places on pairs a pale colour with a different hue; the remainder
    // wraps it, so index 6 uses kBright[1].
    const QColor b = kBright[(i + 3) % kColors].lighter(130);
    // Four shapes over eight indexes: 1 and 5 both run from side to side but in different colours.
    switch (i % 4) {
    case 0: {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillRect(image.rect(), g);
        break;
    }
    case 1: {
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0, b);
        g.setColorAt(0.5, a);
        g.setColorAt(1, b);
        p.fillRect(image.rect(), g);
        break;
    }
    case 2: {
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillRect(image.rect(), g);
        break;
    }
    default: {
        // The radius is half the diagonal, so the outer colour is reached exactly at the corners.
        QRadialGradient g(w / 2, h / 2, std::hypot(w, h) / 2);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, b);
        p.fillRect(image.rect(), g);
        break;
    }
    }
}

void Dots(QImage& image, int i)
{
    image.fill(kPale[i]);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBright[i]);
    // Gives 6, 8, 10 or 12 dots across. Indexes 0 and 4 share a pitch, and the radius below tells
    // them apart.
    const double pitch = image.width() / (6.0 + 2 * (i % 4));
    // Nearest dots lie about 0.71 of a pitch apart, diagonally, so even the larger ones, 0.64
    // across, do not touch.
    const double radius = pitch * (i < 4 ? 0.22 : 0.32);
    // Rows shifted by half a pitch, as polka dots lie.
    for (int row = 0; row * pitch * 0.5 <= image.height() + pitch; ++row) {
        const double shift = (row % 2) * pitch / 2;
        // Starting a pitch outside the left edge and ending one beyond the right leaves dots cut
        // by the border instead of a bare margin.
        for (double x = -pitch + shift; x <= image.width() + pitch; x += pitch)
            p.drawEllipse(QPointF(x, row * pitch * 0.5), radius, radius);
    }
}

void Stripes(QImage& image, int i)
{
    image.fill(kPale[i]);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Pitch repeats after 3 indexes and angle after 4, so a pair of the two would recur only after
    // 12; all eight stripes differ.
    const double pitch = image.width() / (8.0 + 4 * (i % 3));
    const double angle = (i % 4) * 45.0;
    p.translate(image.width() / 2.0, image.height() / 2.0);
    p.rotate(angle);
    // With the origin at the centre, half the diagonal would reach the corners at any angle; the
    // full diagonal covers the image with room to spare.
    const double reach = std::hypot(image.width(), image.height());
    QColor stripe = kBright[i];
    stripe.setAlpha(140);
    for (double x = -reach; x < reach; x += pitch)
        p.fillRect(QRectF(x, -reach, pitch / 2, 2 * reach), stripe);
}

void Checks(QImage& image, int i)
{
    image.fill(Qt::white);
    QPainter p(&image);
    // Both directions use the pitch taken from the width, which keeps the checks square on a tall
    // page. Six cells across make three coloured bands with gaps of equal width.
    const double pitch = image.width() / (6.0 + 2 * (i % 3));
    QColor band = kBright[i];
    band.setAlpha(70);
    // Crossing bands of one see-through colour make a gingham.
    for (double x = 0; x < image.width(); x += 2 * pitch)
        p.fillRect(QRectF(x, 0, pitch, image.height()), band);
    for (double y = 0; y < image.height(); y += 2 * pitch)
        p.fillRect(QRectF(0, y, image.width(), pitch), band);
}

std::vector<Background> Series(const char* stem, int count, void (*draw)(QImage&, int))
{
    std::vector<Background> out;
    // The closure copies the function pointer and index, so it stays valid after this returns.
    // Indexes count from 0, file names from 1.
    for (int i = 0; i < count; ++i)
        out.push_back({Numbered(stem, i + 1), [draw, i](QImage& image) { draw(image, i); }});
    return out;
}

} // namespace

std::vector<BackgroundAlbum> BackgroundAlbums()
{
    return {
        {"淡い色", Series("tint", kColors, Tint)}, {"グラデーション", Series("gradient", kColors, Gradient)},
        {"水玉", Series("dots", kColors, Dots)},   {"ストライプ", Series("stripes", kColors, Stripes)},
        {"チェック", Series("check", 6, Checks)},
    };
}

QImage DrawBackground(const Background& background, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // A new QImage holds undefined pixels; the fill gives every pattern a defined ground.
    image.fill(Qt::white);
    background.draw(image);
    return image;
}

} // namespace mkalbums
