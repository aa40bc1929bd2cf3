/*
 * Defines the destructor of the metafile snapshot, which its header declares.
 */
#include "parts/StockParamWmfParts.h"

CStockParamWmfParts::~CStockParamWmfParts() = default;
