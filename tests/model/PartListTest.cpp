#include "model/PartList.h"

#include "model/KxParts.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using platform::Archive;
using platform::ArchiveException;
using Cause = ArchiveException::Cause;

// A test-only part that, like a group, stores nothing but a list of parts it owns.
class CTestNestParts : public CKxParts
{
    PV2_DECLARE_SERIAL(CTestNestParts)

public:
    std::vector<std::unique_ptr<CKxParts>> children;

    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            WritePartList(ar, children);
            return;
        }
        ReadPartList(ar, [this](std::unique_ptr<CKxParts> child) { children.push_back(std::move(child)); });
    }
};
PV2_IMPLEMENT_SERIAL_VERSIONABLE(CTestNestParts, CKxParts, 0)

// A chain of depth nested lists, stored through the list functions.
QByteArray StoredChain(int depth)
{
    auto outer = std::make_unique<CTestNestParts>();
    CTestNestParts* inner = outer.get();
    for (int i = 1; i < depth; ++i) {
        auto next = std::make_unique<CTestNestParts>();
        CTestNestParts* raw = next.get();
        inner->children.push_back(std::move(next));
        inner = raw;
    }
    inner->children.push_back(std::make_unique<CKxParts>());
    CKxPartList top{outer.get()};
    Archive ar;
    WritePartList(ar, top);
    return ar.bytes();
}

void DeleteAll(CKxPartList& parts)
{
    for (CKxParts* part : parts)
        delete part;
    parts.clear();
}

Cause LoadFailure(const QByteArray& bytes)
{
    Archive ar(bytes);
    CKxPartList parts;
    try {
        ReadPartList(ar, parts);
    } catch (const ArchiveException& e) {
        DeleteAll(parts);
        return e.cause();
    }
    DeleteAll(parts);
    ADD_FAILURE() << "the list loaded";
    return Cause::FileError;
}

TEST(PartList, NestingUpToTheLimitLoadsAndOneLevelMoreIsRefused)
{
    {
        Archive ar(StoredChain(kMaxGroupNesting));
        CKxPartList parts;
        ReadPartList(ar, parts);
        ASSERT_EQ(parts.size(), 1u);
        DeleteAll(parts);
    }
    EXPECT_EQ(LoadFailure(StoredChain(kMaxGroupNesting + 1)), Cause::BadFormat);

    // A refused load leaves no depth behind: the deepest allowed chain loads again.
    Archive again(StoredChain(kMaxGroupNesting));
    CKxPartList parts;
    EXPECT_NO_THROW(ReadPartList(again, parts));
    DeleteAll(parts);
}

TEST(PartList, NestedListsRefuseSharedRecords)
{
    // Indices: 1 CTestNestParts, 2 the outer nest, 3 CKxParts, 4 its part.
    // The outer list holds one nest; its list starts with a plain part (26 zero bytes of fields).
    const QByteArray head = QByteArray::fromHex("0100ffff00000e00") + "CTestNestParts" +
                            QByteArray::fromHex("0200ffff00000800") + "CKxParts" + QByteArray(26, '\0');
    struct Case
    {
        const char* what;
        QByteArray last;
    };
    const Case cases[] = {
        {"a null record", QByteArray::fromHex("0000")},
        {"the part again", QByteArray::fromHex("0400")},
        {"the list's own owner", QByteArray::fromHex("0200")},
        {"the owner in the big form", QByteArray::fromHex("ff7f02000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFailure(head + c.last), Cause::BadFormat);
    }
}

TEST(PartList, OwningAndPlainListsStoreTheSameBytes)
{
    std::vector<std::unique_ptr<CKxParts>> owning;
    owning.push_back(std::make_unique<CKxParts>());
    owning.push_back(std::make_unique<CKxParts>());
    owning[1]->AddPoint(3, 4);
    const CKxPartList plain{owning[0].get(), owning[1].get()};

    Archive a;
    WritePartList(a, owning);
    Archive b;
    WritePartList(b, plain);
    EXPECT_EQ(a.bytes(), b.bytes());
    // The count, then the first record under a new class, the second under a class reference.
    EXPECT_EQ(a.bytes().left(16), QByteArray::fromHex("0200ffff00000800") + "CKxParts");
    // 26 bytes of fields for a part without points.
    EXPECT_EQ(a.bytes().mid(16 + 26, 2), QByteArray::fromHex("0180"));
}

} // namespace
