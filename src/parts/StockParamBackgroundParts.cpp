/*
 * Copies a background's records, flags and picture addresses at construction, so that operator==
 * can tell later whether two snapshots differ. Changes made to the background afterwards do not
 * reach the copy.
 */
#include "parts/StockParamBackgroundParts.h"

#include <cstring>

CStockParamBackgroundParts::CStockParamBackgroundParts(const CKxBackGround& background)
    : m_fill(background.m_fill), m_effect(background.m_effect), m_frame(background.m_frame),
      m_pFillImage(background.GetFillImage()), m_pFrameImage(background.GetFrameImage()),
      m_nFrameOn(background.m_nFrameOn), m_nEdgeSoft(background.m_nEdgeSoft),
      m_nPlacement(background.m_nPlacement)
{
}

CStockParamBackgroundParts::~CStockParamBackgroundParts() = default;

// The records are compared as the bytes they are stored as; their padding is always zero.
bool CStockParamBackgroundParts::operator==(const CStockParamBackgroundParts& other) const
{
    // The pictures are compared by address and not read. Whatever the base class holds takes no
    // part in the result.
    return std::memcmp(&m_fill, &other.m_fill, sizeof m_fill) == 0 &&
           std::memcmp(&m_effect, &other.m_effect, sizeof m_effect) == 0 &&
           std::memcmp(&m_frame, &other.m_frame, sizeof m_frame) == 0 && m_pFillImage == other.m_pFillImage &&
           m_pFrameImage == other.m_pFrameImage && m_nFrameOn == other.m_nFrameOn &&
           m_nEdgeSoft == other.m_nEdgeSoft && m_nPlacement == other.m_nPlacement;
}
