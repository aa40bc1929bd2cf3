#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Files and folders. Paths are std::string in UTF-8, as file names on disk are on Linux; the bytes
// inside documents stay CP932 and are never converted here. Folders are joined with '/'.
namespace platform {

constexpr std::size_t kMaxWholeFileSize = std::size_t{1} << 30;

// Reads a whole file into bytes; false when it cannot be opened or read, is not a regular file, or is
// larger than maxSize (bytes is then empty). error (when given) then holds the error number: EISDIR for a
// folder, EFBIG for a file over maxSize, EINVAL for anything else that is not a regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxSize = kMaxWholeFileSize,
                   int* error = nullptr);
// The error number ReadWholeFile would give for path before it reads a byte; 0 for a regular file that
// opens and is within maxSize.
int WholeFileReadError(const std::string& path, std::size_t maxSize = kMaxWholeFileSize);

// The system's words for an error number (UTF-8), in the user's language where the system has them.
std::string ErrorText(int error);

// Writes bytes to a new file in the target's folder, flushes it to the disk and only then renames it over
// path, so the target holds either its old content or all of the new. An existing target keeps its
// permissions; a link is followed and the file it names is replaced. A write-protected target is
// refused as a write into it would be, though the folder would let the rename replace it. False on any
// failure, with the target untouched and no temporary file left behind; error (when given) then holds
// the error number of the step that failed.
bool WriteWholeFileAtomically(const std::string& path, std::string_view bytes, int* error = nullptr);
// Whether path is a file this process may not write into (write-protected, or marked unchangeable), as
// opening it for writing finds (nothing is written); false for a missing file, a folder, or a file on a
// read-only disk.
bool IsWriteProtected(const std::string& path);

// Copies a file; false when the target already exists or the copy fails. The target appears only once it
// is complete.
bool CopyFileNoOverwrite(const std::string& from, const std::string& to);

// Gives a file (or any entry) another name in the same file system; false when to already exists or the
// rename fails, with nothing changed.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Removes a file (not a folder); false when it could not be removed.
bool RemoveFile(const std::string& path);

// The process's current folder; empty when it cannot be told.
std::string CurrentDirectory();
bool SetCurrentDirectory(const std::string& path);

// A regular file, or a folder, after following links.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// The names of the folders in folder (links followed, "." and ".." left out), in the order the file
// system gives them; *ok (when given) tells whether the folder could be read at all.
std::vector<std::string> ListSubFolderNames(const std::string& folder, bool* ok = nullptr);
// Creates one folder level; true when the folder exists afterwards.
bool MakeDirectory(const std::string& path);

// The folder a path names its file in: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// folder + "/" + name, with exactly one '/' between them; an empty folder gives name.
std::string JoinPath(std::string_view folder, std::string_view name);

// The user's application-data folder (XDG_DATA_HOME, else ~/.local/share); empty when unknown.
std::string ApplicationDataFolder();
// The user's cache folder (XDG_CACHE_HOME, else ~/.cache); empty when unknown.
std::string UserCacheFolder();
// The user's documents folder (XDG documents directory, else ~/Documents); empty when unknown.
std::string DocumentsFolder();
// The folder of the program file.
std::string ProgramFolder();

} // namespace platform
