// Helpers shared by the Win32 tests.
#pragma once
