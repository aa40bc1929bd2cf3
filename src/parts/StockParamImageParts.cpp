/*
 * Copies what a picture part is drawn from and compares two such copies.
 */
#include "parts/StockParamImageParts.h"

#include "parts/KxImageParts.h"

#include <cstring>

CStockParamImageParts::CStockParamImageParts(const CKxImageParts& part)
    : m_pImageItem(part.GetImageItem()), m_effect(part.GetEffect()), m_appliedEffect(part.GetAppliedEffect()),
      m_pDispDib(part.GetDisplayedDib())
{
}

CStockParamImageParts::~CStockParamImageParts() = default;

bool CStockParamImageParts::operator==(const CStockParamImageParts& other) const
{
    // The two addresses are compared first, which spares the byte comparison of the effect records
    // when either differs.
    return m_pImageItem == other.m_pImageItem && m_pDispDib == other.m_pDispDib &&
           std::memcmp(&m_effect, &other.m_effect, sizeof m_effect) == 0 &&
           std::memcmp(&m_appliedEffect, &other.m_appliedEffect, sizeof m_appliedEffect) == 0;
}
