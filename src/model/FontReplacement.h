#pragma once

#include <string>
#include <vector>

// What a loaded document's text is to use instead of a face named in the file: the name and its
// index in the file's font table, and the installed face taking its place with its index in the
// installed list (-1 when there is none). Handed to parts with attribute kind 1.
struct FontReplacement
{
    std::string oldName;
    int oldIndex = -1;
    std::string newName;
    int newIndex = -1;
};

using FontReplacementList = std::vector<FontReplacement>;
