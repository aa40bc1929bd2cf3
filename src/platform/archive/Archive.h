#pragma once

#include "platform/archive/ArchiveObject.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// The stored-object stream of documents, clipboard data and the program's own data files:
// little-endian numbers, length-prefixed strings, counted collections and class-tagged object records.
namespace platform {

class ArchiveException : public std::runtime_error
{
public:
    enum class Cause
    {
        EndOfFile, // a read past the end
        BadClass,  // unknown class name, or a class not derived from the expected one
        BadSchema, // a stored schema a non-versionable class does not accept
        ReadOnly,  // writing to a loading archive
        WriteOnly, // reading from a storing archive
        BadFormat, // a malformed record (bad index, bad length form)
        Memory,    // a count or length that cannot be met by the bytes that remain
        FileError, // the underlying file could not be read or written
        NotFinite, // storing a number that is not finite, which no load would take back
    };
    ArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// Every double of a loaded record passes through this check: not-a-number or infinity cannot be
// drawn or computed with, so it fails the load as a damaged record (BadFormat).
void RequireFinite(std::initializer_list<double> values);
// Every double a save writes passes through this check (the archive's double and float writes call
// it, and so does every writer of a raw record whose doubles the loader checks): a number that is not
// finite fails the save (NotFinite) rather than write a file that the program would refuse to open.
void RequireFiniteToStore(std::initializer_list<double> values);

class Archive
{
public:
    enum class Mode
    {
        Store,
        Load
    };

    // A storing archive into a growable memory buffer (bytes()).
    Archive();
    // A loading archive over bytes held in memory.
    explicit Archive(QByteArray bytes);
    // An archive over a file: loading reads the whole file, storing writes it on Close() (nothing is
    // written when the archive is destroyed without Close()).
    // Throws ArchiveException(FileError) when the file cannot be opened or read.
    Archive(Mode mode, const QString& path);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_mode == Mode::Store; }
    bool IsLoading() const { return m_mode == Mode::Load; }

    // The document being loaded or stored, for nested readers that need it (not owned).
    void* m_pDocument = nullptr;

    // Storing into a file: writes the buffer to the path (flushed to disk); throws FileError on failure
    // and then removes the partly written file. Does nothing for memory and loading archives, or when
    // the file was already written.
    void Close();
    // Storing: the bytes written so far.
    const QByteArray& bytes() const { return m_buffer; }
    // Storing: room for n bytes made in advance, so a large archive is not copied again and again as it
    // grows; only a hint, dropped when the memory cannot be had.
    void Reserve(std::size_t n);
    // Loading: the bytes not yet read (0 when storing).
    std::size_t remaining() const;
    // Loading: bytes read so far; storing: bytes written so far.
    std::size_t position() const { return m_position; }

    void WriteByte(std::uint8_t v);
    void WriteWord(std::uint16_t v);
    void WriteDword(std::uint32_t v);
    void WriteInt(std::int32_t v);
    void WriteLong(std::int32_t v) { WriteInt(v); }
    void WriteDouble(double v);
    void WriteFloat(float v);
    void Write(const void* data, std::size_t n);

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadDword();
    std::int32_t ReadInt();
    std::int32_t ReadLong() { return ReadInt(); }
    double ReadDouble();
    float ReadFloat();
    // Reads up to n bytes and returns how many were there (the framework's Read).
    std::size_t Read(void* data, std::size_t n);
    // Reads exactly n bytes or throws EndOfFile.
    void ReadExact(void* data, std::size_t n);

    // CP932 bytes with the 1/3/7-byte length prefix. Reading rejects 0xFFFE in the 16-bit slot (the
    // Unicode marker, never written here) with BadFormat; a length beyond the bytes that remain throws
    // EndOfFile before anything is allocated.
    void WriteString(const std::string& s);
    std::string ReadString();

    // Collection counts: WORD, or 0xFFFF + DWORD.
    void WriteCount(std::uint32_t n);
    // minBytesPerItem: the least each element occupies in the stream, so an absurd count fails
    // with Memory before the caller allocates anything.
    std::uint32_t ReadCount(std::size_t minBytesPerItem = 1);
    // Throws Memory when n items of minBytesPerItem bytes cannot remain in the stream.
    void CheckRemaining(std::uint64_t n, std::size_t minBytesPerItem);

    // Object records. A null pointer is written as WORD 0; an object written before as its index.
    void WriteObject(const ArchiveObject* object);
    // Reads an object record; the object must be of a class derived from expected (or expected is null).
    // A newly created object belongs to the caller; a back-reference returns the object read earlier.
    ArchiveObject* ReadObject(const ClassInfo* expected);
    template <typename T> T* ReadObjectAs() { return static_cast<T*>(ReadObject(&T::GetThisClass())); }
    // The schema stored with the class of the object being loaded (for versionable classes).
    std::uint32_t GetObjectSchema() const { return m_objectSchema; }

private:
    void startLoading();
    void requireStoring() const;
    void requireLoading() const;
    void append(const void* data, std::size_t n);
    const char* take(std::size_t n);
    std::uint32_t nextIndex();
    void writeIndex(std::uint32_t index, std::uint32_t classBit);
    void writeClassTag(const ClassInfo& info);
    // Returns the class of a new-class or class-reference tag (its stored schema in *schemaOut), or
    // nullptr for an object index (in *objectIndexOut).
    const ClassInfo* readClassTag(std::uint16_t tag, std::uint32_t* objectIndexOut, std::uint16_t* schemaOut);
    ArchiveObject* loadNewObject(const ClassInfo& info, std::uint16_t schema);

    Mode m_mode;
    QString m_path;
    QByteArray m_buffer;
    std::size_t m_position = 0;
    std::uint32_t m_objectSchema = 0xFFFFFFFF;

    // Storing: index of each class and object already written; loading: what each index names.
    std::uint32_t m_nextIndex = 1;
    std::unordered_map<const void*, std::uint32_t> m_storedIndex;
    std::vector<const ClassInfo*> m_loadedClasses; // by index, nullptr where an object sits
    std::vector<ArchiveObject*> m_loadedObjects;   // by index, nullptr where a class sits
    std::vector<std::uint16_t> m_loadedSchemas;    // by index, the schema stored with each class
    bool m_written = false;                        // a storing file archive was written by Close()
};

} // namespace platform
