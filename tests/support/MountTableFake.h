#pragma once

#include "platform/volumes/MountSource.h"
#include "platform/volumes/VolumeList.h"

#include <memory>
#include <vector>

// A mount table a test rewrites while a volume list reads it.
class MountTableFake
{
public:
    explicit MountTableFake(std::vector<platform::MountEntry> mounts = {})
        : m_table(std::make_shared<std::vector<platform::MountEntry>>(std::move(mounts)))
    {
    }

    std::vector<platform::MountEntry>& Mounts() { return *m_table; }
    // A volume list over this table (read at once; Refresh reads it again).
    std::unique_ptr<platform::VolumeList> MakeList() const
    {
        return std::make_unique<platform::VolumeList>(std::make_unique<Source>(m_table));
    }

private:
    class Source : public platform::MountSource
    {
    public:
        explicit Source(std::shared_ptr<std::vector<platform::MountEntry>> table) : m_table(std::move(table))
        {
        }
        std::vector<platform::MountEntry> ReadMounts() override { return *m_table; }

    private:
        std::shared_ptr<std::vector<platform::MountEntry>> m_table;
    };

    std::shared_ptr<std::vector<platform::MountEntry>> m_table;
};
