#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using platform::Archive;
using platform::ArchiveException;
using Cause = ArchiveException::Cause;

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

std::string hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

template <typename F> Cause causeOf(F&& f)
{
    try {
        f();
    } catch (const ArchiveException& e) {
        return e.cause();
    }
    ADD_FAILURE() << "no ArchiveException thrown";
    return Cause::FileError;
}

} // namespace

TEST(Archive, NumbersAreLittleEndianAndRoundTrip)
{
    Archive out;
    out.WriteByte(0x12);
    out.WriteWord(0x3456);
    out.WriteDword(0x789ABCDE);
    out.WriteInt(-2);
    out.WriteFloat(1.5f);
    out.WriteDouble(2.5);
    out.Write("xy", 2);
    EXPECT_EQ(hex(out.bytes()),
              hex(bytesOf({0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                           0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0x04, 0x40, 'x',  'y'})));
    EXPECT_EQ(out.position(), 25u);

    Archive in(out.bytes());
    EXPECT_EQ(in.remaining(), 25u);
    EXPECT_EQ(in.ReadByte(), 0x12);
    EXPECT_EQ(in.ReadWord(), 0x3456);
    EXPECT_EQ(in.ReadDword(), 0x789ABCDEu);
    EXPECT_EQ(in.ReadLong(), -2);
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ReadDouble(), 2.5);
    char raw[4] = {};
    EXPECT_EQ(in.Read(raw, sizeof raw), 2u);
    EXPECT_EQ(std::string(raw, 2), "xy");
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(in.position(), 25u);
}

TEST(Archive, ShortReadsThrowEndOfFile)
{
    Archive in(bytesOf({1, 2, 3}));
    char raw[4];
    EXPECT_EQ(causeOf([&] { in.ReadDword(); }), Cause::EndOfFile);
    EXPECT_EQ(causeOf([&] { in.ReadDouble(); }), Cause::EndOfFile);
    EXPECT_EQ(causeOf([&] { in.ReadExact(raw, 4); }), Cause::EndOfFile);
    // A failed read consumes nothing.
    EXPECT_EQ(in.remaining(), 3u);
    EXPECT_EQ(in.ReadWord(), 0x0201);
    EXPECT_EQ(causeOf([&] { in.ReadWord(); }), Cause::EndOfFile);
    EXPECT_EQ(in.ReadByte(), 3);
    EXPECT_EQ(causeOf([&] { in.ReadByte(); }), Cause::EndOfFile);
    EXPECT_EQ(in.Read(raw, 4), 0u);
}

struct LengthCase
{
    std::size_t length;
    QByteArray prefix;
};

TEST(Archive, StringLengthPrefixesAtEveryBoundary)
{
    const std::vector<LengthCase> cases = {
        {0, bytesOf({0x00})},
        {254, bytesOf({0xFE})},
        {255, bytesOf({0xFF, 0xFF, 0x00})},
        {65533, bytesOf({0xFF, 0xFD, 0xFF})},
        {65534, bytesOf({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {65535, bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, bytesOf({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        if (!text.empty())
            text.back() = '\x82'; // CP932 lead bytes pass through untouched
        Archive out;
        out.WriteString(text);
        out.WriteByte(0x5A);
        const QByteArray& bytes = out.bytes();
        ASSERT_EQ(static_cast<std::size_t>(bytes.size()), c.prefix.size() + c.length + 1);
        EXPECT_EQ(hex(bytes.left(c.prefix.size())), hex(c.prefix));

        Archive in(bytes);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_EQ(in.ReadByte(), 0x5A);
    }
}

TEST(Archive, CountPrefixesAtEveryBoundary)
{
    const std::vector<LengthCase> cases = {
        {0, bytesOf({0x00, 0x00})},
        {65534, bytesOf({0xFE, 0xFF})},
        {65535, bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, bytesOf({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.length);
        Archive out;
        out.WriteCount(static_cast<std::uint32_t>(c.length));
        EXPECT_EQ(hex(out.bytes()), hex(c.prefix));

        // The items a count announces must be there for it to read back.
        QByteArray bytes = out.bytes();
        bytes.append(QByteArray(static_cast<qsizetype>(c.length), '\0'));
        Archive in(bytes);
        EXPECT_EQ(in.ReadCount(1), c.length);
    }
}

TEST(Archive, MalformedOrAbsurdLengthsFailBeforeAllocating)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::function<void(Archive&)> read;
        Cause cause;
    };
    const std::vector<Case> cases = {
        {"unicode marker in string length", bytesOf({0xFF, 0xFE, 0xFF, 'a', 'b'}),
         [](Archive& ar) { ar.ReadString(); }, Cause::BadFormat},
        {"string byte length past the end", bytesOf({0x05, 'a', 'b'}), [](Archive& ar) { ar.ReadString(); },
         Cause::EndOfFile},
        {"string 32-bit length of 4 GB", bytesOf({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}),
         [](Archive& ar) { ar.ReadString(); }, Cause::EndOfFile},
        {"string cut inside its prefix", bytesOf({0xFF, 0xFF, 0xFF, 0x10}),
         [](Archive& ar) { ar.ReadString(); }, Cause::EndOfFile},
        {"count larger than the bytes left", bytesOf({0x03, 0x00, 1, 2, 3, 4, 5}),
         [](Archive& ar) { ar.ReadCount(2); }, Cause::Memory},
        {"32-bit count of 4 G items", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}),
         [](Archive& ar) { ar.ReadCount(16); }, Cause::Memory},
        {"count cut inside its prefix", bytesOf({0xFF, 0xFF, 0x01}), [](Archive& ar) { ar.ReadCount(); },
         Cause::EndOfFile},
        {"items too large for the bytes left", bytesOf({1, 2, 3}),
         [](Archive& ar) { ar.CheckRemaining(0xFFFFFFFFFFFFull, 0x100000); }, Cause::Memory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive in(c.bytes);
        EXPECT_EQ(causeOf([&] { c.read(in); }), c.cause);
    }

    Archive exact(bytesOf({0x03, 0x00, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(exact.ReadCount(2), 3u);
}

TEST(Archive, WrongDirectionIsRefused)
{
    Archive storing;
    char raw[2] = {};
    const std::vector<std::function<void(Archive&)>> reads = {
        [](Archive& ar) { ar.ReadByte(); },          [](Archive& ar) { ar.ReadWord(); },
        [](Archive& ar) { ar.ReadDword(); },         [](Archive& ar) { ar.ReadDouble(); },
        [](Archive& ar) { ar.ReadFloat(); },         [&](Archive& ar) { ar.Read(raw, 1); },
        [&](Archive& ar) { ar.ReadExact(raw, 1); },  [](Archive& ar) { ar.ReadString(); },
        [](Archive& ar) { ar.ReadCount(); },         [](Archive& ar) { ar.CheckRemaining(1, 1); },
        [](Archive& ar) { ar.ReadObject(nullptr); },
    };
    for (std::size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(causeOf([&] { reads[i](storing); }), Cause::WriteOnly);
    }
    EXPECT_TRUE(storing.IsStoring());
    EXPECT_EQ(storing.remaining(), 0u);

    Archive loading(bytesOf({0, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<std::function<void(Archive&)>> writes = {
        [](Archive& ar) { ar.WriteByte(1); },   [](Archive& ar) { ar.WriteWord(1); },
        [](Archive& ar) { ar.WriteDword(1); },  [](Archive& ar) { ar.WriteInt(1); },
        [](Archive& ar) { ar.WriteDouble(1); }, [](Archive& ar) { ar.WriteFloat(1); },
        [](Archive& ar) { ar.Write("a", 1); },  [](Archive& ar) { ar.WriteString("a"); },
        [](Archive& ar) { ar.WriteCount(1); },  [](Archive& ar) { ar.WriteObject(nullptr); },
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(causeOf([&] { writes[i](loading); }), Cause::ReadOnly);
    }
    EXPECT_TRUE(loading.IsLoading());
    EXPECT_EQ(loading.remaining(), 8u);
}

TEST(Archive, FileIsWrittenOnlyOnCloseAndReadsBackWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("doc.bin");
    const std::string longText(300, 'k');
    {
        Archive out(Archive::Mode::Store, path);
        EXPECT_TRUE(out.IsStoring());
        out.WriteDword(0xCAFEBABE);
        out.WriteString(longText);
        out.WriteDouble(-0.25);
        EXPECT_FALSE(QFile::exists(path));
        out.Close();
        out.Close(); // a second close changes nothing
    }
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 4 + 3 + 300 + 8);

    Archive in(Archive::Mode::Load, path);
    EXPECT_TRUE(in.IsLoading());
    EXPECT_EQ(in.remaining(), 4u + 3u + 300u + 8u);
    EXPECT_EQ(in.ReadDword(), 0xCAFEBABEu);
    EXPECT_EQ(in.ReadString(), longText);
    EXPECT_EQ(in.ReadDouble(), -0.25);
    EXPECT_EQ(in.remaining(), 0u);

    {
        Archive dropped(Archive::Mode::Store, dir.filePath("never.bin"));
        dropped.WriteWord(1);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("never.bin")));
}

TEST(Archive, FileFailuresThrowFileError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(causeOf([&] { Archive in(Archive::Mode::Load, dir.filePath("missing.bin")); }),
              Cause::FileError);
    EXPECT_EQ(causeOf([&] { Archive in(Archive::Mode::Load, dir.path()); }), Cause::FileError);

    Archive out(Archive::Mode::Store, dir.filePath("no/such/folder/doc.bin"));
    out.WriteWord(7);
    EXPECT_EQ(causeOf([&] { out.Close(); }), Cause::FileError);

    Archive onDirectory(Archive::Mode::Store, dir.path());
    onDirectory.WriteWord(7);
    EXPECT_EQ(causeOf([&] { onDirectory.Close(); }), Cause::FileError);
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}
