#include "platform/cp932/StoredText.h"

#include "platform/cp932/Cp932.h"

#include <QString>

namespace platform {

namespace {

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes)
{
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return !text.contains(QChar::ReplacementCharacter) && text.toUtf8() == QByteArrayView(bytes);
}

} // namespace

std::string EncodeStoredText(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    bool ok = false;
    std::string cp932 = FromUtf8(utf8, &ok);
    return ok ? cp932 : std::string(utf8);
}

std::string DecodeStoredText(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    if (IsValidUtf8(bytes)) {
        bool holds = false;
        FromUtf8(bytes, &holds);
        if (!holds)
            return std::string(bytes);
    }
    bool ok = false;
    std::string utf8 = ToUtf8(bytes, &ok);
    if (ok)
        return utf8;
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .replace(QChar::ReplacementCharacter, QLatin1Char('?'))
        .toStdString();
}

} // namespace platform
