// Writes "Holiday.ini" and "Wareki.ini" into the folder given on the command line.
#include "CalendarIni.h"
#include "Lunisolar.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

bool WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the CR LF pairs already in the bytes unchanged on Windows. After a failed
    // open the write does nothing and the result is false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    try {
        const auto& calendar = calendar_data::ShippedCalendar();
        const std::string folder = argv[1];
        // Holiday.ini is written before the Wareki.ini text is made, and a failed first write
        // skips the second. The exit code is 1 for such failures, 2 for a wrong call.
        if (!WriteFile(folder + "/Holiday.ini", calendar_data::MakeHolidayIni(calendar)) ||
            !WriteFile(folder + "/Wareki.ini", calendar_data::MakeWarekiIni(calendar))) {
            std::fprintf(stderr, "cannot write into %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
