/*
 * Stores and loads a tagged little-endian stream held in memory. Writes end in append() and reads
 * in take(), which check the mode and the room or bytes left. A file is read whole on construction
 * and written whole by Close(), so a storing file archive must be closed for its data to reach the
 * disk. Classes and objects share one index sequence: storing numbers each on first sight, and
 * loading adds a table entry at the same points, so both sides agree on what a back-reference
 * names.
 */
#include "platform/archive/Archive.h"

#include "platform/archive/ArchiveReadError.h"
#include "platform/archive/ArchiveWriteError.h"

#include "platform/files/Files.h"

#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace platform {

namespace {

// The WORD that opens an object record: 0 is null, 0xFFFF a new class, 0x7FFF an escape to a DWORD
// index; otherwise the high bit tells a known class from an object met before.
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000;
// Indices must leave bit 31 free for the class flag of the big form.
constexpr std::uint32_t kMaxIndex = 0x7FFFFFFE;

constexpr std::uint8_t kByteLengthEscape = 0xFF;
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;
constexpr std::uint16_t kWordLengthEscape = 0xFFFF;
constexpr std::uint16_t kCountEscape = 0xFFFF;

[[noreturn]] void fail(ArchiveException::Cause cause, const std::string& what)
{
    throw ArchiveException(cause, what);
}

QByteArray readWholeFile(const QString& path)
{
    const std::string name = path.toStdString();
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(name, bytes, kMaxWholeFileSize, &error))
        throw ArchiveReadError("cannot read " + name + ": " + std::strerror(error), error);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Works at unaligned addresses, which is needed because the stream packs its values without
// padding.
template <typename T> T loadLittle(const char* p)
{
    return qFromLittleEndian<T>(p);
}

} // namespace

Archive::Archive() : m_mode(Mode::Store) {}

Archive::Archive(QByteArray bytes) : m_mode(Mode::Load), m_buffer(std::move(bytes))
{
    startLoading();
}

Archive::Archive(Mode mode, const QString& path) : m_mode(mode), m_path(path)
{
    if (mode == Mode::Load) {
        m_buffer = readWholeFile(path);
        startLoading();
    }
}

// The three tables grow and shrink together, so one index is valid in all of them.
void Archive::startLoading()
{
    // Index 0 stands for the null object.
    m_loadedClasses.push_back(nullptr);
    m_loadedObjects.push_back(nullptr);
    m_loadedSchemas.push_back(0);
}

Archive::~Archive() = default;

void Archive::Close()
{
    if (m_mode != Mode::Store || m_path.isEmpty() || m_written)
        return;
    // The target keeps its old content unless every byte reached the disk.
    const std::string_view bytes(m_buffer.constData(), static_cast<std::size_t>(m_buffer.size()));
    int error = 0;
    if (!WriteWholeFileAtomically(m_path.toStdString(), bytes, &error))
        throw ArchiveWriteError("cannot write " + m_path.toStdString() + ": " + std::strerror(error), error);
    // Set after the write succeeded, so Close() can be called again after a failure.
    m_written = true;
}

std::size_t Archive::remaining() const
{
    if (m_mode != Mode::Load)
        return 0;
    // take() checks before it advances, so m_position stays within the buffer and the subtraction
    // cannot wrap.
    return static_cast<std::size_t>(m_buffer.size()) - m_position;
}

void Archive::requireStoring() const
{
    if (m_mode != Mode::Store)
        fail(ArchiveException::Cause::ReadOnly, "writing to an archive opened for loading");
}

void Archive::requireLoading() const
{
    if (m_mode != Mode::Load)
        fail(ArchiveException::Cause::WriteOnly, "reading from an archive opened for storing");
}

void Archive::Reserve(std::size_t n)
{
    // A size above the qsizetype maximum would turn negative in the cast below.
    if (m_mode != Mode::Store || n > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
        return;
    try {
        m_buffer.reserve(static_cast<qsizetype>(n));
    } catch (const std::bad_alloc&) {
    }
}

void Archive::append(const void* data, std::size_t n)
{
    requireStoring();
    // Compared by subtraction, because adding n to the size could overflow before the test.
    if (n > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max() - m_buffer.size()))
        fail(ArchiveException::Cause::Memory, "archive too large");
    m_buffer.append(static_cast<const char*>(data), static_cast<qsizetype>(n));
    m_position = static_cast<std::size_t>(m_buffer.size());
}

// The next n bytes to read, consumed; EndOfFile when fewer remain.
const char* Archive::take(std::size_t n)
{
    requireLoading();
    if (n > remaining())
        fail(ArchiveException::Cause::EndOfFile, "unexpected end of archive");
    // Points into m_buffer, which does not change while loading, so the bytes stay valid as long
    // as the archive does. A read that fails above consumes nothing.
    const char* p = m_buffer.constData() + m_position;
    m_position += n;
    return p;
}

void Archive::WriteByte(std::uint8_t v)
{
    append(&v, 1);
}

void Archive::WriteWord(std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    append(b, sizeof b);
}

void Archive::WriteDword(std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    append(b, sizeof b);
}

void Archive::WriteInt(std::int32_t v)
{
    WriteDword(static_cast<std::uint32_t>(v));
}

void Archive::WriteDouble(double v)
{
    RequireFiniteToStore({v});
    // The bits pass through an integer so that the byte order can be set; memcpy avoids the
    // undefined behaviour of reading a double through an integer pointer.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    append(b, sizeof b);
}

void Archive::WriteFloat(float v)
{
    RequireFiniteToStore({v});
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteDword(bits);
}

void Archive::Write(const void* data, std::size_t n)
{
    append(data, n);
}

std::uint8_t Archive::ReadByte()
{
    return static_cast<std::uint8_t>(*take(1));
}

std::uint16_t Archive::ReadWord()
{
    return loadLittle<std::uint16_t>(take(2));
}

std::uint32_t Archive::ReadDword()
{
    return loadLittle<std::uint32_t>(take(4));
}

std::int32_t Archive::ReadInt()
{
    return static_cast<std::int32_t>(ReadDword());
}

void RequireFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            throw ArchiveException(ArchiveException::Cause::BadFormat, "a stored number is not finite");
    }
}

// Same test as RequireFinite but with its own cause, so a caller can tell a value refused on
// saving from a damaged record.
void RequireFiniteToStore(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            throw ArchiveException(ArchiveException::Cause::NotFinite, "a number to be stored is not finite");
    }
}

double Archive::ReadDouble()
{
    const std::uint64_t bits = loadLittle<std::uint64_t>(take(8));
    double v;
    std::memcpy(&v, &bits, sizeof v);
    RequireFinite({v});
    return v;
}

float Archive::ReadFloat()
{
    const std::uint32_t bits = ReadDword();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    RequireFinite({v});
    return v;
}

std::size_t Archive::Read(void* data, std::size_t n)
{
    requireLoading();
    // Limited to what remains, so take() cannot run out here; at the end of the data the result is
    // 0 and the caller's buffer is left alone.
    const std::size_t count = std::min(n, remaining());
    if (count > 0)
        std::memcpy(data, take(count), count);
    return count;
}

void Archive::ReadExact(void* data, std::size_t n)
{
    const char* p = take(n);
    if (n > 0)
        std::memcpy(data, p, n);
}

// Up to 254 bytes the length takes one byte; up to 65533 it is 0xFF and a WORD; beyond that 0xFF,
// 0xFFFF and a DWORD. A string of 300 bytes starts FF 2C 01. Length 65534 already takes the
// longest form, since as a WORD it would read as the Unicode marker.
void Archive::WriteString(const std::string& s)
{
    requireStoring();
    const std::size_t n = s.size();
    if (n < kByteLengthEscape) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < kUnicodeMarker) {
        WriteByte(kByteLengthEscape);
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        // 0xFFFFFFFF would announce a 64-bit length, which this format does not use.
        if (n >= 0xFFFFFFFFu)
            fail(ArchiveException::Cause::BadFormat, "string too long for an archive");
        WriteByte(kByteLengthEscape);
        WriteWord(kWordLengthEscape);
        WriteDword(static_cast<std::uint32_t>(n));
    }
    append(s.data(), n);
}

std::string Archive::ReadString()
{
    std::uint32_t n = ReadByte();
    // Each escape value says that the next wider field holds the real length, so the marker has to
    // be tested before the WORD is accepted as one.
    if (n == kByteLengthEscape) {
        n = ReadWord();
        if (n == kUnicodeMarker)
            fail(ArchiveException::Cause::BadFormat, "Unicode string in archive");
        if (n == kWordLengthEscape)
            n = ReadDword();
    }
    const char* p = take(n);
    return std::string(p, n);
}

void Archive::WriteCount(std::uint32_t n)
{
    // 65534 still fits the WORD; 65535 equals the escape and goes out as FF FF, then FF FF 00 00.
    if (n < kCountEscape) {
        WriteWord(static_cast<std::uint16_t>(n));
        return;
    }
    WriteWord(kCountEscape);
    WriteDword(n);
}

std::uint32_t Archive::ReadCount(std::size_t minBytesPerItem)
{
    std::uint32_t n = ReadWord();
    if (n == kCountEscape)
        n = ReadDword();
    CheckRemaining(n, minBytesPerItem);
    return n;
}

void Archive::CheckRemaining(std::uint64_t n, std::size_t minBytesPerItem)
{
    requireLoading();
    // A minimum of 0 switches the check off, and must not reach the division below.
    if (minBytesPerItem == 0)
        return;
    // Dividing instead of multiplying keeps a huge n from overflowing. With 100 bytes left and 8
    // per item, 12 items pass and 13 fail.
    if (n > remaining() / minBytesPerItem)
        fail(ArchiveException::Cause::Memory, "count " + std::to_string(n) + " exceeds the " +
                                                  std::to_string(remaining()) + " bytes left in the archive");
}

std::uint32_t Archive::nextIndex()
{
    if (m_nextIndex > kMaxIndex)
        fail(ArchiveException::Cause::Memory, "too many objects in one archive");
    return m_nextIndex++;
}

void Archive::writeIndex(std::uint32_t index, std::uint32_t classBit)
{
    // The class bit moves down to bit 15, so class 3 is written as 0x8003 and object 3 as 0x0003.
    // Index 0x7FFF cannot use this form: as an object it would equal the escape, and as a class
    // 0xFFFF, the new-class tag.
    if (index < kBigObjectTag) {
        WriteWord(static_cast<std::uint16_t>(index | (classBit >> 16)));
        return;
    }
    WriteWord(kBigObjectTag);
    WriteDword(index | classBit);
}

void Archive::writeClassTag(const ClassInfo& info)
{
    // Classes are found by the address of their ClassInfo, so a class is written by name once and
    // by index afterwards.
    const auto it = m_storedIndex.find(&info);
    if (it != m_storedIndex.end()) {
        writeIndex(it->second, kBigClassTag);
        return;
    }
    const std::size_t length = std::strlen(info.name);
    if (length > 0xFFFF)
        fail(ArchiveException::Cause::BadClass, "class name too long");
    WriteWord(kNewClassTag);
    WriteWord(info.schema);
    WriteWord(static_cast<std::uint16_t>(length));
    append(info.name, length);
    // The class takes its number before the object that follows, the order in which loading fills
    // its tables.
    m_storedIndex.emplace(&info, nextIndex());
}

void Archive::WriteObject(const ArchiveObject* object)
{
    requireStoring();
    if (!object) {
        WriteWord(kNullTag);
        return;
    }
    // Objects are known by address, so they must stay alive while the archive is storing: a new
    // object at a reused address would be written as a reference to the old one.
    const auto it = m_storedIndex.find(object);
    if (it != m_storedIndex.end()) {
        writeIndex(it->second, 0);
        return;
    }
    const ClassInfo& info = object->GetRuntimeClass();
    // Refused before the record is begun, because readClassTag rejects a class that has no create
    // function.
    if (!info.create || info.schema == 0xFFFF)
        fail(ArchiveException::Cause::BadClass, std::string("class not serialisable: ") + info.name);
    writeClassTag(info);
    // Numbered before its fields are written, so an object that leads back to itself is stored as
    // an index instead of recursing without end. In a fresh archive the first class is 1 and its
    // object 2; if that object nests no others, a second of the class starts with 0x8001 and
    // becomes 3.
    m_storedIndex.emplace(object, nextIndex());
    // The framework's contract: storing reads the object's fields and changes nothing.
    const_cast<ArchiveObject*>(object)->Serialize(*this);
}

const ClassInfo* Archive::readClassTag(std::uint16_t tag, std::uint32_t* objectIndexOut,
                                       std::uint16_t* schemaOut)
{
    if (tag == kNewClassTag) {
        const std::uint16_t schema = ReadWord();
        const std::uint16_t length = ReadWord();
        const char* name = take(length);
        // The name lies in the stream without a terminating zero, so its length goes along with
        // it.
        const ClassInfo* info = FindClassByName(name, length);
        if (!info || !info->create)
            fail(ArchiveException::Cause::BadClass, "unknown class " + std::string(name, length));
        // A versionable class may differ here; its Serialize can ask GetObjectSchema() which
        // layout was stored.
        if (!info->versionable && schema != info->schema)
            fail(ArchiveException::Cause::BadSchema,
                 "class " + std::string(info->name) + " stored with schema " + std::to_string(schema));
        m_loadedClasses.push_back(info);
        m_loadedObjects.push_back(nullptr);
        m_loadedSchemas.push_back(schema);
        *schemaOut = schema;
        return info;
    }

    std::uint32_t value;
    // Both forms are brought to the big one, with bit 15 of the WORD moved to bit 31: 0x8003
    // becomes 0x80000003. Tag 0 becomes object index 0, the null entry.
    if (tag == kBigObjectTag)
        value = ReadDword();
    else
        value = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    if (!(value & kBigClassTag)) {
        *objectIndexOut = value;
        return nullptr;
    }
    const std::uint32_t index = value & ~kBigClassTag;
    // Index 0 and indices that name an object have a null class entry, so they are refused as
    // well.
    if (index >= m_loadedClasses.size() || !m_loadedClasses[index])
        fail(ArchiveException::Cause::BadFormat, "bad class index " + std::to_string(index));
    *schemaOut = m_loadedSchemas[index];
    return m_loadedClasses[index];
}

ArchiveObject* Archive::loadNewObject(const ClassInfo& info, std::uint16_t schema)
{
    std::unique_ptr<ArchiveObject> object(info.create());
    // The index the new object takes. If Serialize throws, the tables are cut back to this length,
    // which also drops the entries of nested records.
    const std::size_t index = m_loadedObjects.size();
    // Entered before its fields are read so that a nested record may refer back to it.
    m_loadedClasses.push_back(nullptr);
    m_loadedObjects.push_back(object.get());
    m_loadedSchemas.push_back(0);

    // Nested objects set their own schema while they load; restoring the outer one lets the
    // enclosing object go on reading with its own.
    const std::uint32_t outerSchema = m_objectSchema;
    m_objectSchema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        // The object and whatever it read are gone: no index may keep pointing at them.
        m_loadedClasses.resize(index);
        m_loadedObjects.resize(index);
        m_loadedSchemas.resize(index);
        m_objectSchema = outerSchema;
        throw;
    }
    m_objectSchema = outerSchema;
    // Ownership passes to the caller, while the table keeps a plain pointer for back-references.
    // The object must therefore outlive any further reading that may refer to it.
    return object.release();
}

ArchiveObject* Archive::ReadObject(const ClassInfo* expected)
{
    const std::uint16_t tag = ReadWord();
    std::uint32_t objectIndex = 0;
    std::uint16_t schema = 0;
    const ClassInfo* info = readClassTag(tag, &objectIndex, &schema);

    if (!info) {
        // A class entry at this index means that it names a class, not an object. Index 0 passes
        // and returns null, without the kind check below.
        if (objectIndex >= m_loadedObjects.size() || m_loadedClasses[objectIndex])
            fail(ArchiveException::Cause::BadFormat, "bad object index " + std::to_string(objectIndex));
        ArchiveObject* object = m_loadedObjects[objectIndex];
        if (object && expected && !object->IsKindOf(*expected))
            fail(ArchiveException::Cause::BadClass, std::string("object of class ") +
                                                        object->GetRuntimeClass().name + " is not a " +
                                                        expected->name);
        return object;
    }

    // Tested before the object is created, so a record of the wrong class is refused without
    // running its Serialize.
    if (expected && !info->IsDerivedFrom(*expected))
        fail(ArchiveException::Cause::BadClass,
             std::string("class ") + info->name + " is not a " + expected->name);
    return loadNewObject(*info, schema);
}

} // namespace platform
