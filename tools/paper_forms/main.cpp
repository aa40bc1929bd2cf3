// Writes the standard paper-definition file from the readable list: paper_forms list-file output-file.
#include "PaperList.h"

#include "platform/files/Files.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

// Returns 2 for a wrong argument count and 1 when an exception is caught, with its message on
// stderr. PaperFileText runs before the writer is entered, so a malformed list throws while the
// output file is still untouched.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s list-file output-file\n", argv[0]);
        return 2;
    }
    try {
        std::string list;
        if (!platform::ReadWholeFile(argv[1], list))
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        if (!platform::WriteWholeFileAtomically(argv[2], paper_forms::PaperFileText(list)))
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
