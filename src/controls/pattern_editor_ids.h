// Control ids of the pattern editor, shared by the editor and the tests' driver, and the icons
// of its buttons (resource ids of app.rc).
#pragma once

namespace zz {

inline constexpr int ID_ENABLED = 100;
inline constexpr int ID_TEXT = 110;
inline constexpr int ID_LIST = 120;
inline constexpr int ID_DEFAULTS = 150;

inline constexpr int IDI_CANCEL = 801;
inline constexpr int IDI_SAVE = 802;
inline constexpr int IDI_DEFAULT = 803;

}  // namespace zz
