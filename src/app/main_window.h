// The program's one window: built from an in-memory template, run modally on the main thread.
#pragma once
#include <windows.h>

#include <string>

#include "jobs/job_ui.h"

namespace zz {

extern HWND MainWindow;  // 0 before the window exists and after it is destroyed

// Builds the window, fills it from the settings, runs it until it is destroyed.
void RunMainWindow();
void ApplySettingsToWindow(HWND window);
void StoreWindowSettings(HWND window);  // and saves the settings file

// The jobs' seam as the window implements it with its controls.
JobUi& MainWindowUi();

// The job whose running display the window shows, 0 for the idle display. A start button acts
// on what it shows: the job state turns 0 some steps before the idle display comes back.
int ShownJobState();

// The program from start-up to its end: the settings object, the window, and once the window is
// gone, the wait for the job threads. False when a thread was still running after the wait: the
// settings object is then kept, and the caller must end the process at once. An empty iniPath
// is Morvo.INI beside the executable.
bool RunProgram(const std::string& iniPath = "");

}  // namespace zz
