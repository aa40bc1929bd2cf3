/*
 * Opens a file by descriptor and moves its bytes either straight through Read and Write or one at
 * a time through a buffer. BeginBuffer fixes the buffer's direction; GetByte then refills it from
 * Read, PutByte empties it through Write, and EndBuffer settles what is left and frees it. m_count
 * is the number of bytes held, m_position the next one to hand out when reading. System errors
 * pass through Fail into a cause kept in m_error, which a later success does not clear.
 */
#include "platform/files/KxFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int CauseFromErrno(int osError)
{
    switch (osError) {
    case 0:
        return CKxFile::none;
    case ENOENT:
        return CKxFile::fileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EWOULDBLOCK:
        return CKxFile::accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CKxFile::diskFull;
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
        return CKxFile::badPath;
    default:
        return CKxFile::generic;
    }
}

int OpenFlagsFor(unsigned flags)
{
    int oflags = O_CLOEXEC;
    const bool writes = (flags & (CKxFile::modeWrite | CKxFile::modeReadWrite)) != 0;
    if (flags & CKxFile::modeReadWrite)
        oflags |= O_RDWR;
    else if (flags & CKxFile::modeWrite)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (flags & CKxFile::modeCreate) {
        oflags |= O_CREAT;
        // Truncation needs a writing mode as well: modeCreate with modeWrite (0x1001) empties an
        // existing file, while adding modeNoTruncate (0x3001) keeps its content.
        if (writes && !(flags & CKxFile::modeNoTruncate))
            oflags |= O_TRUNC;
    }
    return oflags;
}

// Share modes become advisory whole-file locks: they keep our own openers apart (an exclusive open
// fails while another holds the file) without affecting programs that do not lock.
int LockFor(unsigned flags)
{
    if ((flags & 0x0070) == CKxFile::shareExclusive)
        return LOCK_EX;
    if ((flags & 0x0070) == CKxFile::shareDenyWrite)
        return LOCK_SH;
    return 0;
}

} // namespace

CKxFile::CKxFile() = default;

CKxFile::~CKxFile()
{
    // A derived part is already destroyed here, so pending bytes go through this class's own
    // Write, not an override.
    Close();
}

bool CKxFile::OnError(int cause)
{
    // The result is false for every cause but none, so a failing method can return it directly.
    m_error = cause;
    return cause == none;
}

int CKxFile::GetError() const
{
    return m_error;
}

bool CKxFile::Fail(int osError)
{
    return OnError(CauseFromErrno(osError));
}

bool CKxFile::Open(const char* name, unsigned flags)
{
    Close();
    if (!name || !*name)
        return Fail(ENOENT);
    const int fd = ::open(name, OpenFlagsFor(flags), 0666);
    if (fd < 0)
        return Fail(errno);

    struct stat st
    {
    };
    // A folder can be opened for reading without an error, so it has to be refused here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int osError = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return Fail(osError);
    }
    // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK, reported as accessDenied,
    // instead of waiting for the other opener.
    if (const int lock = LockFor(flags); lock && ::flock(fd, lock | LOCK_NB) != 0) {
        const int osError = errno;
        ::close(fd);
        return Fail(osError);
    }
    m_fd = fd;
    m_path = name;
    return true;
}

unsigned CKxFile::Read(void* buf, unsigned n)
{
    // Fewer than n bytes means the end of the file or an error, which only GetError tells apart.
    auto* out = static_cast<unsigned char*>(buf);
    unsigned done = 0;
    while (done < n) {
        const ssize_t r = ::read(m_fd, out + done, n - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            Fail(errno);
            return done;
        }
        if (r == 0)
            break;
        done += static_cast<unsigned>(r);
    }
    return done;
}

bool CKxFile::Write(const void* buf, unsigned n)
{
    const auto* in = static_cast<const unsigned char*>(buf);
    unsigned done = 0;
    while (done < n) {
        const ssize_t w = ::write(m_fd, in + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return Fail(errno);
        // A write that makes no progress counts as a full disk; otherwise the loop might not end.
        if (w == 0)
            return Fail(ENOSPC);
        done += static_cast<unsigned>(w);
    }
    return true;
}

bool CKxFile::BeginBuffer(bool writeMode)
{
    if (m_bufferHandle)
        return false;
    platform::GlobalBlock block = platform::GlobalBlock::allocate(kBufferSize);
    if (!block)
        return false;
    m_buffer = static_cast<unsigned char*>(platform::GlobalLock(block.get()));
    if (!m_buffer)
        return false;
    // The handle is taken over only once the lock has succeeded, so a failure leaves no buffer set
    // and BeginBuffer can be tried again.
    m_bufferHandle = block.release();
    m_writeMode = writeMode ? 1 : 0;
    m_count = 0;
    m_position = 0;
    return true;
}

int CKxFile::GetByte()
{
    if (!m_buffer || m_writeMode) {
        OnError(bufferMode);
        return -1;
    }
    // The result is 0 to 255, so a 0xFF byte is never mistaken for -1. An empty refill means the
    // end or a read error; a caller must ask GetError which.
    if (m_position >= m_count) {
        m_count = static_cast<int>(Read(m_buffer, kBufferSize));
        m_position = 0;
        if (m_count == 0)
            return -1;
    }
    return m_buffer[m_position++];
}

bool CKxFile::PutByte(int b)
{
    if (!m_buffer || !m_writeMode)
        return OnError(bufferMode);
    // A full buffer waits until one more byte arrives: byte 131,073 triggers the write of the
    // first 131,072 and then becomes the first of the next load.
    if (m_count >= kBufferSize) {
        if (!Write(m_buffer, static_cast<unsigned>(m_count)))
            return false;
        m_count = 0;
    }
    m_buffer[m_count++] = static_cast<unsigned char>(b & 0xFF);
    return true;
}

bool CKxFile::WritePending()
{
    if (m_count <= 0)
        return true;
    if (!Write(m_buffer, static_cast<unsigned>(m_count)))
        return false;
    m_count = 0;
    return true;
}

bool CKxFile::FlushBuffer()
{
    if (!m_buffer)
        return OnError(bufferMode);
    // A failed write keeps its bytes so that a retry or the destructor can still write them.
    if (m_writeMode)
        return WritePending();
    bool ok = true;
    // The descriptor is ahead of the reader by the unread bytes. With 100 bytes loaded and 30
    // handed out, it moves back 70, so the next read starts at byte 30.
    if (m_position < m_count)
        ok = Seek(-static_cast<std::int64_t>(m_count - m_position), current) >= 0;
    m_count = 0;
    m_position = 0;
    return ok;
}

void CKxFile::ReleaseBuffer()
{
    if (!m_bufferHandle)
        return;
    platform::GlobalUnlock(m_bufferHandle);
    platform::GlobalFree(m_bufferHandle);
    m_bufferHandle = nullptr;
    m_buffer = nullptr;
    m_count = 0;
    m_position = 0;
}

bool CKxFile::EndBuffer()
{
    const bool ok = FlushBuffer();
    // The buffer goes even when the flush failed; a caller who wants to retry calls FlushBuffer
    // first.
    ReleaseBuffer();
    return ok;
}

bool CKxFile::IsOpen() const
{
    return m_fd >= 0;
}

void CKxFile::Close()
{
    // Bytes still waiting in a write buffer are written rather than lost; a failure here has no one
    // to report to, so writers end with EndBuffer and check it.
    if (m_buffer && m_writeMode && m_fd >= 0)
        WritePending();
    ReleaseBuffer();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

std::int64_t CKxFile::Seek(std::int64_t offset, SeekFrom from)
{
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), from);
    if (pos < 0) {
        Fail(errno);
        return -1;
    }
    return pos;
}

std::int64_t CKxFile::GetPosition() const
{
    // This is the descriptor's position, not the reader's: in a 200,000-byte file it is normally
    // 131,072 after the first GetByte. Bytes pending in a write buffer are not counted either.
    return ::lseek(m_fd, 0, SEEK_CUR);
}

std::int64_t CKxFile::GetLength() const
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}
