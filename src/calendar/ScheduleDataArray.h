#pragma once

#include <memory>
#include <string>
#include <vector>

class CScheduleData;

// The schedules of the work folder, one ".sdl" file each named by a four-digit number and holding the
// schedule's name, and the entries of the one schedule loaded.
class CScheduleDataArray
{
public:
    // Indexes the schedule files of the folder (UTF-8; empty: none).
    explicit CScheduleDataArray(std::string workFolder);
    ~CScheduleDataArray();
    CScheduleDataArray(const CScheduleDataArray&) = delete;
    CScheduleDataArray& operator=(const CScheduleDataArray&) = delete;

    // Lists every ".sdl" file (any case) of the folder with a name, by ascending file name; the entries
    // are cleared.
    void RebuildIndex();
    // The schedule name (CP932) stored in a file; empty when it cannot be read.
    static std::string ReadScheduleName(const std::string& path);
    // The listed file of a name, or a new numbered file that no listed or existing file has.
    std::string GetFilePath(const std::string& name) const;
    // Replaces the entries with the schedule's once its whole file has been read; a missing or damaged
    // file leaves no entries and answers false.
    bool Load(const std::string& name);
    // Writes the entries under the name; a new name is listed. False when the file cannot be written.
    bool Save(const std::string& name);
    // Copies a schedule to a new name and file; the loaded entries stay. False, with nothing written,
    // when the source's file cannot be read or the copy cannot be written.
    bool CopySchedule(const std::string& source, const std::string& newName);
    // Deletes a listed schedule's file and unlists it; false, with the name kept, when the name is not
    // listed or the file cannot be removed.
    bool DeleteSchedule(const std::string& name);
    void Clear();

    // The first entry of a date, or null.
    const CScheduleData* FindByDate(int year, int month, int day) const;

    const std::vector<std::string>& Paths() const { return m_paths; }
    const std::vector<std::string>& Names() const { return m_names; }
    std::vector<std::unique_ptr<CScheduleData>>& Entries() { return m_entries; }
    const std::vector<std::unique_ptr<CScheduleData>>& Entries() const { return m_entries; }

private:
    std::string m_workFolder;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_names;
    std::vector<std::unique_ptr<CScheduleData>> m_entries;
};
