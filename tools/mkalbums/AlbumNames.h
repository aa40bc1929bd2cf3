#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Names the tool gives: the links of an album's pictures and the category names of the index.
namespace mkalbums {

// The longest name a package entry holds, in stored bytes.
constexpr std::size_t kMaxEntryName = 275;
// The longest file name the file system takes, in UTF-8 bytes.
constexpr std::size_t kMaxFileName = 255;

// The name of each picture's link, in order: its own file name where the package stores it unchanged
// (CP932 holds it in at most 275 bytes, a link can bear it, no backslash would cut it) and no earlier picture
// took it, else a number with the picture's extension.
std::vector<std::string> LinkNames(const std::vector<std::filesystem::path>& pictures);

// The Japanese name of a clip-art package's category folder ("animals" 動物, "birds" 鳥 ...); a folder
// without an entry keeps its own name.
std::string CategoryName(const std::string& folderName);

// A category name as the index holds it: its commas, which would split the line, become full-width.
std::string IndexName(const std::string& name);

} // namespace mkalbums
