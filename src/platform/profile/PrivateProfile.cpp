/*
 * Reads INI-style text into sections of key and value strings and looks them up without regard to
 * ASCII case. Load replaces the contents from a file by way of Parse, which walks the text once,
 * line by line, adding entries to the section opened last. Repeated sections and keys are resolved
 * while parsing, so lookups can stop at the first match.
 */
#include "platform/profile/PrivateProfile.h"

#include <QFile>

namespace platform {

namespace {

constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Folds just A to Z, independent of locale; all other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

bool PrivateProfile::Load(const QString& path)
{
    // Cleared before the file is opened, so a failed load leaves an empty profile rather than the
    // previous contents.
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProfileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return true;
}

void PrivateProfile::Parse(std::string_view text)
{
    m_sections.clear();
    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The carriage return must go before trimming, since Trim strips spaces and tabs alone and
        // would stop at it.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // [Main] and an unclosed [Main both yield Main; text after the closing bracket is
            // ignored.
            const auto close = line.find(']');
            const std::string_view name =
                Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            // A repeated header reopens the earlier section, so its later keys join those already
            // there.
            current = const_cast<Section*>(FindSection(name));
            if (!current) {
                m_sections.push_back(Section{std::string(name), {}});
                current = &m_sections.back();
            }
            continue;
        }
        // Splitting at the first equals sign keeps later ones in the value: Path=a=b gives Path
        // and a=b. Entries before the first section header are dropped.
        const auto equals = line.find('=');
        if (!current || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty())
            continue;
        bool known = false;
        for (const Entry& entry : current->entries)
            known = known || SameName(entry.key, key);
        // The first occurrence of a key in a section wins; later duplicates are ignored.
        if (!known)
            current->entries.push_back(Entry{std::string(key), std::string(Trim(line.substr(equals + 1)))});
    }
}

const PrivateProfile::Section* PrivateProfile::FindSection(std::string_view name) const
{
    for (const Section& section : m_sections) {
        if (SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

std::vector<std::string> PrivateProfile::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const Section& section : m_sections)
        names.push_back(section.name);
    return names;
}

std::optional<std::string> PrivateProfile::Find(std::string_view section, std::string_view key) const
{
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    for (const Entry& entry : found->entries) {
        if (SameName(entry.key, key))
            return entry.value;
    }
    return std::nullopt;
}

std::string PrivateProfile::GetString(std::string_view section, std::string_view key,
                                      std::string_view fallback) const
{
    // The fallback serves a missing section or key; a key with nothing after its equals sign
    // returns an empty string instead.
    auto value = Find(section, key);
    return value ? *value : std::string(fallback);
}

} // namespace platform
