#include "model/PartList.h"

#include "model/KxParts.h"
#include "platform/archive/Archive.h"

#include <cstdint>
#include <memory>
#include <string>

using platform::Archive;
using platform::ArchiveException;

namespace {

constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassFlag = 0x8000;
constexpr std::uint16_t kBigIndexTag = 0x7FFF;
constexpr std::uint32_t kBigClassFlag = 0x80000000;

// Lists being read on this thread: the page's own list is depth 0, a group's child list one deeper.
thread_local int t_listDepth = -1;

class DepthGuard
{
public:
    DepthGuard()
    {
        ++t_listDepth;
        if (t_listDepth > kMaxGroupNesting) {
            --t_listDepth;
            throw ArchiveException(ArchiveException::Cause::BadFormat,
                                   "groups nested deeper than " + std::to_string(kMaxGroupNesting));
        }
    }
    ~DepthGuard() { --t_listDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

std::uint16_t wordAt(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8);
}

std::uint32_t dwordAt(const char* p)
{
    return static_cast<std::uint32_t>(wordAt(p)) | static_cast<std::uint32_t>(wordAt(p + 2)) << 16;
}

// A part belongs to exactly one list, so a record must create a new object. The tag is looked at
// before the archive resolves it: a back-reference may name a part that was read and then dropped as
// empty, which must not even be touched. A record too short to judge is left to the archive, which
// fails with EndOfFile.
void refuseSharedRecord(const Archive& ar)
{
    const std::size_t remaining = ar.remaining();
    if (remaining < 2)
        return;
    const char* next = ar.bytes().constData() + ar.position();
    const std::uint16_t tag = wordAt(next);
    if (tag == kNewClassTag || (tag & kClassFlag))
        return;
    if (tag == kNullTag)
        throw ArchiveException(ArchiveException::Cause::BadFormat, "a list of parts holds a null record");
    if (tag == kBigIndexTag) {
        if (remaining < 6 || (dwordAt(next + 2) & kBigClassFlag))
            return;
    }
    throw ArchiveException(ArchiveException::Cause::BadFormat,
                           "a list of parts refers back to an object read before");
}

} // namespace

void WritePartListCount(Archive& ar, std::size_t count)
{
    if (count > 0xFFFFFFFFu)
        throw ArchiveException(ArchiveException::Cause::Memory, "too many parts to store");
    ar.WriteCount(static_cast<std::uint32_t>(count));
}

void WritePartRecord(Archive& ar, const CKxParts* part)
{
    ar.WriteObject(part);
}

void ReadPartList(Archive& ar, const std::function<void(std::unique_ptr<CKxParts>)>& take)
{
    const DepthGuard depth;
    // Every record holds at least its two-byte tag.
    const std::uint32_t count = ar.ReadCount(2);
    for (std::uint32_t i = 0; i < count; ++i) {
        refuseSharedRecord(ar);
        take(std::unique_ptr<CKxParts>(ar.ReadObjectAs<CKxParts>()));
    }
}

void ReadPartList(Archive& ar, CKxPartList& parts)
{
    ReadPartList(ar, [&parts](std::unique_ptr<CKxParts> part) {
        parts.push_back(part.get());
        part.release();
    });
}
