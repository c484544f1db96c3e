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

// The face a themed button shows at client point (x, y) under its tint, in the look the buttons
// choose for its dialog: the visual style's normal push-button face when styles are active and
// the dialog's texture is enabled (a program with the common-controls 6 manifest gets that under
// Wine), the classic button face otherwise. Works on another process's button as well.
inline COLORREF UntintedFace(HWND button, int x, int y) {
  HMODULE ux = LoadLibraryA("uxtheme.dll");
  auto fn = [ux](const char* name) { return ux ? reinterpret_cast<void*>(GetProcAddress(ux, name)) : nullptr; };
  auto active = reinterpret_cast<BOOL(WINAPI*)()>(fn("IsThemeActive"));
  auto texture = reinterpret_cast<BOOL(WINAPI*)(HWND)>(fn("IsThemeDialogTextureEnabled"));
  auto open = reinterpret_cast<HANDLE(WINAPI*)(HWND, LPCWSTR)>(fn("OpenThemeData"));
  auto close = reinterpret_cast<HRESULT(WINAPI*)(HANDLE)>(fn("CloseThemeData"));
  auto draw = reinterpret_cast<HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*)>(
      fn("DrawThemeBackground"));
  const COLORREF classic = GetSysColor(COLOR_BTNFACE);
  if (!active || !texture || !open || !close || !draw || !active() || !texture(GetParent(button))) return classic;
  HANDLE theme = open(nullptr, L"Button");
  if (!theme) return classic;
  RECT rc{};
  GetClientRect(button, &rc);
  HDC mem = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.right, -rc.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  constexpr int PUSH_BUTTON = 1, NORMAL = 1;
  draw(theme, mem, PUSH_BUTTON, NORMAL, &rc, nullptr);
  GdiFlush();
  const COLORREF face = GetPixel(mem, x, y) & 0x00FFFFFF;
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  close(theme);
  return face;
}

// What a button tinted with this colour shows at (x, y), e.g. the main window's start buttons,
// green when idle and red during a job. Pick a point of the face clear of the caption.
inline COLORREF ExpectedButtonColour(HWND button, COLORREF tint, int x, int y) {
  return ExpectedTint(UntintedFace(button, x, y), tint);
}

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
