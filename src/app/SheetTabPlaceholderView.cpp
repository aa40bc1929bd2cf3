#include "app/SheetTabPlaceholderView.h"
