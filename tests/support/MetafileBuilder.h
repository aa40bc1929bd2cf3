/*
 * Assembles WMF and EMF files in memory as little-endian byte vectors. The Put functions append
 * numbers, and the drawing methods of Wmf and Emf turn their arguments into parameters that pass
 * through Raw, which adds the record's size and type and returns the object so that calls chain.
 * Build then wraps the collected records in a header and an end record, working out the total
 * size, and leaves the object unchanged so that more records can follow. The blit functions return
 * parameters alone, to be handed to Raw with the matching record type.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Windows and enhanced metafiles written byte by byte for the tests.
namespace mftest {

using Bytes = std::vector<std::uint8_t>;

// Keeps the low 16 bits, so a negative coordinate comes out in two's complement: -2 gives FE FF.
inline void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The 64-bit parameter lets negative ints and unsigned values above 0x7FFFFFFF both pass without a
// narrowing; the low 32 bits are written.
inline void Put32(Bytes& b, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

inline void PutFloat(Bytes& b, float f)
{
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    __builtin_memcpy(&bits, &f, sizeof bits);
    Put32(b, bits);
}

// Overwrites a field already written, without growing the vector: at + 4 must not exceed its size,
// as nothing checks it.
inline void Set32(Bytes& b, std::size_t at, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// Red sits in the lowest byte: Rgb(1, 2, 3) is 0x030201. Each part must be 0 to 255, or it spills
// into its neighbour.
inline std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

// A packed bottom-up 24-bit DIB (header, rows); colour(x, y) is a Rgb value, y counted from the top.
inline Bytes PackedDib24(int width, int height, const std::function<std::uint32_t(int, int)>& colour)
{
    Bytes b;
    for (int v : {40, width, height})
        Put32(b, v);
    Put16(b, 1);
    Put16(b, 24);
    // Rows are padded to a multiple of 4 bytes: width 3 needs 9 bytes and takes 12.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    for (int v : {0, rowBytes * height, 0, 0, 0, 0})
        Put32(b, v);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // The DIB keeps blue first, the reverse of the byte order in a Rgb value.
            b.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
            b.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
            b.push_back(static_cast<std::uint8_t>(c & 0xFF));
        }
        b.resize(b.size() + static_cast<std::size_t>(rowBytes - width * 3), 0);
    }
    return b;
}

// A blit's rectangles.
struct BlitRect
{
    int x, y, w, h;     // destination
    int xs, ys, ws, hs; // source
};

// A WMF blit record: raster operation, the source size when stretched, then source origin,
// destination size and origin (last parameter first), then the bitmap.
inline Bytes WmfBlitParams(const BlitRect& r, std::uint32_t rop, bool stretched, const Bytes& bitmap)
{
    Bytes p;
    Put32(p, rop);
    // The source size is present in the stretched records alone; the flag must agree with the
    // function number given to Raw.
    if (stretched) {
        Put16(p, r.hs);
        Put16(p, r.ws);
    }
    for (int v : {r.ys, r.xs, r.h, r.w, r.y, r.x})
        Put16(p, v);
    p.insert(p.end(), bitmap.begin(), bitmap.end());
    return p;
}

// The EMF blit records (BitBlt 76, StretchBlt 77, StretchDIBits 81, AlphaBlend 114, whose raster
// operation is the blend function) with their DIB after the fixed part.
inline Bytes EmfBlitParams(std::uint32_t type, const BlitRect& r, std::uint32_t rop, const Bytes& dib)
{
    Bytes p;
    for (int v : {0, 0, 99, 99})
        Put32(p, v);
    // Takes the first 40 bytes as the whole bitmap info, so the DIB must have no colour table, as
    // those of PackedDib24; all the rest counts as pixels.
    const std::int64_t cbBmi = 40;
    const std::int64_t cbBits = static_cast<std::int64_t>(dib.size()) - cbBmi;
    if (type == 81) { // StretchDIBits
        for (int v : {r.x, r.y, r.xs, r.ys, r.ws, r.hs})
            Put32(p, v);
        // Offsets count from the start of the record, including the 8 bytes of type and size that
        // Raw puts in front: 8 + 72 bytes of fixed part make 80.
        for (std::int64_t v : {std::int64_t(80), cbBmi, 80 + cbBmi, cbBits, std::int64_t(0)})
            Put32(p, v);
        Put32(p, rop);
        Put32(p, r.w);
        Put32(p, r.h);
    } else {
        for (int v : {r.x, r.y, r.w, r.h})
            Put32(p, v);
        Put32(p, rop);
        Put32(p, r.xs);
        Put32(p, r.ys);
        for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f})
            PutFloat(p, f);
        Put32(p, 0xFFFFFF); // background colour of the source
        Put32(p, 0);        // DIB_RGB_COLORS
        // The two source size fields that BitBlt lacks move the bitmap from 100 to 108.
        const std::int64_t offBmi = type == 76 ? 100 : 108;
        for (std::int64_t v : {offBmi, cbBmi, offBmi + cbBmi, cbBits})
            Put32(p, v);
        if (type != 76) {
            Put32(p, r.ws);
            Put32(p, r.hs);
        }
    }
    p.insert(p.end(), dib.begin(), dib.end());
    return p;
}

// A Windows metafile: records of 16-bit words (parameters in the order the format keeps them).
class Wmf
{
public:
    // The object count goes into the header as given; it must cover the slots in use at one time.
    explicit Wmf(int objects = 8) : m_objects(objects) {}

    // A record: function and its parameter words.
    Wmf& Record(int function, std::initializer_list<int> words)
    {
        Bytes params;
        for (int w : words)
            Put16(params, w);
        return Raw(function, params);
    }
    Wmf& Raw(int function, const Bytes& params)
    {
        Bytes r;
        // The size counts 16-bit words, with 3 for the size and function fields: 5 parameter bytes
        // give 3 + 3 = 6 words. An odd byte count is padded below to match, which keeps m_records
        // even.
        Put32(r, static_cast<std::int64_t>(3 + (params.size() + 1) / 2));
        Put16(r, function);
        r.insert(r.end(), params.begin(), params.end());
        if (params.size() % 2)
            r.push_back(0);
        m_records.insert(m_records.end(), r.begin(), r.end());
        return *this;
    }
    Wmf& WindowOrg(int x, int y) { return Record(0x020B, {y, x}); }
    Wmf& WindowExt(int cx, int cy) { return Record(0x020C, {cy, cx}); }
    Wmf& Brush(std::uint32_t colour, int style = 0, int hatch = 0)
    {
        // The colour is split into two words, low one first: 0x030201 becomes 0x0201 and 0x0003.
        return Record(0x02FC, {style, int(colour & 0xFFFF), int(colour >> 16), hatch});
    }
    Wmf& Pen(std::uint32_t colour, int width = 0, int style = 0)
    {
        // The pen width is stored as a point, whose y is the 0 after it.
        return Record(0x02FA, {style, width, 0, int(colour & 0xFFFF), int(colour >> 16)});
    }
    // Creation records carry no index: a player gives a new object the lowest free slot, so the
    // index follows from the order of creations and deletions.
    Wmf& Select(int index) { return Record(0x012D, {index}); }
    Wmf& Delete(int index) { return Record(0x01F0, {index}); }
    Wmf& Rectangle(int l, int t, int r, int b) { return Record(0x041B, {b, r, t, l}); }
    Wmf& Ellipse(int l, int t, int r, int b) { return Record(0x0418, {b, r, t, l}); }
    // A font: height, weight, charset and CP932 face name.
    Wmf& Font(int height, int charset, const std::string& face, int escapement = 0)
    {
        Bytes p;
        // The one angle serves as both escapement and orientation; the width is left to the font
        // mapper and the weight is fixed at 400.
        for (int v : {height, 0, escapement, escapement, 400})
            Put16(p, v);
        for (int v : {0, 0, 0, charset, 0, 0, 0, 0})
            p.push_back(static_cast<std::uint8_t>(v));
        std::string name = face;
        // The name field is always 32 bytes; face must be shorter to keep a terminating zero.
        name.resize(32, '\0');
        p.insert(p.end(), name.begin(), name.end());
        return Raw(0x02FB, p);
    }
    Wmf& ExtTextOut(int x, int y, const std::string& cp932)
    {
        Bytes p;
        Put16(p, y);
        Put16(p, x);
        // Counts bytes, not characters: a two-byte CP932 character counts as 2. Zero options mean
        // that no rectangle comes before the string.
        Put16(p, static_cast<int>(cp932.size()));
        Put16(p, 0);
        p.insert(p.end(), cp932.begin(), cp932.end());
        return Raw(0x0A32, p);
    }

    Bytes Build() const
    {
        Bytes out;
        Put16(out, 1);
        Put16(out, 9);
        Put16(out, 0x0300);
        // In words: 18 bytes of header, the records and 6 bytes of end record. With 10 bytes of
        // records this is 34 / 2 = 17.
        const std::size_t words = (18 + m_records.size() + 6) / 2;
        Put32(out, static_cast<std::int64_t>(words));
        Put16(out, m_objects);
        Put32(out, 16);
        Put16(out, 0);
        out.insert(out.end(), m_records.begin(), m_records.end());
        Put32(out, 3);
        Put16(out, 0);
        return out;
    }
    // With the 22-byte placeable header in front.
    Bytes Placeable(int left, int top, int right, int bottom, int units) const
    {
        Bytes out;
        Put32(out, 0x9AC6CDD7u);
        Put16(out, 0);
        for (int v : {left, top, right, bottom, units})
            Put16(out, v);
        Put32(out, 0);
        Put16(out, 0);
        // The sizes inside the body do not count the placeable header, so it is the plain file
        // unchanged.
        const Bytes body = Build();
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    int m_objects;
    Bytes m_records;
};

// An enhanced metafile: a 108-byte header with frame and a reference device of 1 pixel = 0.1 mm
// (so logical units of MM_TEXT are tenths of a millimetre), then 32-bit records.
class Emf
{
public:
    // The frame is in 0.01 mm. The handle count must exceed the highest index used, since slot 0
    // belongs to the metafile itself.
    Emf(int frameLeft, int frameTop, int frameRight, int frameBottom, int handles = 8)
        : m_frame{frameLeft, frameTop, frameRight, frameBottom}, m_handles(handles)
    {
    }

    Emf& Record(std::uint32_t type, std::initializer_list<std::int64_t> dwords)
    {
        Bytes params;
        for (std::int64_t d : dwords)
            Put32(params, d);
        return Raw(type, params);
    }
    Emf& Raw(std::uint32_t type, Bytes params)
    {
        // Records must end on a 4-byte boundary. The size is in bytes and includes the padding and
        // the 8 bytes of type and size: 10 parameter bytes become 12 and give 20.
        while (params.size() % 4)
            params.push_back(0);
        Put32(m_records, type);
        Put32(m_records, static_cast<std::int64_t>(8 + params.size()));
        m_records.insert(m_records.end(), params.begin(), params.end());
        ++m_count;
        return *this;
    }
    Emf& Brush(int index, std::uint32_t colour, int style = 0, int hatch = 0)
    {
        // Unlike in a Wmf, the caller picks the slot here, and Select names it again.
        return Record(39, {index, style, colour, hatch});
    }
    Emf& Pen(int index, std::uint32_t colour, int width = 0, int style = 0)
    {
        return Record(38, {index, style, width, 0, colour});
    }
    // Unsigned, so that stock objects, marked by the top bit, can be selected too.
    Emf& Select(std::uint32_t index) { return Record(37, {index}); }
    Emf& Rectangle(int l, int t, int r, int b) { return Record(43, {l, t, r, b}); }
    Emf& Ellipse(int l, int t, int r, int b) { return Record(42, {l, t, r, b}); }
    Emf& WorldTransform(float m11, float m12, float m21, float m22, float dx, float dy)
    {
        // A point maps to x * m11 + y * m21 + dx and x * m12 + y * m22 + dy.
        Bytes p;
        for (float f : {m11, m12, m21, m22, dx, dy})
            PutFloat(p, f);
        return Raw(35, p);
    }
    Emf& Font(int index, int height, const std::u16string& face, int charset = 128)
    {
        Bytes p;
        Put32(p, index);
        for (int v : {height, 0, 0, 0, 400})
            Put32(p, v);
        for (int v : {0, 0, 0, charset, 0, 0, 0, 0})
            p.push_back(static_cast<std::uint8_t>(v));
        std::u16string name = face;
        // The face takes 32 UTF-16 units whatever its length; it must be shorter to keep its
        // terminating zero.
        name.resize(32, u'\0');
        for (char16_t c : name)
            Put16(p, c);
        return Raw(82, p);
    }
    Emf& TextOutW(int x, int y, const std::u16string& text)
    {
        Bytes p;
        for (int v : {0, 0, 0, 0})
            Put32(p, v);
        Put32(p, 1);
        PutFloat(p, 1.0f);
        PutFloat(p, 1.0f);
        Put32(p, x);
        Put32(p, y);
        // The length is in UTF-16 units, so a surrogate pair counts as 2.
        Put32(p, static_cast<std::int64_t>(text.size()));
        Put32(p, 8 + 68); // the string follows the fixed part
        Put32(p, 0);
        for (int v : {0, 0, 0, 0})
            Put32(p, v);
        // No offset to a spacing array: none is written after the string.
        Put32(p, 0);
        for (char16_t c : text)
            Put16(p, c);
        return Raw(84, p);
    }

    Bytes Build() const
    {
        Bytes out;
        Put32(out, 1);
        Put32(out, 108);
        // The bounds are in device pixels: 0.1 mm per pixel is 10 frame units, so a frame edge of
        // 2100 gives 210.
        for (int v : {m_frame[0] / 10, m_frame[1] / 10, m_frame[2] / 10, m_frame[3] / 10})
            Put32(out, v);
        for (int v : m_frame)
            Put32(out, v);
        Put32(out, 0x464D4520u);
        Put32(out, 0x10000);
        const std::size_t total = 108 + m_records.size() + 20;
        Put32(out, static_cast<std::int64_t>(total));
        // m_count grows in Raw, which neither the header nor the end record passes through; both
        // count as records, hence the 2.
        Put32(out, m_count + 2);
        Put16(out, m_handles);
        Put16(out, 0);
        // No description text and no palette entries.
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        // Reference device: 1000 x 1000 pixels on 100 x 100 mm.
        for (int v : {1000, 1000, 100, 100})
            Put32(out, v);
        // Pixel format size and offset, OpenGL flag, size in micrometres.
        for (int v : {0, 0, 0, 100000, 100000})
            Put32(out, v);
        out.insert(out.end(), m_records.begin(), m_records.end());
        Put32(out, 14);
        Put32(out, 20);
        Put32(out, 0);
        Put32(out, 0);
        // The end record repeats its own size in its last field, so that it can be found from the
        // end of the file.
        Put32(out, 20);
        return out;
    }

private:
    int m_frame[4];
    int m_handles;
    int m_count = 0;
    Bytes m_records;
};

} // namespace mftest
