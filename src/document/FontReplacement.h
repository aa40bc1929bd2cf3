#pragma once

// The replacement list lives with the part model, where the text parts read it.
#include "model/FontReplacement.h"
