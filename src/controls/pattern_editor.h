// The modal editor of the custom wipe type: its pattern list, its overwrite text and whether
// it is offered at all. Works directly on the settings object.
#pragma once
#include <windows.h>

namespace zz {

void RunPatternEditor(HWND owner);

}  // namespace zz
