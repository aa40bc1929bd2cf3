#pragma once

#include "platform/volumes/MountSource.h"
#include "platform/volumes/VolumeList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace browsertest {

// Mounts the test changes as it goes; the volume list reads them on Refresh().
class FakeMounts : public platform::MountSource
{
public:
    explicit FakeMounts(std::shared_ptr<std::vector<platform::MountEntry>> mounts)
        : m_mounts(std::move(mounts))
    {
    }
    std::vector<platform::MountEntry> ReadMounts() override { return *m_mounts; }

private:
    std::shared_ptr<std::vector<platform::MountEntry>> m_mounts;
};

// A volume list over a table of mounts the test owns.
struct FakeVolumes
{
    std::shared_ptr<std::vector<platform::MountEntry>> mounts =
        std::make_shared<std::vector<platform::MountEntry>>();
    platform::VolumeList list{std::make_unique<FakeMounts>(mounts)};

    void Mount(const std::string& type, const std::string& root)
    {
        mounts->push_back({type, "/dev/fake" + std::to_string(mounts->size()), root, "rw", ""});
        list.Refresh();
    }
};

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

inline void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A package written byte by byte from the format: the header with any count, then the given
// uncompressed content compressed as one stream.
inline std::string RawPackage(unsigned count, const std::string& plain, const char* magic = "QMX Ver.2")
{
    std::string header(284, '\0');
    std::memcpy(header.data(), magic, std::strlen(magic) + 1);
    header[280] = static_cast<char>(count & 0xFF);
    header[281] = static_cast<char>(count >> 8);
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(length, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(plain.data()),
              static_cast<uLong>(plain.size()), 9);
    packed.resize(length);
    return header + packed;
}

// One 284-byte entry record: name bytes (not terminated when 276 long), size, flag.
inline std::string RawEntry(const std::string& name, std::uint32_t size, std::uint32_t flag)
{
    std::string record(284, '\0');
    std::memcpy(record.data(), name.data(), std::min<std::size_t>(name.size(), 276));
    std::string numbers;
    Put32(numbers, size);
    Put32(numbers, flag);
    std::memcpy(record.data() + 276, numbers.data(), 8);
    return record;
}

} // namespace browsertest
