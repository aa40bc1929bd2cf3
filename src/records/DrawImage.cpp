/*
 * Releases a part's cached rendering; an empty cache still needs a deleter, here NoScreen.
 */
#include "records/DrawImage.h"

namespace {

void NoScreen(CScreen*) {}

} // namespace

CDrawImage::CDrawImage() : m_pScreen(nullptr, &NoScreen) {}

CDrawImage::~CDrawImage()
{
    Clear();
}

void CDrawImage::Clear()
{
    m_pScreen.reset();
    m_params.clear();
}
