// Writes the figure-parts library "Novar2.pts" from the readable list: figure_parts list-file output-file.
#include "ShapeList.h"

#include "platform/files/Files.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s list-file output-file\n", argv[0]);
        return 2;
    }
    try {
        std::string text;
        if (!platform::ReadWholeFile(argv[1], text))
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        // The list is parsed and turned into bytes before anything is written, so a line that does
        // not read throws here and leaves an earlier output file untouched.
        const QByteArray bytes = WriteFigurePartsFile(figure_parts::ParseShapeList(text));
        if (!platform::WriteWholeFileAtomically(
                argv[2], std::string_view(bytes.constData(), std::size_t(bytes.size()))))
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        // The list file's name leads the message even when writing failed; the output is then
        // named in the message itself. Exit code 1 marks a failed run, 2 a wrong call.
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
