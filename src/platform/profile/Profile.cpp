#include "platform/profile/Profile.h"

#include "platform/format/CNumber.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

namespace platform {
namespace {

class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Nothing when the bytes are not valid CP932.
std::optional<QString> cp932ToUnicode(std::string_view bytes)
{
    if (bytes.empty())
        return QString();
    IconvHandle cd("UTF-8", "CP932");
    if (!cd.valid())
        return std::nullopt;
    // No CP932 byte sequence takes more than three UTF-8 bytes per input byte.
    std::string out(bytes.size() * 3, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Characters CP932 lacks become '?', as the system's own conversion to the ANSI code page did.
std::string unicodeToCp932(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return {};
    IconvHandle cd("CP932", "UTF-8");
    if (!cd.valid())
        return {};
    // CP932 never needs more bytes than UTF-8 for the same character, and '?' replaces at least one byte.
    std::string out(static_cast<std::size_t>(utf8.size()), '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        const std::size_t skip = std::min(inLeft, utf8SequenceLength(static_cast<unsigned char>(*in)));
        in += skip;
        inLeft -= skip;
        *outPtr++ = '?';
        --outLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

// The framework's registry profile answered GetProfileInt only for DWORD values and gave the caller's
// default for any other kind of value. In a text file the counterpart of a DWORD is a value that is
// wholly a decimal integer, so "12abc", "1.5", "0x10" and numbers beyond the int range read as the default.
std::optional<int> parseInteger(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    if (!IsInteger(bytes))
        return std::nullopt;
    std::string_view digits = bytes;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Names with a separator would reach a nested group of the INI file instead of a value.
QString validName(QAnyStringView name)
{
    QString text = name.toString();
    if (text.isEmpty() || text.contains(u'/') || text.contains(u'\\'))
        return {};
    return text;
}

// The stored spelling that matches the wanted name, an exact match first; empty when none matches.
QString matchName(const QStringList& names, const QString& wanted)
{
    if (names.contains(wanted))
        return wanted;
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

std::unique_ptr<Profile>& appProfileSlot()
{
    static std::unique_ptr<Profile> slot;
    return slot;
}

} // namespace

Profile::Profile()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QString::fromUtf8(kOrganisation),
                                             QString::fromUtf8(kApplication)))
{
}

Profile::Profile(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

Profile::~Profile()
{
    Flush();
}

int Profile::GetProfileInt(QAnyStringView section, QAnyStringView name, int defaultValue) const
{
    QString text;
    if (!readText(section, name, text))
        return defaultValue;
    return parseInteger(text).value_or(defaultValue);
}

bool Profile::WriteProfileInt(QAnyStringView section, QAnyStringView name, int value)
{
    return write(section, name, QString::number(value));
}

std::string Profile::GetProfileString(QAnyStringView section, QAnyStringView name,
                                      std::string_view defaultValue) const
{
    QString text;
    if (!readText(section, name, text))
        return std::string(defaultValue);
    return unicodeToCp932(text);
}

bool Profile::WriteProfileString(QAnyStringView section, QAnyStringView name, std::string_view value)
{
    const std::optional<QString> text = cp932ToUnicode(value);
    if (!text)
        return false;
    return write(section, name, *text);
}

QString Profile::GetProfileText(QAnyStringView section, QAnyStringView name,
                                const QString& defaultValue) const
{
    QString text;
    if (!readText(section, name, text))
        return defaultValue;
    return text;
}

bool Profile::WriteProfileText(QAnyStringView section, QAnyStringView name, const QString& value)
{
    return write(section, name, value);
}

double Profile::GetProfileDouble(QAnyStringView section, QAnyStringView name, double defaultValue) const
{
    QString text;
    if (!readText(section, name, text))
        return defaultValue;
    // "nan", "inf" and overflowing exponents are not numbers the program ever wrote.
    const double value = Atof(text.toStdString());
    return std::isfinite(value) ? value : 0.0;
}

bool Profile::WriteProfileDouble(QAnyStringView section, QAnyStringView name, double value)
{
    return write(section, name, QString::fromStdString(FormatFixed(value, 6)));
}

bool Profile::GetProfileBinary(QAnyStringView section, QAnyStringView name,
                               std::vector<std::uint8_t>& bytes) const
{
    const Key key = findKey(section, name);
    if (!key.exists)
        return false;
    const QVariant value = m_settings->value(key.path);
    if (value.typeId() != QMetaType::QByteArray)
        return false;
    const QByteArray stored = value.toByteArray();
    bytes.assign(stored.begin(), stored.end());
    return true;
}

bool Profile::WriteProfileBinary(QAnyStringView section, QAnyStringView name, const void* data,
                                 std::size_t size)
{
    if (data == nullptr && size != 0)
        return false;
    return write(section, name, QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
}

bool Profile::DeleteProfileValue(QAnyStringView section, QAnyStringView name)
{
    const Key key = findKey(section, name);
    if (!key.exists)
        return false;
    m_settings->remove(key.path);
    return true;
}

bool Profile::Flush()
{
    m_settings->sync();
    // A format error only says that unreadable lines of the old file were dropped; the file was written.
    return m_settings->status() != QSettings::AccessError;
}

QString Profile::FileName() const
{
    return m_settings->fileName();
}

Profile::Key Profile::findKey(QAnyStringView section, QAnyStringView name) const
{
    const QString wantedSection = validName(section);
    const QString wantedName = validName(name);
    if (wantedSection.isEmpty() || wantedName.isEmpty())
        return {};
    const QString storedSection = matchName(m_settings->childGroups(), wantedSection);
    if (storedSection.isEmpty())
        return {wantedSection + u'/' + wantedName, false};
    m_settings->beginGroup(storedSection);
    const QString storedName = matchName(m_settings->childKeys(), wantedName);
    m_settings->endGroup();
    if (storedName.isEmpty())
        return {storedSection + u'/' + wantedName, false};
    return {storedSection + u'/' + storedName, true};
}

bool Profile::readText(QAnyStringView section, QAnyStringView name, QString& text) const
{
    const Key key = findKey(section, name);
    if (!key.exists)
        return false;
    const QVariant value = m_settings->value(key.path);
    switch (value.typeId()) {
    case QMetaType::QString:
        text = value.toString();
        return true;
    case QMetaType::QStringList:
        // An unquoted value with commas in a hand-edited file; the program's own lists use no spaces.
        text = value.toStringList().join(u',');
        return true;
    default:
        return false;
    }
}

bool Profile::write(QAnyStringView section, QAnyStringView name, const QVariant& value)
{
    const Key key = findKey(section, name);
    if (key.path.isEmpty())
        return false;
    m_settings->setValue(key.path, value);
    return true;
}

Profile& AppProfile()
{
    std::unique_ptr<Profile>& slot = appProfileSlot();
    if (!slot)
        slot = std::make_unique<Profile>();
    return *slot;
}

void SetAppProfile(std::unique_ptr<Profile> profile)
{
    appProfileSlot() = std::move(profile);
}

} // namespace platform
