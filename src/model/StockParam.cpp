/*
 * Gives the snapshots' common base its destructor, a defaulted one.
 */
#include "model/StockParam.h"

CStockParam::~CStockParam() = default;
