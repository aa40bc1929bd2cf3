// The paper-definition files: every record that loads, made a user sheet, is written, read back and
// written again; both texts must be the same and no record may be lost.
#include "FuzzSupport.h"

#include "forms/PaperDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratchFile("input.SFT", data, size);
    PaperList papers;
    if (!LoadPaperDefinitions(path, true, papers))
        return 0;
    for (auto& form : papers)
        form->m_strGroupName = kUserSheetGroup;
    const std::string written = PaperDefinitionText(papers);
    const std::string again = fuzz::WriteScratchFile("again.SFT", written);
    PaperList reread;
    if (!LoadPaperDefinitions(again, true, reread) || reread.size() != papers.size())
        fuzz::Fail("a written user sheet does not read back");
    for (std::size_t i = 0; i < papers.size(); ++i) {
        if (reread[i]->GetLabelCount() != papers[i]->GetLabelCount() || papers[i]->GetLabelCount() < 1)
            fuzz::Fail("a paper form read back holds other labels");
    }
    if (PaperDefinitionText(reread) != written)
        fuzz::Fail("a paper form read back writes differently");
    return 0;
}
