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

// What a tinted button's face shows in the classic look, which a plain dialog gets (a dialog
// without EnableThemeDialogTexture(ETDT_ENABLE) has no themed look): e.g. the main window's
// start buttons, green when idle and red during a job.
inline COLORREF ExpectedClassicTint(COLORREF tint) { return ExpectedTint(GetSysColor(COLOR_BTNFACE), tint); }

inline bool NearColour(COLORREF a, COLORREF b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

// Reads a pixel of a window as the screen shows it, without repainting; works for another
// process's window too. x and y are client coordinates.
inline COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c & 0x00FFFFFF;
}


// Wine copies a window's drawing to the screen a little later: reads the screen until the pixel
// is near the expected colour or the time is up, and returns what it saw last. Pumps this
// thread's messages meanwhile, so a window of this thread gets flushed too.
inline COLORREF WaitForScreenColour(HWND window, int x, int y, COLORREF expected, int tolerance,
                                    DWORD timeoutMs = 3000) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    const COLORREF seen = ScreenPixel(window, x, y);
    if (NearColour(seen, expected, tolerance) || GetTickCount() - start >= timeoutMs) return seen;
    Sleep(20);
  }
}

inline std::string ColourText(COLORREF c) {
  char buf[32];
  wsprintfA(buf, "RGB(%u,%u,%u)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

}  // namespace zz::test
