// The program's one window: built from an in-memory template, run modally on the main thread.
#pragma once
#include <windows.h>

#include "jobs/job_ui.h"

namespace zz {

extern HWND MainWindow;  // 0 before the window exists and after it is destroyed

// Builds the window, fills it from the settings, runs it until it is destroyed.
void RunMainWindow();
void ApplySettingsToWindow(HWND window);
void StoreWindowSettings(HWND window);  // and saves the settings file

// The jobs' seam as the window implements it with its controls.
JobUi& MainWindowUi();

}  // namespace zz
