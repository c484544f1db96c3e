// Push buttons with the program's own look: a translucent tint, an icon, a caption colour.
#pragma once
#include <windows.h>

namespace zz {

inline constexpr int TBP_TEXTCOLOR = 1;
inline constexpr int TBP_ICON = 2;
inline constexpr int TBP_ICONWIDTH = 3;
inline constexpr int TBP_ICONHEIGHT = 4;
inline constexpr int TBP_ICONALIGN = 5;
inline constexpr int TBP_TINTCOLOR = 6;
inline constexpr int TBP_HOT = 20;
inline constexpr int TBP_DETACH = 21;
inline constexpr int TBP_KEEPFOCUS = 23;
inline constexpr int TBP_REGISTERED = 1815;
inline constexpr UINT WM_TB_INIT = 1815;

inline constexpr int TBP_ALIGN_LEFT = 0x100;
inline constexpr int TBP_ALIGN_RIGHT = 0x200;
inline constexpr int TBP_ALIGN_TOP = 0x400;
inline constexpr int TBP_ALIGN_BOTTOM = 0x800;

// Get: returns the property. Set: registers the button on first use, stores the value and
// returns the property after the call; 0 when the control cannot be a themed button.
INT_PTR ButtonProperty(HWND dialog, int id, int code);
INT_PTR ButtonProperty(HWND dialog, int id, int code, INT_PTR value);

// For tests: whether GDI+ is started, and how many table entries exist (used and free).
bool GdiplusRunning();
int ThemedButtonSlots();

}  // namespace zz
