#include "platform/cp932/Cp932.h"

#include <QChar>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacementChar = 0xFFFD;
constexpr char kDefaultChar = '?';

// One iconv descriptor per thread and direction: iconv keeps state, and opening one costs more than
// most conversions.
class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_handle; }

private:
    iconv_t m_handle;
};

iconv_t Decoder()
{
    thread_local IconvHandle handle(kUtf16Name, "CP932");
    return handle.valid() ? handle.get() : nullptr;
}

iconv_t Encoder()
{
    thread_local IconvHandle handle("CP932", kUtf16Name);
    return handle.valid() ? handle.get() : nullptr;
}

void SetOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

std::u16string Decode(std::string_view in, bool& clean)
{
    std::u16string out;
    out.reserve(in.size());
    clean = true;
    iconv_t cd = Decoder();
    if (cd)
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t pos = 0;
    std::array<char16_t, 512> buffer;
    while (pos < in.size()) {
        std::size_t result = static_cast<std::size_t>(-1);
        int error = EILSEQ;
        if (cd) {
            // glibc's iconv does not write through the input pointer.
            char* inPtr = const_cast<char*>(in.data() + pos);
            std::size_t inLeft = in.size() - pos;
            char* outPtr = reinterpret_cast<char*>(buffer.data());
            std::size_t outLeft = buffer.size() * sizeof(char16_t);
            result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            error = errno;
            out.append(buffer.data(), reinterpret_cast<char16_t*>(outPtr) - buffer.data());
            pos = in.size() - inLeft;
        }
        if (result != static_cast<std::size_t>(-1) || error == E2BIG)
            continue;
        out.push_back(kReplacementChar);
        pos += CharLength(in, pos);
        clean = false;
    }
    return out;
}

// Code units of the character at pos: a valid surrogate pair is one character.
std::size_t Utf16Length(std::u16string_view text, std::size_t pos)
{
    const bool high = QChar::isHighSurrogate(text[pos]);
    return high && pos + 1 < text.size() && QChar::isLowSurrogate(text[pos + 1]) ? 2 : 1;
}

std::string Encode(std::u16string_view in, bool& clean)
{
    std::string out;
    out.reserve(in.size() * 2);
    clean = true;
    iconv_t cd = Encoder();
    if (cd)
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t pos = 0;
    std::array<char, 1024> buffer;
    while (pos < in.size()) {
        std::size_t result = static_cast<std::size_t>(-1);
        int error = EILSEQ;
        if (cd) {
            char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in.data() + pos));
            std::size_t inLeft = (in.size() - pos) * sizeof(char16_t);
            char* outPtr = buffer.data();
            std::size_t outLeft = buffer.size();
            result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            error = errno;
            out.append(buffer.data(), outPtr - buffer.data());
            pos = in.size() - inLeft / sizeof(char16_t);
        }
        if (result != static_cast<std::size_t>(-1) || error == E2BIG)
            continue;
        out.push_back(kDefaultChar);
        pos += Utf16Length(in, pos);
        clean = false;
    }
    return out;
}

// Full-width forms of 0x20..0x7E: U+3000 and U+FF01..U+FF5E in CP932.
constexpr std::array<std::uint16_t, 0x5F> kAsciiFull = {
    0x8140, 0x8149, 0xFA57, 0x8194, 0x8190, 0x8193, 0x8195, 0xFA56, // sp ! " # $ % & '
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E, // ( ) * + , - . /
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, // 0..7
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, // 8 9 : ; < = > ?
    0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, // @ A..G
    0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, // H..O
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, // P..W
    0x8277, 0x8278, 0x8279, 0x816D, 0x815F, 0x816E, 0x814F, 0x8151, // X Y Z [ \ ] ^ _
    0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, // ` a..g
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, // h..o
    0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, // p..w
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,         // x y z { | } ~
};

// Full-width forms of the half-width katakana block 0xA1..0xDF (U+FF61..U+FF9F), the marks as the
// spacing ゛ and ゜.
constexpr std::array<std::uint16_t, 0x3F> kKanaFull = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, // 。「」、・ヲァィ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B, // ゥェォャュョッー
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, // アイウエオカキク
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, // ケコサシスセソタ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, // チツテトナニヌネ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, // ノハヒフヘホマミ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, // ムメモヤユヨラリ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,         // ルレロワン゛゜
};

struct FullHalfPair
{
    std::uint16_t full;
    unsigned char half[2]; // second byte 0 for a single half-width character
};

// Full-width characters whose half-width form is a letter and a mark, and the duplicate codes of ＂
// and ＇.
constexpr FullHalfPair kExtraFullHalf[] = {
    {0x834B, {0xB6, 0xDE}}, {0x834D, {0xB7, 0xDE}}, {0x834F, {0xB8, 0xDE}}, // ガギグ
    {0x8351, {0xB9, 0xDE}}, {0x8353, {0xBA, 0xDE}}, {0x8355, {0xBB, 0xDE}}, // ゲゴザ
    {0x8357, {0xBC, 0xDE}}, {0x8359, {0xBD, 0xDE}}, {0x835B, {0xBE, 0xDE}}, // ジズゼ
    {0x835D, {0xBF, 0xDE}}, {0x835F, {0xC0, 0xDE}}, {0x8361, {0xC1, 0xDE}}, // ゾダヂ
    {0x8364, {0xC2, 0xDE}}, {0x8366, {0xC3, 0xDE}}, {0x8368, {0xC4, 0xDE}}, // ヅデド
    {0x836F, {0xCA, 0xDE}}, {0x8370, {0xCA, 0xDF}}, {0x8372, {0xCB, 0xDE}}, // バパビ
    {0x8373, {0xCB, 0xDF}}, {0x8375, {0xCC, 0xDE}}, {0x8376, {0xCC, 0xDF}}, // ピブプ
    {0x8378, {0xCD, 0xDE}}, {0x8379, {0xCD, 0xDF}}, {0x837B, {0xCE, 0xDE}}, // ベペボ
    {0x837C, {0xCE, 0xDF}}, {0x8394, {0xB3, 0xDE}},                         // ポヴ
    {0xEEFB, {0x27, 0x00}}, {0xEEFC, {0x22, 0x00}},                         // ＇＂
};

constexpr std::uint16_t kFullWidthVu = 0x8394;
constexpr unsigned char kHalfU = 0xB3;

// The full-to-half table sorted by full-width code, made once from the tables above.
const std::vector<FullHalfPair>& FullHalfTable()
{
    static const std::vector<FullHalfPair> table = [] {
        std::vector<FullHalfPair> pairs(std::begin(kExtraFullHalf), std::end(kExtraFullHalf));
        for (std::size_t i = 0; i < kAsciiFull.size(); ++i)
            pairs.push_back({kAsciiFull[i], {static_cast<unsigned char>(0x20 + i), 0}});
        for (std::size_t i = 0; i < kKanaFull.size(); ++i)
            pairs.push_back({kKanaFull[i], {static_cast<unsigned char>(0xA1 + i), 0}});
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.full < b.full; });
        return pairs;
    }();
    return table;
}

// Half-width katakana joined with their marks into full-width characters; everything else unchanged.
std::string JoinHalfWidthKana(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharLength(text, pos);
        const auto c = static_cast<unsigned char>(text[pos]);
        if (length != 1 || c < 0xA1 || c > 0xDF) {
            out.append(text.substr(pos, length));
            pos += length;
            continue;
        }
        std::uint16_t full = HalfToFull(c);
        ++pos;
        if (pos < text.size()) {
            if (std::uint16_t joined = JoinVoicingMark(c, static_cast<unsigned char>(text[pos]))) {
                full = joined;
                ++pos;
            }
        }
        out.push_back(static_cast<char>(full >> 8));
        out.push_back(static_cast<char>(full & 0xFF));
    }
    return out;
}

// Width, kana type and case folded out of a UTF-16 text that has no half-width katakana left.
void FoldWidthKanaCase(std::u16string& text)
{
    for (char16_t& unit : text) {
        char32_t ch = unit;
        if (ch >= 0xFF01 && ch <= 0xFF5E)
            ch -= 0xFEE0;
        else if (ch == 0x3000)
            ch = 0x20;
        else if (ch >= 0x3041 && ch <= 0x3096) // hiragana to katakana
            ch += 0x60;
        else if (ch == 0x309D || ch == 0x309E) // ゝゞ to ヽヾ
            ch += 0x60;
        unit = static_cast<char16_t>(QChar::toCaseFolded(ch));
    }
}

} // namespace

QString ToUnicode(std::string_view cp932, bool* ok)
{
    const std::u16string text = ToUtf16(cp932, ok);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string FromUnicode(const QString& text, bool* ok)
{
    return FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())),
                     ok);
}

std::u16string ToUtf16(std::string_view cp932, bool* ok)
{
    bool clean = true;
    std::u16string text = Decode(cp932, clean);
    SetOk(ok, clean);
    return text;
}

std::string FromUtf16(std::u16string_view text, bool* ok)
{
    bool clean = true;
    std::string bytes = Encode(text, clean);
    SetOk(ok, clean);
    return bytes;
}

std::string ToUtf8(std::string_view cp932, bool* ok)
{
    return ToUnicode(cp932, ok).toStdString();
}

std::string FromUtf8(std::string_view utf8, bool* ok)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    std::string bytes = FromUnicode(text, ok);
    if (decoder.hasError())
        SetOk(ok, false);
    return bytes;
}

std::size_t CharLength(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    const bool pair = IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                      IsTrailByte(static_cast<unsigned char>(text[pos + 1]));
    return pair ? 2 : 1;
}

std::size_t NextChar(std::string_view text, std::size_t pos)
{
    return pos >= text.size() ? text.size() : pos + CharLength(text, pos);
}

std::size_t CountChars(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos = NextChar(text, pos))
        ++count;
    return count;
}

std::uint16_t HalfToFull(unsigned char c)
{
    if (c >= 0x20 && c <= 0x7E)
        return kAsciiFull[c - 0x20];
    if (c >= 0xA1 && c <= 0xDF)
        return kKanaFull[c - 0xA1];
    return 0;
}

std::string FullToHalf(std::uint16_t code)
{
    const auto& table = FullHalfTable();
    const auto it =
        std::lower_bound(table.begin(), table.end(), code,
                         [](const FullHalfPair& pair, std::uint16_t value) { return pair.full < value; });
    if (it == table.end() || it->full != code)
        return {};
    std::string half(1, static_cast<char>(it->half[0]));
    if (it->half[1] != 0)
        half.push_back(static_cast<char>(it->half[1]));
    return half;
}

std::uint16_t JoinVoicingMark(unsigned char c, unsigned char mark)
{
    const std::uint16_t full = HalfToFull(c);
    if (full == 0 || (mark != kHalfVoicedMark && mark != kHalfSemiVoicedMark))
        return 0;
    const std::uint16_t candidate = full + (mark == kHalfVoicedMark ? 1 : 2);
    const std::string back = FullToHalf(candidate);
    if (!back.empty() && static_cast<unsigned char>(back[0]) == c)
        return candidate;
    if (mark == kHalfVoicedMark && c == kHalfU)
        return kFullWidthVu;
    return 0;
}

int CompareIgnoreWidthKanaCase(std::string_view a, std::string_view b)
{
    std::u16string foldedA = ToUtf16(JoinHalfWidthKana(a));
    std::u16string foldedB = ToUtf16(JoinHalfWidthKana(b));
    FoldWidthKanaCase(foldedA);
    FoldWidthKanaCase(foldedB);
    const int result = foldedA.compare(foldedB);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace platform
