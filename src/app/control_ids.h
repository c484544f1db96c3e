// Control ids of the main window, shared by the window, the jobs' seam and the tests' driver.
#pragma once

namespace zz {

inline constexpr int ID_PROGRESS = 100;
inline constexpr int ID_STATUS = 110;
inline constexpr int ID_PASSLINE = 120;
inline constexpr int ID_DRIVE = 130;
inline constexpr int ID_PRIORITY = 140;
inline constexpr int ID_DRIVE_BUTTON = 150;
inline constexpr int ID_RADIO_NORMAL = 161;
inline constexpr int ID_RADIO_HEAVY = 162;
inline constexpr int ID_RADIO_SUPER = 163;
inline constexpr int ID_RADIO_ULTRA = 164;
inline constexpr int ID_RADIO_CUSTOM = 165;
inline constexpr int ID_EDIT = 168;
inline constexpr int ID_RENAME = 170;
inline constexpr int ID_HALT = 180;
inline constexpr int ID_OVERWRITE_ONLY = 190;
inline constexpr int ID_FILE_LIST = 200;
inline constexpr int ID_ADD_FILES = 210;
inline constexpr int ID_ADD_FOLDER = 220;
inline constexpr int ID_CLEAR_LIST = 230;
inline constexpr int ID_FILES_BUTTON = 240;
inline constexpr int ID_TITLE_ICON = 250;
inline constexpr int ID_TITLE = 260;
inline constexpr int ID_NOTICE = 270;
inline constexpr int ID_WRITE_LOG = 300;
inline constexpr int ID_SHUTDOWN = 310;

inline constexpr int IDI_APP = 800;  // the program's icon in app.rc

inline constexpr const char* kAppCaption = "Zevo Ziririro v3.3";

}  // namespace zz
