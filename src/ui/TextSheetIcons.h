#pragma once

#include <QIcon>

// The pictures of the text sheet's icon buttons, drawn by us: the four alignments (0 left to 3
// justified) and the three ring joins (0 round, 1 miter, 2 bevel).
QIcon AlignmentIcon(int alignment);
QIcon JoinIcon(int join);
