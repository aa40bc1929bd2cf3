#pragma once

#include <QImage>
#include <QString>

// The cut-out shapes' icons (resources 300 to 354, one per shape kind 0 to 54): each shape's own
// outline drawn at 32 x 32 pixels when asked for, so icon and cut always agree.
inline constexpr int kShapeIconFirst = 300;
inline constexpr int kShapeKindCount = 55;
inline constexpr int kShapeIconSide = 32;

// The icon of resource id (300 + kind); a null image outside 300..354.
QImage LoadShapeIcon(int resourceId);
// The shape's name in the grid's table: the first twenty by name, the others "No.n".
QString ShapeKindName(int kind);
