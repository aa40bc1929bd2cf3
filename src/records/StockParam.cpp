/*
 * Holds the destructors of the parameter snapshots, out of line and all defaulted.
 */
#include "records/StockParam.h"

CStockParam::~CStockParam() = default;

CStockParamParts::~CStockParamParts() = default;

CStockParamRectParts::~CStockParamRectParts() = default;
