#pragma once

#include "app/PlaceholderView.h"

// The layout view's place in the frame until the layout view exists.
class LayoutPlaceholderView : public PlaceholderView
{
    Q_OBJECT
public:
    using PlaceholderView::PlaceholderView;
};
