#pragma once

// Puts the image chooser, the illustration chooser and the save-image dialog behind their dialog
// openers; called once at start-up.
void InstallImageOpeners();
