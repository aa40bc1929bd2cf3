// The text-buffer file: the lines read, written and read again must be the same.
#include "FuzzSupport.h"

#include "platform/files/KxFile.h"
#include "platform/files/TextBuffFile.h"

#include <exception>
#include <vector>

namespace {

// False means the open failed, with lines left untouched; success replaces its old content.
bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    CTextBuffFile file(7);
    if (!file.Open(path.c_str(), CKxFile::modeRead | CKxFile::shareDenyWrite))
        return false;
    file.ReadAll();
    lines = file.GetLines();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratchFile("input.txt", data, size);
    std::vector<std::string> lines;
    // Input whose first read throws ends the run quietly; the later write and reread lie outside
    // this try, so an exception there reaches the fuzzer.
    try {
        if (!ReadLines(path, lines))
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    const std::string again = fuzz::ScratchFolder() + "/again.txt";
    {
        // The block ends the writer's life before the same path is opened for reading.
        CTextBuffFile out(7);
        if (!out.Open(again.c_str(), CKxFile::modeCreate | CKxFile::modeWrite))
            return 0;
        out.GetLines() = lines;
        out.WriteLines();
    }
    std::vector<std::string> reread;
    // A failed reopen counts as a difference too.
    if (!ReadLines(again, reread) || reread != lines)
        fuzz::Fail("text lines written and read back differ");
    return 0;
}
