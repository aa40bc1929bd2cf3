#pragma once

#include "app/PlaceholderView.h"

// The sheet-tab view's place in the frame until the sheet-tab view exists.
class SheetTabPlaceholderView : public PlaceholderView
{
    Q_OBJECT
public:
    using PlaceholderView::PlaceholderView;
};
