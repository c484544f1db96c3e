// The main window: its template, its modal loop and its message handler.
#include "app/main_window.h"

#include <commctrl.h>
#include <unknwn.h>

#include <string>

#include "app/control_ids.h"
#include "controls/drive_selector.h"
#include "controls/pattern_editor.h"
#include "controls/themed_button.h"
#include "engine/estimate_thread.h"
#include "engine/free_space_wipe.h"
#include "engine/patterns.h"
#include "engine/progress_text.h"
#include "jobs/job_control.h"
#include "jobs/run_values.h"
#include "settings/morvo_ini.h"
#include "shredder/file_list.h"
#include "shredder/file_shred.h"
#include "win/dialog_template.h"
#include "win/dialog_units.h"

namespace zz {

// Set in InitWindow while the dialog handles WM_INITDIALOG and reset in RunMainWindow once the
// loop ends. The job seam in window_ui_win.cpp reads it from worker threads and does nothing
// window-related while it is null.
HWND MainWindow = nullptr;

namespace {

constexpr UINT_PTR RefreshTimer = 110;
// The timer only repaints the caption while the window is minimized, so five seconds is the
// longest the taskbar percentage trails the job.
constexpr UINT kRefreshPeriodMs = 5000;
constexpr WPARAM kSuspendEvent = 4;  // the system is about to suspend
// The main thread sleeps this long after asking a running job to stop, before it answers the
// suspend message. During the sleep it pumps no messages.
constexpr DWORD kSuspendStopWaitMs = 5000;

constexpr const char* kNotice = "Overwritten data cannot be recovered. Choose with care.";
constexpr const char* kCloseGuardText =
    "Cannot Exit While Process is Running!\r\rStop Morvobing Process before exiting";
constexpr const char* kCloseGuardCaption = "Cannot Exit!";
constexpr const char* kStopping = "Stopping...";
constexpr const char* kInitialDrive = "C:\\";
// The index order gives the priority items: SelectedPriorityItem adds one to the list index, so
// "Low" is 1, "Normal" is 3 and "High" is 5.
constexpr const char* kPriorityItems[] = {"Low", "Below Normal", "Normal", "Above Normal", "High"};

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kTitleColour = RGB(0, 0, 255);
constexpr COLORREF kNoticeColour = RGB(153, 0, 0);

HFONT SmallFont = nullptr;
HFONT TitleFont = nullptr;
HWND SavedFocus = nullptr;

// Converts points to a negative LOGFONT height, which asks for the character height rather than
// the cell height, using the screen's vertical DPI. For example, 10 points at 96 DPI gives
// MulDiv(10, 96, 72) = 13, so the height is -13. The caller owns the font; RunMainWindow deletes
// both fonts after the loop.
HFONT MakeVerdana(int points) {
  HDC screen = GetDC(nullptr);
  int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Verdana");
}

// The work area is the desktop less the taskbar. Its width picks the template's font size through
// MainFontPoints.
int WorkAreaWidth() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work.right - work.left;
}

// Sizes are in dialog units. Controls are added in tab order, and group boxes take id -1 because
// nothing addresses them. The drive selector and the file list are made at run time, so they are
// absent here.
DialogTemplate BuildMainTemplate() {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  constexpr DWORD kGroup = kChild | BS_GROUPBOX;
  constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
  constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON | WS_TABSTOP;
  constexpr DWORD kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
  constexpr DWORD kLabel = kChild | SS_LEFT;
  constexpr DWORD kCentred = kChild | SS_CENTER;
  DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0,
                   460, 335, kAppCaption, MainFontPoints(WorkAreaWidth()), "Verdana");
  // Status strip.
  t.Add({-1, kClassButton, "", "", 0, kGroup, 0, 5, 0, 445, 60});
  // The progress bar has no class atom, so it is named by its class string. Its class must be
  // registered before the template is created, which RunMainWindow does first.
  t.Add({ID_PROGRESS, 0, PROGRESS_CLASSA, "", 0, kChild, 0, 25, 15, 400, 15});
  t.Add({ID_STATUS, kClassStatic, "", "Status", 0, kCentred, 0, 25, 35, 400, 10});
  t.Add({ID_PASSLINE, kClassStatic, "", "Idle", 0, kCentred, 0, 25, 45, 400, 10});
  // Body: the drive half. The drive selector (130) is put after its label at initialisation.
  t.Add({-1, kClassButton, "", "", 0, kGroup, 0, 5, 60, 445, 205});
  t.Add({-1, kClassButton, "", "Hard Disk Free Space Morvobing", 0, kGroup, 0, 15, 70, 180, 90});
  t.Add({-1, kClassStatic, "", "Drive to Morvo:", 0, kLabel, 0, 25, 85, 65, 10});
  t.Add({-1, kClassStatic, "", "Priority:", 0, kLabel, 0, 25, 115, 50, 10});
  t.Add({ID_PRIORITY, kClassComboBox, "", "", 0, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 25, 125,
         105, 65});
  t.Add({ID_DRIVE_BUTTON, kClassButton, "", "Morvo Drive", 0, kPush, 0, 135, 125, 50, 15});
  t.Add({ID_WRITE_LOG, kClassButton, "", "Write Log File", 0, kCheck, 0, 25, 145, 55, 10});
  t.Add({ID_SHUTDOWN, kClassButton, "", "Shutdown PC on Completion", 0, kCheck, 0, 85, 145, 105, 10});
  t.Add({-1, kClassButton, "", "Morvo (Overwrite) Type", 0, kGroup, 0, 15, 165, 180, 90});
  // WS_GROUP on the first radio and on the Edit button bounds the radio group. Arrow keys and
  // auto-radio exclusivity therefore cover exactly these five buttons.
  t.Add({ID_RADIO_NORMAL, kClassButton, "", "Normal (Random Pattern Only)", 0, kRadio | WS_GROUP, 0, 25, 180, 155, 10});
  t.Add({ID_RADIO_HEAVY, kClassButton, "", "Heavy (3-Stage Pattern, 0s+1s+Rnd)", 0, kRadio, 0, 25, 194, 155, 10});
  t.Add({ID_RADIO_SUPER, kClassButton, "", "Super (5-Stage, 0s+1s+Chk1+Chk0+Rnd)", 0, kRadio, 0, 25, 208, 155, 10});
  t.Add({ID_RADIO_ULTRA, kClassButton, "", "Ultra (9-Stage, DoD recomended spec w/Vfy)", 0, kRadio, 0, 25, 222, 155,
         10});
  t.Add({ID_RADIO_CUSTOM, kClassButton, "", "Custom (user definable pattern)", 0, kRadio, 0, 25, 236, 115, 10});
  t.Add({ID_EDIT, kClassButton, "", "Edit", 0, kPush | WS_GROUP, 0, 142, 234, 40, 14});
  // Body: the file half. The file list (200) is put after 190 at initialisation.
  t.Add({ID_RENAME, kClassButton, "", "Rename Files", 0, kCheck, 0, 215, 70, 65, 10});
  t.Add({ID_HALT, kClassButton, "", "Halt on Verify Error", 0, kCheck, 0, 286, 70, 75, 10});
  t.Add({ID_OVERWRITE_ONLY, kClassButton, "", "Overwrite Only", 0, kCheck, 0, 370, 70, 65, 10});
  t.Add({ID_ADD_FILES, kClassButton, "", "Add Files", 0, kPush, 0, 210, 240, 50, 15});
  t.Add({ID_ADD_FOLDER, kClassButton, "", "Add Folder", 0, kPush, 0, 270, 240, 50, 15});
  t.Add({ID_CLEAR_LIST, kClassButton, "", "Clear List", 0, kPush, 0, 330, 240, 50, 15});
  t.Add({ID_FILES_BUTTON, kClassButton, "", "Morvo Files", 0, kPush, 0, 390, 240, 50, 15});
  // Title strip.
  t.Add({-1, kClassButton, "", "", 0, kGroup, 0, 5, 265, 445, 45});
  // The icon static names IDI_APP in the template, so the static loads the program icon itself.
  t.Add({ID_TITLE_ICON, kClassStatic, "", "", IDI_APP, kChild | SS_ICON, 0, 18, 277, 30, 25});
  t.Add({ID_TITLE, kClassStatic, "", kAppCaption, 0, kCentred, 0, 97, 275, 260, 20});
  t.Add({ID_NOTICE, kClassStatic, "", kNotice, 0, kCentred, 0, 98, 295, 260, 10});
  return t;
}

// Both start buttons begin green with black text, the same look ShowJobState restores when a job
// ends.
void MakeThemedGreen(HWND window, int id) {
  ButtonProperty(window, id, TBP_TINTCOLOR, kGreen);
  ButtonProperty(window, id, TBP_TEXTCOLOR, RGB(0, 0, 0));
}

// Puts a control created at initialisation into its place in the tab order.
void PlaceAfter(HWND control, HWND previous) {
  if (control && previous)
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// MainWindow is set first so that any seam call made during initialisation already finds the
// window. The start-up notice is posted rather than run here, so the leftover check and the
// estimate thread start only after the window is shown and the loop is pumping.
void InitWindow(HWND window) {
  MainWindow = window;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  for (int big : {ICON_BIG, ICON_SMALL}) {
    int cx = GetSystemMetrics(big == ICON_BIG ? SM_CXICON : SM_CXSMICON);
    int cy = GetSystemMetrics(big == ICON_BIG ? SM_CYICON : SM_CYSMICON);
    // LR_SHARED icons are owned by the system and need no DestroyIcon.
    HANDLE icon = LoadImageA(instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, cx, cy, LR_SHARED);
    SendMessageA(window, WM_SETICON, big, reinterpret_cast<LPARAM>(icon));
  }
  // The template adds the "Drive to Morvo:" label, then the "Priority:" label, then the combo.
  // Stepping back twice from the combo therefore reaches the drive label, and the selector is
  // placed right after it.
  HWND priorityLabel = GetWindow(GetDlgItem(window, ID_PRIORITY), GW_HWNDPREV);
  HWND driveLabel = GetWindow(priorityLabel, GW_HWNDPREV);
  CreateDriveSelector(window, ID_DRIVE, 25, 95, 160, 230, true, kInitialDrive);
  PlaceAfter(GetDlgItem(window, ID_DRIVE), driveLabel);

  HWND priority = GetDlgItem(window, ID_PRIORITY);
  for (const char* item : kPriorityItems) SendMessageA(priority, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(priority, WM_SETFONT, reinterpret_cast<WPARAM>(SmallFont), FALSE);
  MakeThemedGreen(window, ID_DRIVE_BUTTON);

  CreateFileListView(window, ID_FILE_LIST);
  PlaceAfter(FileListView, GetDlgItem(window, ID_OVERWRITE_ONLY));
  MakeThemedGreen(window, ID_FILES_BUTTON);

  SendDlgItemMessageA(window, ID_PROGRESS, PBM_SETRANGE32, 0, 100);
  SendDlgItemMessageA(window, ID_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont), FALSE);
  SendDlgItemMessageA(window, ID_NOTICE, WM_SETFONT, reinterpret_cast<WPARAM>(SmallFont), FALSE);

  SetTimer(window, RefreshTimer, kRefreshPeriodMs, nullptr);
  PostMessageA(window, MSG_MAINNOTIFY, NOTIFY_STARTUP, 0);
}

// Keeps the drive letter and colon, for example "C:" from "C:\".
std::string SelectedDrive(HWND window) { return DriveSelection(window, ID_DRIVE, "").substr(0, 2); }

// Radios 161 to 165 map to wipe types 1 to 5, so Heavy (162) gives 2.
int SelectedWipeType(HWND window) {
  for (int id = ID_RADIO_NORMAL; id <= ID_RADIO_CUSTOM; ++id)
    if (IsDlgButtonChecked(window, id) == BST_CHECKED) return id - 160;
  return 6;  // none: the settings object turns this into 1
}

// CB_GETCURSEL is zero-based and returns CB_ERR when nothing is selected. The result is therefore
// 1 to 5, or 0 for no selection; for example, "Normal" at index 2 gives 3.
int SelectedPriorityItem(HWND window) {
  LRESULT sel = SendDlgItemMessageA(window, ID_PRIORITY, CB_GETCURSEL, 0, 0);
  return sel == CB_ERR ? 0 : static_cast<int>(sel) + 1;
}

bool Ticked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

// What a job takes from the window at its start, read on the main thread.
JobRequest BuildJobRequest(HWND window, int kind) {
  JobRequest r;
  r.kind = kind;
  r.priorityItem = SelectedPriorityItem(window);
  if (r.priorityItem == 0) r.priorityItem = 3;
  // The wipe type stays 5 (custom) unless one of the four preset radios is ticked. A ticked custom
  // radio and no ticked radio both take the custom pattern and text from the settings.
  int wipeType = 5;
  for (int id = ID_RADIO_NORMAL; id <= ID_RADIO_ULTRA; ++id)
    if (Ticked(window, id)) wipeType = id - 160;
  std::string patterns = wipeType == 5 ? Settings()->GetCustomPat() : PresetFor(wipeType);
  std::string text = wipeType == 5 ? Settings()->GetCustomTxt() : "";
  if (kind == 1) {
    DriveJobOptions drive{SelectedDrive(window), wipeType, patterns, text, Ticked(window, ID_WRITE_LOG)};
    // The options are captured by value, so the job keeps what the window showed at its start even
    // if the controls change later.
    r.body = [drive](JobUi& ui) { RunFreeSpaceWipe(ui, drive); };
  } else {
    FileJobOptions file{wipeType, patterns, text, Ticked(window, ID_RENAME), Ticked(window, ID_HALT),
                        Ticked(window, ID_OVERWRITE_ONLY)};
    // Records whether the list had rows when the job was requested.
    r.filesListed = !FileListEmpty();
    r.body = [file](JobUi& ui) { FileShred(ui, file); };
  }
  return r;
}

// Compares with the current caption and sets it only on a change. The five-second timer then does
// not redraw an unchanged title.
void RefreshMinimizedCaption(HWND window) {
  char caption[256] = "";
  GetWindowTextA(window, caption, sizeof caption);
  std::string next = MinimizedCaption(CurrentPercent.load(), caption);
  if (next != caption) SetWindowTextA(window, next.c_str());
}

// The button acts on what it shows. "Stop Morvo" on a job that is already ending does nothing:
// the idle display is on its way, and a start then would race the old job's last steps.
void StartOrStop(HWND window, int buttonId, int kind, int code) {
  if (code == BN_DOUBLECLICKED) return;  // the second half of a double click: one click only
  // ShownJobState turns non-zero before the buttons show "Stop Morvo", and back to 0 only after
  // the idle display is complete. This test therefore matches what the user clicked.
  if (ShownJobState() == 0) {
    StartJob(BuildJobRequest(window, kind), MainWindowUi());
    return;
  }
  if (JobState.load() == 0) return;
  SetDlgItemTextA(window, buttonId, kStopping);
  // Disabling the button makes a second click during the stop never reach RequestStop again.
  EnableWindow(GetDlgItem(window, buttonId), FALSE);
  RequestStop();
}

// The window state is stored first so the editor works from, and the reapply restores, the user's
// unsaved choices. If the editor turned custom patterns off while the custom radio was ticked,
// Normal is selected instead.
void EditSequence(HWND window) {
  StoreWindowSettings(window);
  RunPatternEditor(window);
  ApplySettingsToWindow(window);
  if (Settings()->GetCustomEnabled() == 0 && Ticked(window, ID_RADIO_CUSTOM))
    CheckRadioButton(window, ID_RADIO_NORMAL, ID_RADIO_CUSTOM, ID_RADIO_NORMAL);
}

void OnCommand(HWND window, int id, int code) {
  switch (id) {
    case ID_DRIVE:
      // CBN_SELENDOK fires only on a confirmed selection, so the leftover check runs once for each
      // drive the user picks.
      if (code == CBN_SELENDOK) LeftoverCheck(MainWindowUi(), SelectedDrive(window));
      break;
    case ID_PRIORITY:
      if (code == CBN_SELENDOK) {
        int item = SelectedPriorityItem(window);
        int granted = item;
        // ApplyPriority may grant a different level than asked, and the combo then shows what was
        // granted. For example, asking for High (5) and being granted 4 sets index 3, "Above
        // Normal".
        ApplyPriority(item, &granted);
        if (granted != item && granted >= 1 && granted <= 5)
          SendDlgItemMessageA(window, ID_PRIORITY, CB_SETCURSEL, granted - 1, 0);
      }
      break;
    case ID_DRIVE_BUTTON: StartOrStop(window, ID_DRIVE_BUTTON, 1, code); break;
    case ID_FILES_BUTTON: StartOrStop(window, ID_FILES_BUTTON, 2, code); break;
    case ID_EDIT: EditSequence(window); break;
    case ID_ADD_FILES: AddFiles(window); break;
    // Adding a folder starts from the drive shown in the selector.
    case ID_ADD_FOLDER: AddFolder(window, DriveSelection(window, ID_DRIVE, "")); break;
    case ID_CLEAR_LIST: ClearFileList(); break;
    default: break;  // Enter (1) and Escape (2) among them: the window closes only by its close command
  }
}

void OnListNotify(HWND window, NMHDR* hdr) {
  switch (hdr->code) {
    // Cell text is requested on demand and written straight into the list's buffer, and only when
    // the buffer is present and has room.
    case LVN_GETDISPINFOW: {  // the list is set to ask in the wide form (names of any script)
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
        FileListCellText(info->item.iItem, info->item.iSubItem, info->item.pszText, info->item.cchTextMax);
      break;
    }
    case LVN_COLUMNCLICK: {
      auto* click = reinterpret_cast<NMLISTVIEW*>(hdr);
      // While a job runs, sorting is refused with a beep. Otherwise the clicked column index plus
      // one is the sort key, so the first column is 1.
      if (JobState.load() != 0)
        MessageBeep(MB_OK);
      else if (click->iSubItem != -1)
        SortFileList(click->iSubItem + 1);
      break;
    }
    case NM_DBLCLK:
      // A double click removes the row under the cursor.
      RemoveFileEntry(window, reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
      break;
  }
  (void)window;
}

// Returns true when the command was taken and the default handling must not follow.
bool OnSysCommand(HWND window, WPARAM wp) {
  // The system uses the low four bits of the command value, so they are masked off before
  // matching.
  switch (wp & 0xFFF0) {
    case SC_CLOSE:
      if (JobState.load() != 0) {
        MessageBoxA(window, kCloseGuardText, kCloseGuardCaption, MB_ICONEXCLAMATION | MB_OK);
        // Returning true suppresses the default close, so the window stays open while a job runs.
        return true;
      }
      // Settings are saved before the window goes, while the controls can still be read.
      StoreWindowSettings(window);
      DestroyWindow(window);
      return true;
    case SC_MINIMIZE:
      MainWindowMinimized = 1;
      RefreshMinimizedCaption(window);
      // Minimize and restore return false so the default handling still minimizes or restores the
      // window after the caption is updated.
      return false;
    case SC_RESTORE:
      MainWindowMinimized = 0;
      SetWindowTextA(window, kAppCaption);
      return false;
  }
  return false;
}

// A dialog procedure returns FALSE for anything the default dialog handling should take over. The
// catch keeps exceptions from crossing back into system code.
INT_PTR CALLBACK MainProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    switch (msg) {
      case WM_INITDIALOG:
        InitWindow(window);
        return TRUE;
      case WM_NCACTIVATE:
        // Focus is remembered when the window deactivates and put back when it reactivates.
        // Without this, focus would return to the dialog's default control instead of where the
        // user left it.
        if (wp == 0) {
          SavedFocus = GetFocus();
        } else if (SavedFocus) {
          SetFocus(SavedFocus);
          SavedFocus = nullptr;
        }
        return FALSE;
      case MSG_MAINNOTIFY:
        if (wp == NOTIFY_WORKER_DONE) {
          // Workers post this notice, so the end of a job is handled on the main thread.
          OnWorkerDone();
        } else if (wp == NOTIFY_STARTUP) {
          LeftoverCheck(MainWindowUi(), SelectedDrive(window));
          StartEstimateThread([window](HANDLE quit) { RunEstimateThread(window, quit); });
        }
        return FALSE;
      case WM_DESTROY:
        KillTimer(window, RefreshTimer);
        // WM_QUIT makes GetMessageA return 0, which ends the loop in RunMainWindow.
        PostQuitMessage(0);
        return FALSE;
      case WM_TIMER:
        if (wp == RefreshTimer && MainWindowMinimized.load() == 1) RefreshMinimizedCaption(window);
        return FALSE;
      case WM_COMMAND:
        OnCommand(window, LOWORD(wp), HIWORD(wp));
        return FALSE;
      case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr->idFrom == static_cast<UINT_PTR>(ID_FILE_LIST)) OnListNotify(window, hdr);
        return FALSE;
      }
      case WM_SYSCOMMAND:
        if (OnSysCommand(window, wp)) {
          // A dialog procedure's return value only says whether the message was handled. The
          // message's own result goes through DWLP_MSGRESULT.
          SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
          return TRUE;
        }
        return FALSE;
      case WM_POWERBROADCAST:
        if (wp == kSuspendEvent) {
          if (JobState.load() != 0) {
            RequestStop();
            Sleep(kSuspendStopWaitMs);
          }
          // TRUE is the answer given to the power message once any running job has been asked to
          // stop and given its time.
          SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
          return TRUE;
        }
        return FALSE;
      case WM_CTLCOLORSTATIC: {
        int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
        if (id != ID_TITLE && id != ID_NOTICE) return FALSE;
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, id == ID_TITLE ? kTitleColour : kNoticeColour);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The system colour brush is shared and must not be deleted. Statics other than the title
        // and the notice fall through to the default colours.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
    }
    return FALSE;
  } catch (...) {
    return FALSE;
  }
}

// Only a stored 1 ticks the box; every other value clears it.
void CheckBox(HWND window, int id, int value) { CheckDlgButton(window, id, value == 1 ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace

void ApplySettingsToWindow(HWND window) {
  MorvoINI* s = Settings();
  // The custom radio is enabled only while custom patterns are enabled in the settings.
  EnableWindow(GetDlgItem(window, ID_RADIO_CUSTOM), s->GetCustomEnabled() == 1);
  // A stored wipe type of 1 to 5 selects radio 161 to 165; for example, 4 selects Ultra.
  CheckRadioButton(window, ID_RADIO_NORMAL, ID_RADIO_CUSTOM, 160 + s->GetWipeType());
  // The stored priority is one-based: 3 selects index 2, "Normal".
  SendDlgItemMessageA(window, ID_PRIORITY, CB_SETCURSEL, s->GetPriority() - 1, 0);
  DriveSelection(window, ID_DRIVE, s->GetDiskDrive());
  CheckBox(window, ID_RENAME, s->GetRename());
  CheckBox(window, ID_HALT, s->GetHaltOnErr());
  CheckBox(window, ID_OVERWRITE_ONLY, s->GetOverwrite());
  CheckBox(window, ID_WRITE_LOG, s->GetWriteToLog());
}

void StoreWindowSettings(HWND window) {
  MorvoINI* s = Settings();
  s->SetWipeType(SelectedWipeType(window));
  s->SetPriority(SelectedPriorityItem(window));
  // Stores the drive in root form, for example "C:" plus a backslash gives "C:\".
  s->SetDiskDrive(DriveSelection(window, ID_DRIVE, "").substr(0, 2) + "\\");
  s->SetRename(Ticked(window, ID_RENAME) ? 1 : 0);
  s->SetHaltOnErr(Ticked(window, ID_HALT) ? 1 : 0);
  s->SetOverwrite(Ticked(window, ID_OVERWRITE_ONLY) ? 1 : 0);
  s->SetWriteToLog(Ticked(window, ID_WRITE_LOG) ? 1 : 0);
  // Writes the settings file each time, so both closing and opening the editor save the window's
  // choices.
  s->Save();
}

void RunMainWindow() {
  // The progress and list view classes must be registered before the template that names them is
  // created.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  // The fonts are made before the dialog because InitWindow applies them during WM_INITDIALOG.
  SmallFont = MakeVerdana(10);
  TitleFont = MakeVerdana(18);
  DialogTemplate t = BuildMainTemplate();
  // The window is modeless and has no owner. The loop below makes it behave modally.
  HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(t.Data()),
                                           nullptr, MainProc, 0);
  if (window) {
    ApplySettingsToWindow(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // Blocks on the queue, so an idle program uses no processor time.
    MSG msg;
    // The loop takes messages for every window of the main thread. IsDialogMessageA gives the
    // window its tab and arrow-key handling, and the loop ends once the window is destroyed or
    // WM_QUIT arrives.
    while (IsWindow(window) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (!IsDialogMessageA(window, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  // MainWindow is cleared before the fonts are deleted, because the controls that used them no
  // longer exist.
  MainWindow = nullptr;
  DeleteObject(SmallFont);
  DeleteObject(TitleFont);
  SmallFont = TitleFont = nullptr;
}

}  // namespace zz
