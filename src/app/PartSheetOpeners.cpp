/*
 * Keeps the program's one set of sheet openers, built on first use.
 */
#include "app/PartSheetOpeners.h"

PartSheetOpeners& PartSheetOpeners::Installed()
{
    static PartSheetOpeners openers;
    return openers;
}
