#pragma once

#include "platform/memory/GlobalMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QIODevice;

// Thumbnail packages ("Thumbs.mh3", "Schedule.mh3"): a 284-byte header ("QMX Ver.2", the entry count
// at 280), then one zlib stream of 284-byte entries (a 0-terminated name of at most 276 bytes, a data
// size, a data flag), each followed by its data when the flag is not 0.
inline constexpr std::size_t kPackageHeaderSize = 284;
inline constexpr std::size_t kEntryHeaderSize = 284;
inline constexpr std::size_t kEntryNameBytes = 276;
inline constexpr std::uint32_t kLargestPackageData = 64u * 1024 * 1024;

// One entry as read: the stored name (the whole field up to its first 0, as stored) and its data in a
// new block the receiver may take (release()); an empty block when the flag is 0.
struct PackageEntry
{
    std::string name;
    platform::GlobalBlock data;
    bool hasData = false;
};

// Reads a package, handing each entry with data to take. False when the header cannot be read or is not
// a package's; a stream that breaks, a data size over 64 MiB or past what the file can hold end the
// reading with the entries handed so far, and the answer is still true.
bool ReadThumbPackage(QIODevice& file, const std::function<void(PackageEntry&)>& take);

// The name (decoded to UTF-8 first, since a CP932 trail byte can be a backslash) after its last
// backslash or slash.
std::string PackageEntryLeafName(const std::string& name);
// Whether a name ends in ".WMF" or ".EMF", any case.
bool IsMetafileName(const std::string& name);
