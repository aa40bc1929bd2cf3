#pragma once

#include <QAnyStringView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class QSettings;
class QVariant;

// The program's settings: values by section and value name, kept in an INI file under the user's
// configuration folder. Section and value names match without regard to letter case, and a value
// rewritten under another spelling keeps the spelling it was first stored with. Names are text (a
// char string is UTF-8) and must not be empty or contain '/' or '\': such names read as missing and
// are never written.
//
// Writes reach the file when control returns to the event loop, at Flush(), and when the profile is
// destroyed. A profile is used from one thread.
namespace platform {

class Profile
{
public:
    static constexpr const char* kOrganisation = "TORVEL CORPORATION";
    static constexpr const char* kApplication = "ペルノバ２";

    // The user's settings of the program.
    Profile();
    // Settings kept in the given INI file (tests, tools).
    explicit Profile(const QString& iniPath);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // The stored value when it is a whole decimal integer in the int range, else the default.
    int GetProfileInt(QAnyStringView section, QAnyStringView name, int defaultValue) const;
    bool WriteProfileInt(QAnyStringView section, QAnyStringView name, int value);

    // CP932 text. A stored character that CP932 lacks reads as '?'; a binary value reads as the default.
    std::string GetProfileString(QAnyStringView section, QAnyStringView name,
                                 std::string_view defaultValue = {}) const;
    // False, and nothing written, when the value is not valid CP932.
    bool WriteProfileString(QAnyStringView section, QAnyStringView name, std::string_view value);

    // Unicode text, for values such as file paths that need not fit CP932.
    QString GetProfileText(QAnyStringView section, QAnyStringView name,
                           const QString& defaultValue = {}) const;
    bool WriteProfileText(QAnyStringView section, QAnyStringView name, const QString& value);

    // Doubles are text written with "%f" and read like atof, both in the C locale: a value that does
    // not start with a number reads as 0.0, a missing value as the default.
    double GetProfileDouble(QAnyStringView section, QAnyStringView name, double defaultValue) const;
    bool WriteProfileDouble(QAnyStringView section, QAnyStringView name, double value);

    // Raw bytes. False, and bytes unchanged, when the value is missing or not binary.
    bool GetProfileBinary(QAnyStringView section, QAnyStringView name,
                          std::vector<std::uint8_t>& bytes) const;
    bool WriteProfileBinary(QAnyStringView section, QAnyStringView name, const void* data, std::size_t size);

    // A fixed-size record stored as its bytes. A stored value shorter than the record is ignored: the
    // record is left unchanged and false returned. A longer one gives its first sizeof(Record) bytes.
    template <typename Record>
    bool GetProfileRecord(QAnyStringView section, QAnyStringView name, Record& record) const
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        std::vector<std::uint8_t> bytes;
        if (!GetProfileBinary(section, name, bytes) || bytes.size() < sizeof(Record))
            return false;
        std::memcpy(&record, bytes.data(), sizeof(Record));
        return true;
    }
    template <typename Record>
    bool WriteProfileRecord(QAnyStringView section, QAnyStringView name, const Record& record)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        return WriteProfileBinary(section, name, &record, sizeof(Record));
    }

    // Removes one value; false when it was not there.
    bool DeleteProfileValue(QAnyStringView section, QAnyStringView name);

    // Writes pending changes to the file now; false when the file could not be written.
    bool Flush();
    QString FileName() const;

private:
    struct Key
    {
        QString path;
        bool exists = false;
    };
    // The settings key for a section and value name, spelled as stored when a value matches.
    Key findKey(QAnyStringView section, QAnyStringView name) const;
    bool readText(QAnyStringView section, QAnyStringView name, QString& text) const;
    bool write(QAnyStringView section, QAnyStringView name, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
};

// The program's one profile, created with the user's settings on first use.
Profile& AppProfile();
// Replaces the program's profile (tests point it at a temporary file); the previous one is flushed.
void SetAppProfile(std::unique_ptr<Profile> profile);

} // namespace platform
