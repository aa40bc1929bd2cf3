// Writes "Border.dat" from the readable list: border_data list-file output-file.
#include "BorderList.h"

#include "platform/files/Files.h"
#include "text/BorderDataMng.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means that reading, parsing or writing failed.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s list-file output-file\n", argv[0]);
        return 2;
    }
    try {
        std::string text;
        if (!platform::ReadWholeFile(argv[1], text))
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        CBorderDataMng list;
        // The whole list is parsed and serialised before the output is touched, so a line that
        // does not read ends the run with any existing output file as it was.
        for (const BORDER_ENTRY& entry : border_data::ParseBorderList(text))
            list.Append(entry);
        const QByteArray bytes = list.Write();
        // The view borrows the memory of bytes, which outlives the call.
        if (!platform::WriteWholeFileAtomically(
                argv[2], std::string_view(bytes.constData(), std::size_t(bytes.size()))))
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
