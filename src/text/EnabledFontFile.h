#pragma once

#include <string>
#include <vector>

class CFontList;

// "EnableFont.dat": the faces the user lets the text sheet offer. A 32-bit count, then the names as
// archive strings (CP932). No signature, no version.
class EnabledFontFile
{
public:
    static constexpr const char* kFileName = "EnableFont.dat";

    enum class Result
    {
        Loaded,
        Missing,
        Damaged, // unreadable, cut short, or a count that cannot be
    };

    // The file's path in the work folder (UTF-8).
    static std::string PathIn(const std::string& workFolder);

    // Reads the names. Each stored name enters as written once for every installed face it matches
    // regardless of letter case, so faces no longer installed drop out. out is left empty unless the
    // whole file could be read.
    static Result Load(const std::string& path, const CFontList& installed, std::vector<std::string>& out);
    // Writes the count and the names through a temporary file renamed over the old one.
    static bool Save(const std::string& path, const std::vector<std::string>& names);
    // Every installed face name, in list order.
    static std::vector<std::string> AllFaces(const CFontList& installed);
    // The name with ASCII letters folded to lower case, double-byte characters left alone.
    static std::string FoldCase(const std::string& name);
};
