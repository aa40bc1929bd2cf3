#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A read-only private-profile (INI) file of CP932 text: "[section]" lines, "key=value" lines and ';'
// comment lines. Sections and keys match without regard to ASCII letter case; the first of repeated
// sections or keys wins. Names and values are kept as the file's bytes, trimmed of spaces and tabs.
namespace platform {

class PrivateProfile
{
public:
    PrivateProfile() = default;

    // False, with nothing held, when the file cannot be read.
    bool Load(const QString& path);
    // Parses text already in memory.
    void Parse(std::string_view text);

    // Section names in file order, each once.
    std::vector<std::string> SectionNames() const;
    // The value of a key, or nothing when the section or the key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;

private:
    struct Entry
    {
        std::string key;
        std::string value;
    };
    struct Section
    {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section* FindSection(std::string_view name) const;

    std::vector<Section> m_sections;
};

} // namespace platform
