#pragma once

#include "render/KxFDC.h"

// The drawing context of tables; it draws like every part's context.
class CHyouFDC : public CKxFDC
{
public:
    explicit CHyouFDC(const platform::DeviceContext& dc);
    ~CHyouFDC() override;
};
