/*
 * Turns the kernel's mount table into MountEntry records and adds what the table lacks. ReadMounts
 * reads the whole text, ParseMountInfo cuts each line into fields, and a second pass fills in the
 * UUID and appends "x-removable" to the options of mounts on removable disks. VolumeList::Classify
 * looks for that option, so its spelling has to match in both places.
 */
#include "platform/volumes/SystemMountSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sstream>
#include <unordered_map>

namespace platform {

namespace {

// Splitting comes before Unescape: a space inside a path is still \040 here and so stays within
// its field.
std::vector<std::string> Split(std::string_view line)
{
    std::vector<std::string> fields;
    std::istringstream stream{std::string(line)};
    std::string field;
    while (stream >> field)
        fields.push_back(field);
    return fields;
}

// Device path -> UUID, from the links of /dev/disk/by-uuid.
std::unordered_map<std::string, std::string> UuidsByDevice()
{
    std::unordered_map<std::string, std::string> uuids;
    const QDir folder(QStringLiteral("/dev/disk/by-uuid"));
    // The links lead to block devices, which Qt lists only with QDir::System.
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        uuids.emplace(link.canonicalFilePath().toStdString(), link.fileName().toStdString());
    return uuids;
}

// Marks a mount whose block device says it is removable.
bool IsRemovableDevice(const std::string& device)
{
    if (device.rfind("/dev/", 0) != 0)
        return false;
    // A device path that does not exist gives an empty name, so the loop below never runs and the
    // answer is false.
    std::string name = QFileInfo(QString::fromStdString(device)).canonicalFilePath().toStdString();
    name = name.substr(name.rfind('/') + 1);
    // A partition's flag sits on its disk: sdb1 -> sdb.
    for (std::string disk = name; !disk.empty(); disk.pop_back()) {
        QFile flag(QStringLiteral("/sys/block/%1/removable").arg(QString::fromStdString(disk)));
        if (flag.open(QIODevice::ReadOnly))
            return flag.read(1) == "1";
    }
    return false;
}

} // namespace

std::string SystemMountSource::Unescape(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A first digit up to 3 keeps the value within one byte: \040 gives 0*64 + 4*8 + 0 = 32, a
        // space. A backslash without three such digits is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

std::vector<MountEntry> SystemMountSource::ParseMountInfo(std::string_view text)
{
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    std::vector<MountEntry> entries;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = Split(line);
        // The number of optional fields varies, so the separator is searched for: in "36 35 8:1 /
        // /mnt rw shared:1 - ext4 /dev/sda1 rw" dash is 7, the type field 8 and the source field
        // 9.
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        if (fields.size() < 6 || dash + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.root = Unescape(fields[4]);
        entry.options = fields[5];
        entry.type = fields[dash + 1];
        entry.device = Unescape(fields[dash + 2]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MountEntry> SystemMountSource::ReadMounts()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<MountEntry> entries = ParseMountInfo(file.readAll().toStdString());
    const auto uuids = UuidsByDevice();
    for (MountEntry& entry : entries) {
        const std::string device =
            QFileInfo(QString::fromStdString(entry.device)).canonicalFilePath().toStdString();
        // A dangling link is stored under an empty key, which sources that name no file, such as
        // "tmpfs", would hit without the empty test.
        if (const auto found = uuids.find(device); found != uuids.end() && !device.empty())
            entry.uuid = found->second;
        if (IsRemovableDevice(entry.device))
            entry.options += ",x-removable";
    }
    return entries;
}

} // namespace platform
