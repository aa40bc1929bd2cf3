#pragma once

// Fills PartSheetOpeners::Installed() with the sheets of the part kinds; called once at start-up.
void InstallPartSheetOpeners();
