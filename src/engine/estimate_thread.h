// The estimate thread's body; it lives as long as the main window.
#pragma once
#include <windows.h>

namespace zz {

// Recomputes the estimate text every 2 seconds until `mainWindow` no longer exists or the
// event `quit` (when given) is set; the event ends the wait between two steps at once.
void RunEstimateThread(HWND mainWindow, HANDLE quit = nullptr);

}  // namespace zz
