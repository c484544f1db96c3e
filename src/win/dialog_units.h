// Dialog-unit arithmetic and the font choices that depend on the screen's work area.
#pragma once

namespace zz {

// Point size of the main window's Verdana: 9 on a work area wider than 800 pixels, else 8.
int MainFontPoints(int workAreaWidth);
// Point size of the pattern editor's Courier New: 9 on a work area wider than 800 pixels, else 7.
int EditorFontPoints(int workAreaWidth);

// The horizontal base unit of a font from the width of "A..Za..z" in pixels, as the dialog
// manager measures it.
int BaseUnitX(int alphabetWidth);

// Dialog units to pixels: units * base / divisor, rounded half away from zero (4 across, 8 down).
int UnitsToPixels(int units, int base, int divisor);

}  // namespace zz
