// Reading what a themed button shows on the screen, and the colour its tint should give.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

#include "controls/button_layout.h"

namespace zz::test {

// The tint over a face colour, as the buttons draw it (alpha 127).
inline COLORREF ExpectedTint(COLORREF face, COLORREF tint) { return zz::TintBlend(face, tint); }

// Paints the window now and reads one pixel of its client area. GDI+ may leave alpha in
// the top byte, so it is masked.
inline COLORREF ClientPixel(HWND window, int x, int y) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c & 0x00FFFFFF;
}

inline bool NearColour(COLORREF a, COLORREF b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

inline std::string ColourText(COLORREF c) {
  char buf[32];
  wsprintfA(buf, "RGB(%u,%u,%u)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

}  // namespace zz::test
