#pragma once

#include <string>
#include <vector>

// The templates the program ships: each a document of one sheet, written by the document writer.
class CPondrelDoc;

namespace templates {

struct Design
{
    std::string fileName;
    // Gives the document (and the application's sheet store) the design.
    void (*make)(CPondrelDoc& doc);
};

const std::vector<Design>& Designs();

// Makes and saves every design into folder; false, with the failing file name in *failed, when one
// could not be written.
bool WriteTemplates(const std::string& folder, std::string* failed);

} // namespace templates
