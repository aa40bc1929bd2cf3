#pragma once

#include "forms/FormData.h"
#include "forms/PaperDefinitions.h"

#include <string>
#include <vector>

// The templates the program ships: each a document of one sheet on a paper of the shipped paper file,
// written by the document writer. Besides the designs, a blank template per label layout of the paper
// file, so that any label sheet can be started from the template page of the document browser.
class CKxPartsContainer;

namespace templates {

struct Design
{
    std::string fileName; // UTF-8
    CFormData form;       // as the paper file defines it
    // Lays the design out on a page: the shared page of a block's labels, or each label's own; null: blank.
    void (*draw)(CKxPartsContainer& page) = nullptr;
    // 0 where each label is meant to hold its own contents (addresses, names, index titles): one page a
    // label; 1 where every label of a block is the same: one page a block.
    int oneDesignPerBlock = 1;
};

// The blank template's name for a label paper, by its use and layout: "名刺 10面 (91×55)",
// "宛名 12面 (86.4×42.3)". UTF-8, without the extension.
std::string BlankTemplateName(const CFormData& paper);

// The designs on their papers, then the blank templates. Throws std::runtime_error when a design's paper
// is missing from papers or two templates would have one name.
std::vector<Design> Designs(const PaperList& papers);

// Makes and saves every design into folder, whose old templates go first; false, with the failing file
// name in *failed, when one could not be written.
bool WriteTemplates(const std::string& folder, const std::vector<Design>& designs, std::string* failed);

} // namespace templates
