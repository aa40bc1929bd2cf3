/*
 * Draws the schedule marks as Windows metafiles and makes the packed bitmaps used as thumbnails.
 * Each symbol is a small drawing function that Symbol runs on a Builder: the window first, then
 * pen, brush and shapes, and last Finish, which puts the headers in front of the collected
 * records. Thumbnails take another path: a metafile is loaded back from disk and played into an
 * image, or an empty frame is painted, and PackBitmap turns that image into bytes. Packing the
 * entries is left to CThumbPackageWriter.
 */
#include "MarkPackage.h"

#include "image/WMF.h"
#include "platform/gdi/DeviceContext.h"

#include <QPainter>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace markpackage {

namespace {

constexpr int kUnits = 1000; // the symbols are drawn on a 1000 x 1000 grid
constexpr std::uint16_t kCreateBrush = 0x02FC;
constexpr std::uint16_t kCreatePen = 0x02FA;
constexpr std::uint16_t kSelectObject = 0x012D;
constexpr std::uint16_t kDeleteObject = 0x01F0;
constexpr std::uint16_t kPolygon = 0x0324;
constexpr std::uint16_t kEllipse = 0x0418;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;

// The low byte goes first whatever the host's byte order: 1000, which is 0x03E8, becomes E8 03.
void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A metafile of records built one by one.
class Builder
{
public:
    // A record's size counts 16-bit words: two for the size itself, one for the function, then the
    // parameters, so an ellipse with its four takes 7. The largest size is kept because the header
    // must state it.
    void Record(std::uint16_t function, const std::vector<std::int16_t>& params)
    {
        Put32(m_records, static_cast<std::uint32_t>(3 + params.size()));
        Put16(m_records, function);
        for (std::int16_t p : params)
            Put16(m_records, static_cast<std::uint16_t>(p));
        m_maxRecord = std::max<std::uint32_t>(m_maxRecord, static_cast<std::uint32_t>(3 + params.size()));
    }
    // The colour is split into its low and high words. Record casts them back to unsigned, so the
    // bits survive the signed parameter type. Select then makes the brush current for the shapes
    // that follow.
    void Brush(std::uint32_t color)
    {
        Record(kCreateBrush,
               {0, static_cast<std::int16_t>(color & 0xFFFF), static_cast<std::int16_t>(color >> 16), 0});
        Select();
    }
    void Pen(std::uint32_t color, int width)
    {
        Record(kCreatePen, {0, static_cast<std::int16_t>(width), 0, static_cast<std::int16_t>(color & 0xFFFF),
                            static_cast<std::int16_t>(color >> 16)});
        Select();
    }
    // The points follow their count as x, y pairs. A five-pointed star has 10 points, hence 21
    // parameters and a record of 24 words.
    void Polygon(const std::vector<std::pair<int, int>>& points)
    {
        std::vector<std::int16_t> params{static_cast<std::int16_t>(points.size())};
        for (const auto& [x, y] : points) {
            params.push_back(static_cast<std::int16_t>(x));
            params.push_back(static_cast<std::int16_t>(y));
        }
        Record(kPolygon, params);
    }
    // The format stores the box backwards, bottom first; callers pass it in the usual order.
    void Ellipse(int left, int top, int right, int bottom)
    {
        Record(kEllipse, {static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right),
                          static_cast<std::int16_t>(top), static_cast<std::int16_t>(left)});
    }
    // Call it once, after all drawing, as it appends the delete and end records to m_records. The
    // header is built after them because it holds the final size and the largest record.
    std::string Finish()
    {
        // Objects go in reverse of their making so each slot is free again.
        for (int i = m_objects - 1; i >= 0; --i)
            Record(kDeleteObject, {static_cast<std::int16_t>(i)});
        // The end record: three words long, function 0, no parameters.
        Put32(m_records, 3);
        Put16(m_records, 0);
        std::string out;
        // The placeable header: key, handle, box, units per inch, reserved, checksum.
        std::string placeable;
        Put32(placeable, 0x9AC6CDD7u);
        Put16(placeable, 0);
        Put16(placeable, 0);
        Put16(placeable, 0);
        Put16(placeable, kUnits);
        Put16(placeable, kUnits);
        Put16(placeable, 1440);
        Put32(placeable, 0);
        // The checksum is the XOR of the ten 16-bit words before it, so it must be taken before it
        // is appended itself.
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < placeable.size(); i += 2)
            checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(placeable[i]) |
                                                   (static_cast<unsigned char>(placeable[i + 1]) << 8));
        Put16(placeable, checksum);
        out += placeable;
        std::string header;
        Put16(header, 1);
        Put16(header, 9);
        Put16(header, 0x0300);
        // The size in words covers this 18-byte header and the records, but not the placeable
        // header in front.
        Put32(header, static_cast<std::uint32_t>((18 + m_records.size()) / 2));
        Put16(header, static_cast<std::uint16_t>(m_objects));
        Put32(header, m_maxRecord);
        Put16(header, 0);
        out += header;
        out += m_records;
        return out;
    }
    // Sets the window that the shapes' coordinates refer to, so it has to come before the first
    // shape.
    void Start()
    {
        Record(kSetWindowOrg, {0, 0});
        Record(kSetWindowExt, {kUnits, kUnits});
    }

private:
    // A player puts a new object into the lowest free slot. Nothing is deleted before Finish, so
    // the slot equals the number of objects made so far: the first pen gets 0, the brush after it
    // 1.
    void Select()
    {
        Record(kSelectObject, {static_cast<std::int16_t>(m_objects)});
        ++m_objects;
    }

    std::string m_records;
    // Starts at the size of the end record, which Finish writes without going through Record.
    std::uint32_t m_maxRecord = 3;
    int m_objects = 0;
};

// Red sits in the lowest byte, as in a COLORREF: (200, 0, 80) gives 0x5000C8.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

// Corners alternate between radius 450 and 450 * inner, starting straight up since y grows
// downwards. With 5 points and 0.42 the first is (500, 70) and the second (611, 367). The centre
// is at 520, below the middle, because a five-pointed star reaches further up than down.
std::vector<std::pair<int, int>> Star(int points, double inner)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0 ? 450.0 : 450.0 * inner);
        out.emplace_back(static_cast<int>(500 + r * std::cos(angle)),
                         static_cast<int>(520 + r * std::sin(angle)));
    }
    return out;
}

std::string Symbol(void (*draw)(Builder&))
{
    Builder b;
    b.Start();
    draw(b);
    return b.Finish();
}

} // namespace

// In each symbol pen and brush come before the shapes, since a shape is drawn with the objects
// selected at that moment.
std::vector<Mark> BuildMarks()
{
    return {
        {"Maru.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(200, 0, 0), 60);
             b.Brush(Rgb(255, 255, 255));
             b.Ellipse(80, 80, 920, 920);
         })},
        {"Hoshi.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(160, 110, 0), 20);
             b.Brush(Rgb(255, 210, 0));
             b.Polygon(Star(5, 0.42));
         })},
        {"Heart.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(200, 0, 80), 20);
             b.Brush(Rgb(255, 90, 140));
             b.Ellipse(90, 120, 520, 550);
             b.Ellipse(480, 120, 910, 550);
             b.Polygon({{120, 430}, {880, 430}, {500, 900}});
         })},
        {"Sankaku.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(0, 120, 0), 20);
             b.Brush(Rgb(80, 200, 80));
             b.Polygon({{500, 90}, {930, 880}, {70, 880}});
         })},
        {"Shikaku.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(0, 40, 160), 20);
             b.Brush(Rgb(90, 140, 255));
             b.Polygon({{120, 120}, {880, 120}, {880, 880}, {120, 880}});
         })},
        {"Diamond.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(100, 0, 150), 20);
             b.Brush(Rgb(190, 120, 255));
             b.Polygon({{500, 60}, {900, 500}, {500, 940}, {100, 500}});
         })},
        {"Check.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(0, 100, 0), 10);
             b.Brush(Rgb(0, 170, 60));
             b.Polygon({{80, 520}, {220, 380}, {400, 560}, {800, 140}, {930, 280}, {400, 820}});
         })},
        {"Batsu.wmf", Symbol([](Builder& b) {
             b.Pen(Rgb(150, 0, 0), 10);
             b.Brush(Rgb(230, 40, 40));
             b.Polygon({{160, 80},
                        {500, 420},
                        {840, 80},
                        {920, 160},
                        {580, 500},
                        {920, 840},
                        {840, 920},
                        {500, 580},
                        {160, 920},
                        {80, 840},
                        {420, 500},
                        {80, 160}});
         })},
    };
}

std::string PackBitmap(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int width = image.width();
    const int height = image.height();
    // Rounds the row up to whole 32-bit units: 40 pixels need 120 bytes and get 120, while 41 need
    // 123 and get 124.
    const int row = (24 * width + 31) / 32 * 4;
    std::string out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(row * height));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // Rows are stored from the bottom up. Each starts out as zeros, so its padding bytes have a
    // fixed value.
    for (int y = height - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        std::string bytes(static_cast<std::size_t>(row), '\0');
        for (int x = 0; x < width; ++x) {
            // Format_RGB888 holds red first, the bitmap blue first, so the outer two bytes change
            // places.
            bytes[static_cast<std::size_t>(3 * x)] = static_cast<char>(line[3 * x + 2]);
            bytes[static_cast<std::size_t>(3 * x + 1)] = static_cast<char>(line[3 * x + 1]);
            bytes[static_cast<std::size_t>(3 * x + 2)] = static_cast<char>(line[3 * x]);
        }
        out += bytes;
    }
    return out;
}

std::string WritePackage(const std::vector<Entry>& entries)
{
    return CThumbPackageWriter::WritePackage(entries);
}

std::string RenderThumbnail(const std::string& metafilePath, int width, int height)
{
    CWMF metafile;
    if (metafile.Load(metafilePath) != 0)
        throw std::runtime_error("metafile does not load: " + metafilePath);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        platform::DeviceContext dc(image);
        metafile.Play(dc, RECT{2, 2, width - 2, height - 2});
    }
    return PackBitmap(image);
}

std::string EmptyFrameThumbnail(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    // With a one-pixel pen, drawRect reaches one pixel past the given width and height. At 40 x 38
    // the frame runs from 2 to 37 across and 2 to 35 down, leaving 2 pixels free on every side.
    painter.drawRect(2, 2, width - 5, height - 5);
    painter.end();
    return PackBitmap(image);
}

} // namespace markpackage
