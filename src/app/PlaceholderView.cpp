/*
 * Paints an empty area with the widget's own background colour.
 */
#include "app/PlaceholderView.h"

PlaceholderView::PlaceholderView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}
