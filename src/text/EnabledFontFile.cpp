/*
 * Stores a list of font face names and reads it back reduced to the fonts installed now. Save
 * writes a count and then the names, and Load expects that same layout. Names are compared through
 * FoldCase, so a difference in ASCII case does not lose a font. Load fills its output only when
 * the whole file was read; otherwise the output is empty and the result tells a missing file from
 * a damaged one.
 */
#include "text/EnabledFontFile.h"

#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "text/FontList.h"

#include <QFile>
#include <QString>

#include <cstring>
#include <unordered_map>

namespace {

// The length is bounded by the array, since a name may fill it without a terminating zero.
std::string FaceOf(const ENUMLOGFONT& entry)
{
    const char* name = entry.elfLogFont.lfFaceName;
    return std::string(name, strnlen(name, sizeof(entry.elfLogFont.lfFaceName)));
}

} // namespace

std::string EnabledFontFile::PathIn(const std::string& workFolder)
{
    std::string path = workFolder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + kFileName;
}

// Folds ASCII letters only and steps by whole characters. The second byte of a double-byte
// character can look like a capital, as in 0x83 0x41, and changing it would make another
// character.
std::string EnabledFontFile::FoldCase(const std::string& name)
{
    std::string folded = name;
    for (std::size_t pos = 0; pos < folded.size();) {
        const std::size_t n = platform::CharLength(folded, pos);
        if (n == 1 && folded[pos] >= 'A' && folded[pos] <= 'Z')
            folded[pos] = static_cast<char>(folded[pos] - 'A' + 'a');
        pos += n;
    }
    return folded;
}

std::vector<std::string> EnabledFontFile::AllFaces(const CFontList& installed)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(installed.GetCount()));
    for (int i = 0; i < installed.GetCount(); ++i)
        names.push_back(FaceOf(*installed.GetAt(i)));
    return names;
}

EnabledFontFile::Result EnabledFontFile::Load(const std::string& path, const CFontList& installed,
                                              std::vector<std::string>& out)
{
    out.clear();
    const QString file = QString::fromStdString(path);
    if (!QFile::exists(file))
        return Result::Missing;
    // One lookup per stored name instead of comparing every name with every face.
    std::unordered_map<std::string, int> matches;
    // Counts how many installed faces share each folded name.
    for (int i = 0; i < installed.GetCount(); ++i)
        ++matches[FoldCase(FaceOf(*installed.GetAt(i)))];
    std::vector<std::string> names;
    try {
        platform::Archive ar(platform::Archive::Mode::Load, file);
        const std::int32_t count = ar.ReadInt();
        // Every name takes at least its one-byte length.
        if (count < 0 || static_cast<std::size_t>(count) > ar.remaining())
            return Result::Damaged;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::string name = ar.ReadString();
            const auto found = matches.find(FoldCase(name));
            if (found == matches.end())
                continue;
            // The name goes in once for each matching face, in the file's spelling: if two
            // installed faces fold to the same name, one stored name yields two entries.
            names.insert(names.end(), static_cast<std::size_t>(found->second), name);
        }
    } catch (const platform::ArchiveException&) {
        return Result::Damaged;
    }
    out = std::move(names);
    return Result::Loaded;
}

bool EnabledFontFile::Save(const std::string& path, const std::vector<std::string>& names)
{
    try {
        platform::Archive ar(platform::Archive::Mode::Store, QString::fromStdString(path));
        ar.WriteInt(static_cast<std::int32_t>(names.size()));
        for (const std::string& name : names)
            ar.WriteString(name);
        // Closed inside the try, so that an archive error raised while closing also makes the
        // result false.
        ar.Close();
    } catch (const platform::ArchiveException&) {
        return false;
    }
    return true;
}
