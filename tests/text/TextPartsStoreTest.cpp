/*
 * Pins down the stored form of a text part byte by byte and how loading treats damaged data.
 * Fixture builds the expected record by hand, Store and Load run the part's Serialize on a writing
 * or a reading archive, and the tests compare the results or alter the bytes first. Altered values
 * are placed by offset: the face name opens the 400-byte style record, so finding it gives the
 * point from which other offsets are counted. A layout record of 304 bytes, a frame record of 20
 * and the image follow the style.
 */
#include "text/PondrelTextParts.h"

#include "parts/KxImageItem.h"
#include "platform/archive/Archive.h"
#include "text/TextPartsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using platform::Archive;
using platform::ArchiveException;
using texttest::DefaultStyle;
using texttest::MakeText;

namespace {

// Little-endian bytes poked at the offsets of the stored records.
class Bytes
{
public:
    explicit Bytes(std::size_t n = 0) : m_bytes(n, '\0') {}
    // Put overwrites bytes that must already exist, while Append lengthens the buffer. The type of
    // the value fixes the number of bytes, so integers are given theirs explicitly.
    template <typename T> Bytes& Put(std::size_t offset, T value)
    {
        std::memcpy(&m_bytes[offset], &value, sizeof value);
        return *this;
    }
    template <typename T> Bytes& Append(T value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    Bytes& Append(const std::string& raw)
    {
        m_bytes += raw;
        return *this;
    }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The face fill or the shadow fill of the default style, at its offset in the style record.
void PutDefaultFill(Bytes& style, std::size_t at, WORD kind, std::uint32_t slot)
{
    // The values are those DefaultStyle gives a fill, apart from the caller's kind and slot.
    // Whatever is not written keeps the zeros of the record.
    style.Put<WORD>(at + 0, kind)
        .Put<std::uint32_t>(at + 12, 0xFFFFFF)
        .Put<WORD>(at + 58, 2)
        .Put<WORD>(at + 62, 100)
        .Put<std::uint32_t>(at + 76, 0xFFFFFF)
        .Put<WORD>(at + 108, 1)
        .Put<std::uint32_t>(at + 112, slot);
}

// The stored record of a text part on the frame (0, 0) - (100, 30) holding "あA" in the default
// records, its face fill an image followed by the item's bytes.
std::string Fixture(const std::string& pngBytes)
{
    Bytes b;
    b.Append<std::uint32_t>(2).Append(0.0).Append(0.0).Append(100.0).Append(30.0);
    b.Append<std::uint32_t>(0).Append<std::uint32_t>(0).Append<std::uint32_t>(0).Append<std::uint32_t>(0);
    b.Append<WORD>(0).Append<std::uint32_t>(0);
    b.Append(0.0).Append<WORD>(0);
    b.Append(254.0);
    // One length byte, then 3 text bytes. The literal is split because an A right after the escape
    // would be read as another hex digit.
    b.Append<std::uint8_t>(3).Append(std::string("\x82\xa0"
                                                 "A"));

    Bytes style(400);
    std::memcpy(&const_cast<std::string&>(style.str())[0], texttest::kGothic, std::strlen(texttest::kGothic));
    style.Put<WORD>(32, 240).Put<WORD>(40, 75).Put<WORD>(42, 75);
    PutDefaultFill(style, 48, 4, 1);
    PutDefaultFill(style, 176, 1, 0);
    style.Put<std::uint32_t>(304, 0x7A7A7A).Put<WORD>(310, 1);
    // Ten rings of 8 bytes each from offset 316, with the colour 4 bytes into each.
    for (int i = 0; i < 10; ++i)
        style.Put<std::uint32_t>(316 + 8 * i + 4, 0x7A7A7A);
    b.Append(style.str());

    Bytes layout(304);
    layout.Put<std::int16_t>(8, -1).Put<WORD>(272, 100);
    b.Append(layout.str());
    Bytes frame(20);
    frame.Put<std::int32_t>(0, 1).Put<WORD>(12, 1);
    b.Append(frame.str());

    // The item is written as format, byte count and file bytes. The last number belongs to the
    // part and is there without an image too.
    b.Append<std::int32_t>(CKxImageItem::kFormatPng)
        .Append<std::uint32_t>(static_cast<std::uint32_t>(pngBytes.size()));
    b.Append(pngBytes);
    b.Append<std::uint32_t>(0);
    return b.str();
}

std::string Store(CPondrelTextParts& part)
{
    // An archive made empty takes what Serialize writes; one made from bytes, as in Load, is read.
    Archive ar;
    part.Serialize(ar);
    return std::string(ar.bytes().constData(), static_cast<std::size_t>(ar.bytes().size()));
}

std::unique_ptr<CPondrelTextParts> Load(const std::string& bytes, std::size_t* left = nullptr)
{
    Archive ar(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    auto part = std::make_unique<CPondrelTextParts>();
    part->Serialize(ar);
    if (left)
        *left = ar.remaining();
    return part;
}

class TextPartsStoreTest : public ::testing::Test
{
protected:
    std::unique_ptr<CPondrelTextParts> PartWithFaceImage()
    {
        auto part = MakeText("\x82\xa0"
                             "A");
        TEXT_STYLE style = DefaultStyle();
        style.faceFill.kind = 4;
        CKxImageItem* item = m_png.Make();
        part->SetCharStyle(style, TextFillImages{item, nullptr});
        // The part has its own copy, so the caller still deletes the item it passed.
        delete item;
        return part;
    }

    texttest::PngItems m_png;
};

TEST_F(TextPartsStoreTest, APartWithAPngFaceStoresExactlyTheFixtureAndLoadsBack)
{
    auto part = PartWithFaceImage();
    const std::string fixture = Fixture(m_png.Bytes());
    ASSERT_EQ(Store(*part), fixture);

    // Starts at 1 so that 0 can only come from the archive: the part has read its record to the
    // last byte.
    std::size_t left = 1;
    auto loaded = Load(fixture, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(loaded->GetText(), "\x82\xa0"
                                 "A");
    EXPECT_EQ(std::memcmp(&loaded->GetStyle(), &part->GetStyle(), sizeof(TEXT_STYLE)), 0);
    ASSERT_NE(loaded->GetFaceImage(), nullptr);
    EXPECT_EQ(loaded->GetFaceImage()->m_useCount, 1);
    EXPECT_EQ(loaded->GetFaceImage()->GetFormat(), CKxImageItem::kFormatPng);
    EXPECT_EQ(loaded->GetFaceImage()->GetFileBytes(), m_png.Bytes());
    EXPECT_EQ(loaded->GetShadowImage(), nullptr);
    EXPECT_EQ(loaded->IsCreated(), 1);
    EXPECT_EQ(Store(*loaded), fixture);
}

TEST_F(TextPartsStoreTest, SlotBytesWithoutAnImageKindLoadNoItem)
{
    std::string bytes = Fixture(m_png.Bytes());
    const std::size_t styleAt = bytes.find(texttest::kGothic);
    const std::size_t itemAt = styleAt + 400 + 304 + 20;
    bytes[styleAt + 48] = 1; // face fill kind 1, slot still 1
    // Removes the item but keeps the last 4 bytes. The loader must go by the kind and not by the
    // slot, which still says 1, or it would read an item that is not there.
    bytes.erase(itemAt, bytes.size() - 4 - itemAt);
    std::size_t left = 1;
    auto loaded = Load(bytes, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(loaded->GetFaceImage(), nullptr);
    EXPECT_EQ(loaded->GetStyle().faceFill.imageItem, 0u);
    // Stored again, the slot says nothing follows.
    const std::string again = Store(*loaded);
    EXPECT_EQ(again.size(), bytes.size());
    EXPECT_EQ(again[styleAt + 48 + 112], 0);
}

TEST_F(TextPartsStoreTest, EveryTruncationFailsCleanly)
{
    const std::string fixture = Fixture(m_png.Bytes());
    // Runs up to one byte short of the full record, so even a cut in the last number has to throw.
    for (std::size_t n = 0; n < fixture.size(); ++n)
        EXPECT_THROW(Load(fixture.substr(0, n)), ArchiveException) << n;
}

TEST_F(TextPartsStoreTest, NumbersThatAreNotFiniteFailAsADamagedFile)
{
    const std::string fixture = Fixture(m_png.Bytes());
    const std::size_t styleAt = fixture.find(texttest::kGothic);
    // Counted back from the style: 1 length byte and 3 text bytes make 4, and the double itself
    // takes 8.
    const std::size_t unitsAt = styleAt - 4 - 8;
    const std::size_t layoutAt = styleAt + 400;
    struct Case
    {
        const char* name;
        std::size_t offset;
        double value;
        // Doubles the archive reads one by one fail where they stand; those inside the raw records
        // fail once the whole record has been read.
        bool wholeRecord;
    } cases[] = {
        {"units per inch", unitsAt, std::nan(""), false},
        {"arc centre x", layoutAt + 288, std::nan(""), true},
        {"arc centre y", layoutAt + 296, std::numeric_limits<double>::infinity(), true},
        {"deformation point", layoutAt + 16 + 8 * 7, -std::numeric_limits<double>::infinity(), true},
        {"face gradation angle", styleAt + 48 + 24, std::nan(""), true},
        {"shadow gradation centre", styleAt + 176 + 40, std::nan(""), true},
        {"angle", unitsAt - 2 - 8, std::nan(""), false},
    };
    for (const Case& c : cases) {
        // Four extra bytes show how far the loader got: with exactly 4 left, the fixture, image
        // and all, has been read before the failure.
        std::string bytes = fixture + "tail";
        std::memcpy(&bytes[c.offset], &c.value, sizeof c.value);
        Archive ar(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        CPondrelTextParts part;
        try {
            part.Serialize(ar);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat) << c.name;
        }
        if (c.wholeRecord)
            EXPECT_EQ(ar.remaining(), 4u) << c.name;
        // A failed load leaves neither image nor text in the part, even where both had been read
        // before the bad number was noticed.
        EXPECT_EQ(part.GetFaceImage(), nullptr) << c.name;
        EXPECT_TRUE(part.GetText().empty()) << c.name;
    }
}

TEST_F(TextPartsStoreTest, OutOfRangeValuesLoadAndAreStoredBackUnchanged)
{
    auto part = MakeText("AB");
    TEXT_STYLE style = DefaultStyle();
    // All 32 bytes are filled; after loading, the name has 31 characters and the last byte ends
    // it.
    std::memset(style.faceName, 'x', sizeof style.faceName); // no terminator
    style.ringCount = 65535;
    style.ringFlags = 1;
    style.faceFill.kind = 3;
    style.faceFill.gradColorNum = 300;
    style.size = 0;
    part->SetCharStyle(style, TextFillImages{});
    const std::string bytes = Store(*part);
    auto loaded = Load(bytes);
    EXPECT_EQ(std::string(loaded->GetStyle().faceName), std::string(31, 'x'));
    EXPECT_EQ(loaded->GetStyle().ringCount, 65535);
    EXPECT_EQ(loaded->GetStyle().faceFill.gradColorNum, 300);
    // Margins and colour look-ups read no further than their tables.
    double l = 0, t = 0, r = 0, b = 0;
    loaded->GetDrawMargins(&l, &t, &r, &b, nullptr, false);
    EXPECT_GT(l, 0);
    const int colour = 0x112233;
    EXPECT_TRUE(loaded->SetAttribute(KXATTR_TEXT_COLOR, &colour, nullptr));
    // No stop lies at 55, whatever the stored count of 300 says. The -1 cannot be mistaken for an
    // RGB colour, as its top byte is not 0.
    EXPECT_EQ(CPondrelTextParts::FindStopColour(55, loaded->GetStyle().faceFill), static_cast<COLORREF>(-1));
}

} // namespace
