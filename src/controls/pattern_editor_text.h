// The pattern editor's fixed texts. The legend is three lines of 86 characters whose columns
// start at positions 2, 38 and 74, so that they line up in the fixed-pitch font.
#pragma once

namespace zz {

inline constexpr const char* kEditorCaption = "Veru Ziva Diridede: Custom Pattern Editor";
inline constexpr const char* kEditorEnabledBox = "Custom Pattern Enabled";
inline constexpr const char* kEditorSettingsGroup = "Custom Morvo Settings";
inline constexpr const char* kEditorTextLabel =
    "User Definable Overwrite Text Data: (Valid Chars: A~Z 0~9 and .,'?!)";
inline constexpr const char* kEditorListGroup = "Pattern List";
inline constexpr const char* kEditorLegend1 =
    "  1 = All Zeros                       2 = All Ones                        3 = Random  ";
inline constexpr const char* kEditorLegend2 =
    "  4 = Checkerboard begin with 0       5 = Checkerboard begin with 1       6 = Custom  ";
inline constexpr const char* kEditorLegend3 =
    "                        +10 to any above pattern to verify after writing              ";
inline constexpr const char* kEditorListLabel =
    "Pattern #s (separate with commas in between each number):";
inline constexpr const char* kEditorDefaultButton = "Default INI";
inline constexpr const char* kEditorCancelButton = "&Cancel Changes";
inline constexpr const char* kEditorSaveButton = "&Save";

}  // namespace zz
