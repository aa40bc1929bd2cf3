#pragma once

#include "platform/memory/GlobalMemory.h"

#include <cstdint>
#include <cstdio>
#include <string>

// A file with a 128 KiB byte buffer so that image readers and writers can work one byte at a time
// without a system call per byte. Failures are reported through GetError(), never as exceptions.
class CKxFile
{
public:
    // Open flags (combinable like the framework's).
    enum OpenFlags : unsigned
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // Share modes are advisory locks between openers that ask for them.
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    // Causes stored in the error field (0 none, 1 wrong buffer mode or no buffer).
    enum Cause : int
    {
        none = 0,
        bufferMode = 1,
        generic = 2,
        fileNotFound = 3,
        badPath = 4,
        accessDenied = 6,
        diskFull = 12,
        endOfFile = 13,
    };
    enum SeekFrom
    {
        begin = SEEK_SET,
        current = SEEK_CUR,
        end = SEEK_END
    };
    static constexpr int kBufferSize = 0x20000;

    CKxFile();
    // Bytes still pending in a write buffer are written (a failure is ignored; writers end with
    // EndBuffer and check it), then the file is closed.
    virtual ~CKxFile();
    CKxFile(const CKxFile&) = delete;
    CKxFile& operator=(const CKxFile&) = delete;

    virtual bool OnError(int cause);
    virtual int GetError() const;
    virtual bool Open(const char* name, unsigned flags);
    virtual unsigned Read(void* buf, unsigned n);
    virtual bool Write(const void* buf, unsigned n);
    virtual bool BeginBuffer(bool writeMode);
    virtual int GetByte();
    virtual bool PutByte(int b);
    virtual bool FlushBuffer();
    virtual bool EndBuffer();

    // The plain file operations of the base file class.
    bool IsOpen() const;
    // Like the destructor: pending bytes are written, the buffer freed, the file closed.
    void Close();
    // New position, or -1 on failure (the error is set).
    std::int64_t Seek(std::int64_t offset, SeekFrom from);
    std::int64_t GetPosition() const;
    std::int64_t GetLength() const;
    const std::string& GetFilePath() const { return m_path; }

private:
    bool Fail(int osError);
    bool WritePending();
    void ReleaseBuffer();

    int m_fd = -1;
    std::string m_path;
    int m_error = 0;
    int m_writeMode = 0;
    platform::HGLOBAL m_bufferHandle = nullptr;
    unsigned char* m_buffer = nullptr;
    int m_count = 0;
    int m_position = 0;
};
