/*
 * Converts dialog units to pixels with rounding, for example 10 units at base 7 over 4 gives 72/4
 * = 18, and picks font sizes by work-area width.
 */
#include "win/dialog_units.h"

namespace zz {

int MainFontPoints(int workAreaWidth) { return workAreaWidth > 800 ? 9 : 8; }

int EditorFontPoints(int workAreaWidth) { return workAreaWidth > 800 ? 9 : 7; }

int BaseUnitX(int alphabetWidth) { return (alphabetWidth / 26 + 1) / 2; }

int UnitsToPixels(int units, int base, int divisor) {
  long long product = static_cast<long long>(units) * base;
  long long half = divisor / 2;
  long long r = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  return static_cast<int>(r);
}

}  // namespace zz
