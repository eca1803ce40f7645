#pragma once

// Creates the data modules (sData, cfgData, gData, mData, tData) and plugs
// their connect and close routines into the main window's start-up.
void installDataModules();
// Frees the data modules; their connections close.
void removeDataModules();
