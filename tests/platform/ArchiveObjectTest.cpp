#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

using platform::Archive;
using platform::ArchiveException;
using platform::ArchiveObject;
using platform::ClassInfo;
using Cause = ArchiveException::Cause;

namespace {

// Counts live test objects so that a failed load can be checked for leaks without a sanitizer.
int g_live = 0;

struct Counted
{
    Counted() { ++g_live; }
    Counted(const Counted&) { ++g_live; }
    ~Counted() { --g_live; }
};

class ArcTestItem : public ArchiveObject
{
    PV2_DECLARE_SERIAL(ArcTestItem)
public:
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteInt(value);
            ar.WriteString(label);
        } else {
            value = ar.ReadInt();
            label = ar.ReadString();
        }
    }
    std::int32_t value = 0;
    std::string label;
    Counted counted;
};
PV2_IMPLEMENT_SERIAL(ArcTestItem, ArchiveObject, 1)

class ArcTestSubItem : public ArcTestItem
{
    PV2_DECLARE_SERIAL(ArcTestSubItem)
public:
    void Serialize(Archive& ar) override
    {
        ArcTestItem::Serialize(ar);
        if (ar.IsStoring())
            ar.WriteDouble(extra);
        else
            extra = ar.ReadDouble();
    }
    double extra = 0;
};
PV2_IMPLEMENT_SERIAL(ArcTestSubItem, ArcTestItem, 1)

class ArcTestOther : public ArchiveObject
{
    PV2_DECLARE_SERIAL(ArcTestOther)
public:
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            ar.WriteWord(word);
        else
            word = ar.ReadWord();
    }
    std::uint16_t word = 0;
    Counted counted;
};
PV2_IMPLEMENT_SERIAL(ArcTestOther, ArchiveObject, 1)

// Versionable, and owns a nested object so that the schema seen around a nested load can be checked.
class ArcTestHolder : public ArchiveObject
{
    PV2_DECLARE_SERIAL(ArcTestHolder)
public:
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteObject(child.get());
            ar.WriteWord(0xBEEF);
            return;
        }
        schemaBefore = ar.GetObjectSchema();
        child.reset(ar.ReadObject(nullptr));
        schemaAfter = ar.GetObjectSchema();
        ar.ReadWord();
    }
    std::unique_ptr<ArchiveObject> child;
    std::uint32_t schemaBefore = 0;
    std::uint32_t schemaAfter = 0;
    Counted counted;
};
PV2_IMPLEMENT_SERIAL_VERSIONABLE(ArcTestHolder, ArchiveObject, 3)

class ArcTestDynamic : public ArchiveObject
{
    PV2_DECLARE_DYNAMIC(ArcTestDynamic)
};
PV2_IMPLEMENT_DYNAMIC(ArcTestDynamic, ArchiveObject)

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QByteArray withText(QByteArray bytes, const char* text)
{
    bytes.append(text);
    return bytes;
}

std::string hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

QByteArray stored(const std::function<void(Archive&)>& write)
{
    Archive out;
    write(out);
    return out.bytes();
}

std::unique_ptr<ArcTestItem> makeItem(std::int32_t value, std::string label)
{
    auto item = std::make_unique<ArcTestItem>();
    item->value = value;
    item->label = std::move(label);
    return item;
}

// Objects a test read; back-references are not owned twice.
struct Owned
{
    std::vector<std::unique_ptr<ArchiveObject>> objects;
    std::unordered_set<ArchiveObject*> known;
    ArchiveObject* keep(ArchiveObject* object)
    {
        if (object && known.insert(object).second)
            objects.emplace_back(object);
        return object;
    }
};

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

TEST(ArchiveObject, RunTimeClassesAndRegistry)
{
    ArcTestSubItem sub;
    ArchiveObject plain;
    EXPECT_EQ(&sub.GetRuntimeClass(), &PV2_RUNTIME_CLASS(ArcTestSubItem));
    EXPECT_EQ(&plain.GetRuntimeClass(), &ArchiveObject::classArchiveObject);
    EXPECT_TRUE(sub.IsKindOf(PV2_RUNTIME_CLASS(ArcTestItem)));
    EXPECT_TRUE(sub.IsKindOf(ArchiveObject::classArchiveObject));
    EXPECT_FALSE(sub.IsKindOf(PV2_RUNTIME_CLASS(ArcTestOther)));
    EXPECT_FALSE(PV2_RUNTIME_CLASS(ArcTestItem).IsDerivedFrom(PV2_RUNTIME_CLASS(ArcTestSubItem)));
    EXPECT_TRUE(ArcTestDynamic().IsKindOf(ArchiveObject::classArchiveObject));

    EXPECT_EQ(platform::FindClassByName("ArcTestItem", 11), &PV2_RUNTIME_CLASS(ArcTestItem));
    EXPECT_EQ(platform::FindClassByName("ArcTestItemXYZ", 11), &PV2_RUNTIME_CLASS(ArcTestItem));
    EXPECT_EQ(platform::FindClassByName("ArcTestIte", 10), nullptr);
    EXPECT_EQ(platform::FindClassByName("ArcTestDynamic", 14), nullptr);
    EXPECT_EQ(platform::FindClassByName(nullptr, 0), nullptr);

    std::unique_ptr<ArchiveObject> created(PV2_RUNTIME_CLASS(ArcTestSubItem).create());
    EXPECT_TRUE(created->IsKindOf(PV2_RUNTIME_CLASS(ArcTestSubItem)));
}

TEST(ArchiveObject, RecordsOfTwoObjectsABackReferenceAndNull)
{
    auto first = makeItem(7, "ab");
    auto second = makeItem(-1, "");
    const QByteArray bytes = stored([&](Archive& ar) {
        ar.WriteObject(first.get());
        ar.WriteObject(second.get());
        ar.WriteObject(first.get());
        ar.WriteObject(nullptr);
    });
    const QByteArray expected = withText(bytesOf({0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00}), "ArcTestItem") +
                                bytesOf({0x07, 0x00, 0x00, 0x00, 0x02, 'a', 'b'}) +
                                bytesOf({0x01, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}) + bytesOf({0x02, 0x00}) +
                                bytesOf({0x00, 0x00});
    EXPECT_EQ(hex(bytes), hex(expected));

    Archive in(bytes);
    std::unique_ptr<ArcTestItem> a(in.ReadObjectAs<ArcTestItem>());
    std::unique_ptr<ArcTestItem> b(in.ReadObjectAs<ArcTestItem>());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(a->label, "ab");
    EXPECT_EQ(b->value, -1);
    EXPECT_EQ(b->label, "");
    EXPECT_EQ(in.ReadObjectAs<ArcTestItem>(), a.get());
    EXPECT_EQ(in.ReadObject(nullptr), nullptr);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ArchiveObject, DerivedClassLoadsWhereItsBaseIsExpected)
{
    ArcTestSubItem sub;
    sub.value = 3;
    sub.extra = 0.5;
    Archive in(stored([&](Archive& ar) { ar.WriteObject(&sub); }));
    std::unique_ptr<ArcTestItem> loaded(in.ReadObjectAs<ArcTestItem>());
    ASSERT_TRUE(loaded);
    ASSERT_EQ(&loaded->GetRuntimeClass(), &PV2_RUNTIME_CLASS(ArcTestSubItem));
    EXPECT_EQ(loaded->value, 3);
    EXPECT_EQ(static_cast<ArcTestSubItem*>(loaded.get())->extra, 0.5);
}

// Class and object indices from 0x7FFF up need the 32-bit escape.
TEST(ArchiveObject, BigIndicesUseTheEscape)
{
    // Class 1, then objects 2 .. 0x7FFE.
    std::vector<std::unique_ptr<ArcTestOther>> fillers;
    for (std::uint32_t index = 2; index <= 0x7FFE; ++index)
        fillers.push_back(std::make_unique<ArcTestOther>());
    auto first = makeItem(1, "x");
    auto second = makeItem(2, "y");

    Archive out;
    for (const auto& filler : fillers)
        out.WriteObject(filler.get());
    const std::size_t start = out.position();
    out.WriteObject(first.get());  // new class 0x7FFF, object 0x8000
    out.WriteObject(second.get()); // class reference 0x7FFF, object 0x8001
    out.WriteObject(first.get());
    out.WriteObject(fillers.back().get());
    const QByteArray expected =
        withText(bytesOf({0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00}), "ArcTestItem") +
        bytesOf({0x01, 0x00, 0x00, 0x00, 0x01, 'x'}) +
        bytesOf({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00, 0x01, 'y'}) +
        bytesOf({0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}) + bytesOf({0xFE, 0x7F});
    EXPECT_EQ(hex(out.bytes().mid(static_cast<qsizetype>(start))), hex(expected));

    Archive in(out.bytes());
    Owned owned;
    for (std::size_t i = 0; i < fillers.size(); ++i)
        owned.keep(in.ReadObject(&PV2_RUNTIME_CLASS(ArcTestOther)));
    auto* a = static_cast<ArcTestItem*>(owned.keep(in.ReadObjectAs<ArcTestItem>()));
    auto* b = static_cast<ArcTestItem*>(owned.keep(in.ReadObjectAs<ArcTestItem>()));
    EXPECT_EQ(a->label, "x");
    EXPECT_EQ(b->label, "y");
    EXPECT_EQ(in.ReadObjectAs<ArcTestItem>(), a);
    EXPECT_EQ(in.ReadObject(nullptr), owned.objects[fillers.size() - 1].get());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ArchiveObject, VersionableClassAcceptsAnyStoredSchema)
{
    ArcTestHolder holder;
    holder.child = makeItem(5, "c");
    ArcTestHolder empty;
    QByteArray bytes = stored([&](Archive& ar) {
        ar.WriteObject(&holder);
        ar.WriteObject(&empty);
    });
    ASSERT_EQ(hex(bytes.mid(2, 2)), hex(bytesOf({0x03, 0x00})));
    bytes[2] = 9;

    Archive in(bytes);
    std::unique_ptr<ArcTestHolder> a(in.ReadObjectAs<ArcTestHolder>());
    std::unique_ptr<ArcTestHolder> b(in.ReadObjectAs<ArcTestHolder>());
    EXPECT_EQ(a->schemaBefore, 9u);
    EXPECT_EQ(a->schemaAfter, 9u); // the nested item's schema 1 does not leak out
    ASSERT_TRUE(a->child);
    EXPECT_EQ(static_cast<ArcTestItem*>(a->child.get())->value, 5);
    EXPECT_EQ(b->schemaBefore, 9u); // a class reference keeps the schema stored with the class
    EXPECT_FALSE(b->child);
    EXPECT_EQ(in.GetObjectSchema(), 0xFFFFFFFFu);
}

TEST(ArchiveObject, BadRecordsAreRejected)
{
    auto item = makeItem(4, "i");
    ArcTestOther other;
    const auto itemThen = [&](std::initializer_list<int> tail) {
        return stored([&](Archive& ar) { ar.WriteObject(item.get()); }) + bytesOf(tail);
    };
    const auto readItemThen = [](const ClassInfo* expected) {
        return [expected](Archive& ar, Owned& owned) {
            owned.keep(ar.ReadObjectAs<ArcTestItem>());
            owned.keep(ar.ReadObject(expected));
        };
    };
    const auto readOne = [](const ClassInfo* expected) {
        return [expected](Archive& ar, Owned& owned) { owned.keep(ar.ReadObject(expected)); };
    };
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::function<void(Archive&, Owned&)> read;
        Cause cause;
    };
    const std::vector<Case> cases = {
        {"unknown class name",
         withText(bytesOf({0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}), "Nope") + bytesOf({0, 0}), readOne(nullptr),
         Cause::BadClass},
        {"class known only at run time",
         withText(bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0x00}), "ArcTestDynamic"), readOne(nullptr),
         Cause::BadClass},
        {"class not derived from the expected one", stored([&](Archive& ar) { ar.WriteObject(&other); }),
         readOne(&PV2_RUNTIME_CLASS(ArcTestItem)), Cause::BadClass},
        {"back-reference to an object of another class", itemThen({0x02, 0x00}),
         readItemThen(&PV2_RUNTIME_CLASS(ArcTestOther)), Cause::BadClass},
        {"schema of a non-versionable class differs",
         withText(bytesOf({0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}), "ArcTestItem") + bytesOf({1, 0, 0, 0, 0}),
         readOne(nullptr), Cause::BadSchema},
        {"class reference to an object", itemThen({0x02, 0x80}), readItemThen(nullptr), Cause::BadFormat},
        {"class reference to index 0", bytesOf({0x00, 0x80}), readOne(nullptr), Cause::BadFormat},
        {"class reference past the table", itemThen({0x05, 0x80}), readItemThen(nullptr), Cause::BadFormat},
        {"object index past the table", itemThen({0x03, 0x00}), readItemThen(nullptr), Cause::BadFormat},
        {"object index naming a class", itemThen({0x01, 0x00}), readItemThen(nullptr), Cause::BadFormat},
        {"big class index past the table", bytesOf({0xFF, 0x7F, 0x00, 0x10, 0x00, 0x80}), readOne(nullptr),
         Cause::BadFormat},
        {"big object index past the table", bytesOf({0xFF, 0x7F, 0x00, 0x10, 0x00, 0x00}), readOne(nullptr),
         Cause::BadFormat},
        {"class name longer than the stream", withText(bytesOf({0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF}), "Arc"),
         readOne(nullptr), Cause::EndOfFile},
    };
    const int liveBefore = g_live;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive in(c.bytes);
        Owned owned;
        EXPECT_EQ(causeOf([&] { c.read(in, owned); }), c.cause);
    }
    EXPECT_EQ(g_live, liveBefore);
}

TEST(ArchiveObject, ObjectsThatCannotBeCreatedByNameAreNotStored)
{
    ArcTestDynamic dynamic;
    ArchiveObject plain;
    Archive out;
    EXPECT_EQ(causeOf([&] { out.WriteObject(&dynamic); }), Cause::BadClass);
    EXPECT_EQ(causeOf([&] { out.WriteObject(&plain); }), Cause::BadClass);
    EXPECT_EQ(out.bytes().size(), 0);
}

// Every cut of a valid stream fails cleanly, and whatever was half loaded is freed.
TEST(ArchiveObject, TruncatedStreamsFailAtEveryCut)
{
    ArcTestHolder holder;
    holder.child = makeItem(11, "child");
    ArcTestSubItem sub;
    sub.label = "sub";
    sub.extra = 1.25;
    constexpr std::uint32_t itemCount = 4;
    const QByteArray full = stored([&](Archive& ar) {
        ar.WriteCount(itemCount);
        ar.WriteObject(&holder);
        ar.WriteObject(&sub);
        ar.WriteObject(&holder);
        ar.WriteObject(nullptr);
        ar.WriteString("tail");
    });
    const auto readAll = [](Archive& ar, Owned& owned) {
        const std::uint32_t n = ar.ReadCount(2);
        for (std::uint32_t i = 0; i < n; ++i)
            owned.keep(ar.ReadObject(&ArchiveObject::classArchiveObject));
        return ar.ReadString();
    };

    const int liveBefore = g_live;
    {
        Archive in(full);
        Owned owned;
        EXPECT_EQ(readAll(in, owned), "tail");
        ASSERT_EQ(owned.objects.size(), 2u);
        EXPECT_EQ(static_cast<ArcTestSubItem*>(owned.objects[1].get())->extra, 1.25);
    }
    EXPECT_EQ(g_live, liveBefore);

    constexpr std::size_t countBytes = 2;
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A cut that leaves less than the records' minimum after the count is caught by the count.
        const std::size_t left = static_cast<std::size_t>(cut);
        const bool countTooLarge = left >= countBytes && left - countBytes < itemCount * 2;
        {
            Archive in(full.left(cut));
            Owned owned;
            EXPECT_EQ(causeOf([&] { readAll(in, owned); }), countTooLarge ? Cause::Memory : Cause::EndOfFile);
        }
        EXPECT_EQ(g_live, liveBefore);
    }
}
