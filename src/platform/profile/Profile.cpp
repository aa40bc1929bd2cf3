#include "platform/profile/Profile.h"

#include "platform/cp932/Cp932.h"
#include "platform/format/CNumber.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

namespace platform {
namespace {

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
    return FromUnicode(text);
}

bool Profile::WriteProfileString(QAnyStringView section, QAnyStringView name, std::string_view value)
{
    bool ok = true;
    const QString text = ToUnicode(value, &ok);
    if (!ok)
        return false;
    return write(section, name, text);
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
