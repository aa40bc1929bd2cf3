#include "AlbumNames.h"

#include "platform/cp932/Cp932.h"
#include "platform/cp932/StoredText.h"

#include <cstdio>
#include <set>

namespace mkalbums {

namespace {

bool StoresUnchanged(const std::string& name)
{
    bool ok = false;
    const std::string cp932 = platform::FromUtf8(name, &ok);
    return ok && !name.empty() && name.size() <= kMaxFileName && cp932.size() <= kMaxEntryName &&
           name.find('\\') == std::string::npos && platform::ToUtf8(cp932) == name &&
           platform::DecodeStoredText(platform::EncodeStoredText(name)) == name;
}

} // namespace

std::vector<std::string> LinkNames(const std::vector<std::filesystem::path>& pictures)
{
    std::vector<std::string> names(pictures.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string own = pictures[i].filename().string();
        if (StoresUnchanged(own) && taken.insert(own).second)
            names[i] = own;
    }
    int number = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!names[i].empty())
            continue;
        std::string candidate;
        do {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%05d", ++number);
            candidate = digits + pictures[i].extension().string();
        } while (!StoresUnchanged(candidate) || !taken.insert(candidate).second);
        names[i] = candidate;
    }
    return names;
}

std::string IndexName(const std::string& name)
{
    std::string out;
    for (const char c : name)
        out += c == ',' ? std::string("\xEF\xBC\x8C") : std::string(1, c); // U+FF0C
    return out;
}

} // namespace mkalbums
