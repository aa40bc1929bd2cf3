#pragma once

#include "text/BorderEntry.h"

class QAbstractButton;
class QPainter;
class QRect;

// Draws the sample of a registered outline style into a rectangle: the text sheet's outline preview.
class BorderSampleDrawer
{
public:
    virtual ~BorderSampleDrawer() = default;
    virtual void DrawSample(QPainter& painter, const QRect& area, const BORDER_ENTRY& entry) = 0;
};

// The window a preview button asks for the sample drawer; null when it offers none.
class BorderSampleSource
{
public:
    virtual ~BorderSampleSource() = default;
    virtual BorderSampleDrawer* GetSampleDrawer() const = 0;
};

// One preview of the outline-style dialog: the entry it shows (none: hidden) and its selected flag.
class BorderPreview
{
public:
    virtual ~BorderPreview() = default;
    virtual QAbstractButton* Button() = 0;
    virtual void SetEntry(const BORDER_ENTRY* entry) = 0;
    virtual const BORDER_ENTRY* Entry() const = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() const = 0;
};
