#pragma once

#include "records/ImageEffect.h"
#include "records/StockParam.h"

class CDIB;
class CKxImageItem;
class CKxImageParts;

// What shaped a picture's cached rendering besides its geometry and turn: both effect records, the
// picture and the displayed copy by identity.
class CStockParamImageParts : public CStockParam
{
public:
    explicit CStockParamImageParts(const CKxImageParts& part);
    ~CStockParamImageParts() override;

    bool operator==(const CStockParamImageParts& other) const;

    const CKxImageItem* m_pImageItem = nullptr; // identity only
    IMAGE_EFFECT m_effect{};
    IMAGE_EFFECT m_appliedEffect{};
    const CDIB* m_pDispDib = nullptr; // identity only
};
