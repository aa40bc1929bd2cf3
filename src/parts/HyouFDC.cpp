/*
 * Hands the device context to CKxFDC and adds nothing else.
 */
#include "parts/HyouFDC.h"

CHyouFDC::CHyouFDC(const platform::DeviceContext& dc) : CKxFDC(dc) {}

CHyouFDC::~CHyouFDC() = default;
