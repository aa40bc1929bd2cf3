#pragma once

#include "platform/files/FileException.h"
#include "platform/files/KxFile.h"

#include <string>
#include <vector>

// A text file read whole into a list of lines of any length, or written from such a list. The bytes of
// a line are kept as they are (CP932); only the line ends change: CR LF reads as LF (a lone CR stays
// in the line) and each line is written with CR LF.
class CTextBuffFile
{
public:
    // batchSize: lines per read batch of ReadAll (at least 1).
    explicit CTextBuffFile(int batchSize);
    ~CTextBuffFile();
    CTextBuffFile(const CTextBuffFile&) = delete;
    CTextBuffFile& operator=(const CTextBuffFile&) = delete;

    // Empties the line list and opens the file with CKxFile's flags; false when it cannot be opened,
    // with the cause (CKxFile::Cause) in *cause when given.
    bool Open(const char* name, unsigned flags, int* cause = nullptr);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Close();

    // Reads the next line without its line end; false at the end of the file (line then holds nothing).
    // Throws FileException on a read error.
    bool ReadLine(std::string& line);
    // Appends up to n lines to the list; returns how many were appended.
    int ReadLines(int n);
    // Reads batch after batch until one comes back short; returns the count of that last batch.
    int ReadAll();
    // Opens the file for reading, reads it whole and closes it; false when it cannot be opened or read
    // (the lines read before a read error stay in the list).
    bool ReadWhole(const char* name);
    // Writes every line of the list followed by CR LF. Throws FileException when writing fails.
    void WriteLines();

    std::vector<std::string>& GetLines() { return m_lines; }
    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    enum class BufferMode
    {
        none,
        read,
        write
    };
    static constexpr std::size_t kPieceSize = 255;

    void UseBuffer(BufferMode mode);
    void Throw();
    int NextRawByte();
    int NextTextByte();
    bool ReadPiece(std::string& piece);
    void Put(int b);

    CKxFile m_file;
    std::vector<std::string> m_lines;
    int m_batchSize;
    BufferMode m_bufferMode = BufferMode::none;
    int m_peek = -1;
};
