#include "app/LayoutPlaceholderView.h"
