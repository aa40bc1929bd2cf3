/*
 * Reads a text file into m_lines and writes them back, with CR LF on disk and a bare newline in
 * memory. Reading runs from ReadLine through ReadPiece and NextTextByte to the byte buffer of
 * m_file. UseBuffer switches that buffer between directions, and m_peek holds one byte read too
 * far. Once the file is open, failures leave as a FileException through Throw.
 */
#include "platform/files/TextBuffFile.h"

#include <algorithm>

// A batch of at least 1 matters to ReadAll: with 0, each batch would count as full and its loop
// would not end.
CTextBuffFile::CTextBuffFile(int batchSize) : m_batchSize(std::max(batchSize, 1)) {}

CTextBuffFile::~CTextBuffFile()
{
    Close();
}

bool CTextBuffFile::Open(const char* name, unsigned flags, int* cause)
{
    Close();
    m_lines.clear();
    // An old cause must go, because NextRawByte takes any cause present at the end of the file for
    // a read failure.
    m_file.OnError(CKxFile::none);
    const bool ok = m_file.Open(name, flags & ~CKxFile::typeBinary);
    if (cause)
        *cause = m_file.GetError();
    return ok;
}

void CTextBuffFile::Close()
{
    // WriteLines has already written everything, so ending the buffer loses nothing.
    if (m_bufferMode != BufferMode::none)
        m_file.EndBuffer();
    m_bufferMode = BufferMode::none;
    m_peek = -1;
    m_file.Close();
}

void CTextBuffFile::Throw()
{
    // BeginBuffer can fail without setting a cause; generic stands in then.
    const int cause = m_file.GetError() != CKxFile::none ? m_file.GetError() : CKxFile::generic;
    m_file.OnError(CKxFile::none);
    throw FileException(cause, m_file.GetFilePath());
}

void CTextBuffFile::UseBuffer(BufferMode mode)
{
    if (m_bufferMode == mode)
        return;
    if (m_bufferMode != BufferMode::none) {
        const bool ended = m_file.EndBuffer();
        // A byte looked at after a CR has not been handed out yet.
        const bool peeked = m_peek >= 0;
        m_bufferMode = BufferMode::none;
        m_peek = -1;
        // EndBuffer leaves the file just behind the peeked byte, so one step back lets it be read
        // again.
        if (!ended || (peeked && m_file.Seek(-1, CKxFile::current) < 0))
            Throw();
    }
    if (!m_file.BeginBuffer(mode == BufferMode::write))
        Throw();
    m_bufferMode = mode;
}

int CTextBuffFile::NextRawByte()
{
    const int c = m_file.GetByte();
    if (c < 0 && m_file.GetError() != CKxFile::none)
        Throw();
    return c;
}

int CTextBuffFile::NextTextByte()
{
    int c = m_peek;
    m_peek = -1;
    if (c < 0)
        c = NextRawByte();
    if (c != '\r')
        return c;
    // For CR CR LF the second CR is kept in m_peek, the first is returned, and the next call joins
    // the second with the LF.
    const int next = NextRawByte();
    if (next == '\n')
        return '\n';
    m_peek = next;
    return '\r';
}

bool CTextBuffFile::ReadPiece(std::string& piece)
{
    piece.clear();
    while (piece.size() < kPieceSize) {
        const int c = NextTextByte();
        if (c < 0)
            break;
        piece.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !piece.empty();
}

bool CTextBuffFile::ReadLine(std::string& line)
{
    line.clear();
    UseBuffer(BufferMode::read);
    // Lines come in pieces of at most 255 characters; a line ends with a piece that holds the newline
    // or stops short. A last line that fills its final piece exactly still counts as read.
    bool readSomething = false;
    std::string piece;
    // A line of 300 characters arrives as a piece of 255 and one of 46, newline included.
    while (ReadPiece(piece)) {
        readSomething = true;
        line += piece;
        if (piece.back() == '\n' || piece.size() < kPieceSize)
            break;
    }
    if (const auto newline = line.find('\n'); newline != std::string::npos)
        line.erase(newline);
    return readSomething;
}

int CTextBuffFile::ReadLines(int n)
{
    int appended = 0;
    std::string line;
    while (appended < n && ReadLine(line)) {
        m_lines.push_back(std::move(line));
        ++appended;
    }
    return appended;
}

int CTextBuffFile::ReadAll()
{
    // The result is the size of the last batch, not the total: 250 lines in batches of 100 give
    // 50.
    int last = 0;
    do
        last = ReadLines(m_batchSize);
    while (last == m_batchSize);
    return last;
}

bool CTextBuffFile::ReadWhole(const char* name)
{
    if (!Open(name, CKxFile::modeRead | CKxFile::shareDenyWrite))
        return false;
    bool read = true;
    try {
        ReadAll();
    } catch (const FileException&) {
        // Lines read before the failure stay in m_lines until the next Open.
        read = false;
    }
    Close();
    return read;
}

void CTextBuffFile::Put(int b)
{
    if (!m_file.PutByte(b))
        Throw();
}

void CTextBuffFile::WriteLines()
{
    UseBuffer(BufferMode::write);
    for (const std::string& line : m_lines) {
        for (const char c : line) {
            // A newline inside a line also becomes CR LF, so that line comes back as two when
            // read.
            if (c == '\n')
                Put('\r');
            Put(static_cast<unsigned char>(c));
        }
        Put('\r');
        Put('\n');
    }
    if (!m_file.FlushBuffer())
        Throw();
}
