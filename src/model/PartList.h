#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <memory>

class CKxParts;

namespace platform {
class Archive;
}

// A z-ordered list of parts. Which end is the front belongs to the owner: a page keeps its
// front-most part at the head, a group its back-most child.
using CKxPartList = std::list<CKxParts*>;

// How deeply stored groups may nest inside a list read from an archive (a group directly in a page is
// at depth 1). Deeper lists are refused as damaged rather than recursed into.
constexpr int kMaxGroupNesting = 64;

// A list of parts in an archive: the count, then one object record per part, in list order. The list
// may hold raw or owning pointers (a page's CKxPartList, a group's children).
void WritePartListCount(platform::Archive& ar, std::size_t count);
void WritePartRecord(platform::Archive& ar, const CKxParts* part);
template <typename PartRange> void WritePartList(platform::Archive& ar, const PartRange& parts)
{
    WritePartListCount(ar, std::size(parts));
    for (const auto& part : parts)
        WritePartRecord(ar, std::to_address(part));
}

// Reads a stored list of parts and hands each part to take as soon as it is read, so that whatever
// was read is owned even when a later record fails. Every record must be a new part: a null record, a
// back-reference to an object read before (a part has one owner) and groups nested deeper than
// kMaxGroupNesting fail with the archive's BadFormat error, a record of a class that is not a part or
// is not registered with BadClass, a short file with EndOfFile.
void ReadPartList(platform::Archive& ar, const std::function<void(std::unique_ptr<CKxParts>)>& take);
// The same, appending to parts (which owns them from then on).
void ReadPartList(platform::Archive& ar, CKxPartList& parts);
