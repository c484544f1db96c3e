// The "Drive to Morvo:" control: a drop-down list of the computer's drives with their shell
// icons and labels, inside an outer window of the class "ZQDRIVEX".
#pragma once
#include <windows.h>

#include <string>

namespace zz {

inline constexpr const char* kDriveSelectorClass = "ZQDRIVEX";

// Returns the inner list, or 0 on failure. dialogUnits: x, y, w, h are the dialog's units.
// An empty initialDrive means the process's current directory.
HWND CreateDriveSelector(HWND dialog, int id, int x, int y, int w, int h, bool dialogUnits,
                         const std::string& initialDrive);

// Selects the first entry beginning with drive's upper-cased letter (when drive is not empty)
// and returns the selected drive's root, e.g. "D:\". Safe from any thread.
std::string DriveSelection(HWND dialog, int id, const std::string& drive);

}  // namespace zz
