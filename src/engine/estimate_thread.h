// The estimate thread's body; it lives as long as the main window.
#pragma once
#include <windows.h>

namespace zz {

// Recomputes the estimate text every 2 seconds until `mainWindow` no longer exists.
void RunEstimateThread(HWND mainWindow);

}  // namespace zz
