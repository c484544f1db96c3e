// The jobs' seam carried out by the main window's controls. Workers call it from their own
// thread: control messages are synchronous and the main thread keeps pumping.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <string>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "controls/drive_selector.h"
#include "controls/themed_button.h"
#include "engine/free_space_wipe.h"
#include "jobs/job_control.h"
#include "settings/morvo_ini.h"
#include "shredder/file_list.h"
#include "win/dialog_template.h"
#include "win/wide_text_win.h"

namespace zz {
namespace {

// The cache-wait dialog is a separate small window with one static control. Its control id 100 is
// local to that dialog and equals ID_PROGRESS only by value.
constexpr const char* kCacheWaitCaption = "System Busy";
constexpr const char* kCacheWaitText = "Waiting for cache.....";
constexpr int ID_CACHE_TEXT = 100;
constexpr COLORREF kCacheWaitInk = 0xFF0000;  // blue

// COLORREF holds red in its low byte and blue in its third byte. So kRed is 0x0000FF and
// kCacheWaitInk, 0xFF0000, is blue.
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

constexpr const char* kDriveIdle = "Morvo Drive";
constexpr const char* kFilesIdle = "Morvo Files";
constexpr const char* kStop = "Stop Morvo";
constexpr const char* kIdleStatus = "Process";
constexpr const char* kIdlePass = "Idle";

// Written by whichever thread calls ShowJobState and read by the main thread in StartOrStop. It is
// atomic for that reason.
std::atomic<int> Shown{0};  // what ShownJobState reports

INT_PTR CALLBACK CacheWaitProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    if (msg == WM_INITDIALOG) {
      SendDlgItemMessageA(dialog, ID_CACHE_TEXT, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)),
                          FALSE);
      return TRUE;
    }
    if (msg == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == ID_CACHE_TEXT) {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, kCacheWaitInk);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return FALSE;
  } catch (...) {
    return FALSE;
  }
}

// Every member addresses the main window's controls by id through MainWindow, so each call acts on
// whatever window is current.
class WindowUi final : public JobUi {
 public:
  void SetProgress(int percent) override { SendDlgItemMessageA(MainWindow, ID_PROGRESS, PBM_SETPOS, percent, 0); }
  void SetStatusLine(const std::string& text) override { SetDlgItemTextA(MainWindow, ID_STATUS, text.c_str()); }
  void SetPassLine(const std::string& text) override { SetDlgItemTextA(MainWindow, ID_PASSLINE, text.c_str()); }

  // Returns the MessageBoxW button id, such as IDYES, for the job to act on. The box is owned by
  // the main window.
  int Ask(const std::string& text, const std::string& caption, unsigned flags) override {
    // Wide: a job's message may name a file, which must read as it is.
    return MessageBoxW(MainWindow, Wide(text).c_str(), Wide(caption).c_str(), flags);
  }

  // Made and pumped on the calling (job) thread, which also closes it.
  void ShowCacheWait() override {
    // Closing first means a repeated call replaces the dialog rather than leaving an earlier one
    // open.
    CloseCacheWait();
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT, 0, 180, 45, kCacheWaitCaption, 8,
                     "MS Shell Dlg");
    t.Add({ID_CACHE_TEXT, kClassStatic, "", kCacheWaitText, 0, WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 5, 17, 170, 10});
    cacheWait_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(t.Data()),
                                            MainWindow, CacheWaitProc, 0);
    if (!cacheWait_) return;
    ShowWindow(cacheWait_, SW_SHOWNORMAL);
    MSG msg;
    // Only this dialog's queued messages are drained, so its first paint happens before the job
    // thread goes back to work.
    while (PeekMessageA(&msg, cacheWait_, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    UpdateWindow(cacheWait_);
  }

  // A modeless dialog is destroyed, not ended: ending it would only hide it for good.
  void CloseCacheWait() override {
    if (cacheWait_) DestroyWindow(cacheWait_);
    cacheWait_ = nullptr;
  }

  void PostWorkerDone() override { PostMessageA(MainWindow, MSG_MAINNOTIFY, NOTIFY_WORKER_DONE, 0); }

  // State 0 is idle, 1 a drive job and 2 a file job, the same numbers BuildJobRequest uses for
  // kind. A non-zero state is published before the buttons change, and 0 only after the idle
  // display is complete, so a click is never read as a start while stop buttons still show.
  void ShowJobState(int state) override {
    if (state != 0) Shown = state;  // before the buttons turn: a click from now on is a stop
    HWND w = MainWindow;
    if (!w) {
      // With no window there is nothing to draw, and only the state is recorded.
      Shown = state;
      return;
    }
    bool idle = state == 0;
    if (idle) {
      SetProgress(0);
      SetStatusLine(kIdleStatus);
      SetPassLine(kIdlePass);
    }
    HWND drive = GetDlgItem(w, ID_DRIVE);
    EnableWindow(drive, idle);
    // The selector has a child with the same id, which is disabled along with it.
    if (HWND list = GetDlgItem(drive, ID_DRIVE)) EnableWindow(list, idle);

    if (idle) {
      Button(ID_DRIVE_BUTTON, kDriveIdle, kGreen, kBlack);
      // An idle drive button is enabled only when DriveCheck accepts the selected drive's letter
      // and colon.
      Enable(ID_DRIVE_BUTTON, DriveCheck(DriveSelection(w, ID_DRIVE, "").substr(0, 2)));
    } else if (state == 1) {
      Button(ID_DRIVE_BUTTON, kStop, kRed, kWhite);
    } else {
      Enable(ID_DRIVE_BUTTON, false);
    }

    for (int id = ID_RADIO_NORMAL; id <= ID_RADIO_ULTRA; ++id) Enable(id, idle);
    if (!idle)
      Enable(ID_RADIO_CUSTOM, false);
    else if (Settings()->GetCustomEnabled() == 1)
      Enable(ID_RADIO_CUSTOM, true);

    for (int id : {ID_EDIT, ID_RENAME, ID_HALT, ID_OVERWRITE_ONLY, ID_ADD_FILES, ID_ADD_FOLDER, ID_CLEAR_LIST, ID_WRITE_LOG})
      Enable(id, idle);
    // During a file job the list keeps its current enabled state; only idle and drive jobs set it.
    if (state != 2) Enable(ID_FILE_LIST, idle);

    if (idle) {
      Button(ID_FILES_BUTTON, kFilesIdle, kGreen, kBlack);
      Enable(ID_FILES_BUTTON, true);
    } else if (state == 1) {
      Enable(ID_FILES_BUTTON, false);
    } else {
      Button(ID_FILES_BUTTON, kStop, kRed, kWhite);
    }

    // A file job clears and disables the shutdown box, so shutdown applies only to drive jobs.
    if (state == 2) CheckDlgButton(w, ID_SHUTDOWN, BST_UNCHECKED);
    Enable(ID_SHUTDOWN, state != 2);
    Shown = state;  // idle only once the whole idle display stands
  }

  void SetDriveButtonEnabled(bool enabled) override { Enable(ID_DRIVE_BUTTON, enabled); }

  void OpenFolder(const std::string& folder) override {
    ShellExecuteA(nullptr, "OPEN", folder.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
  }

  void RequestShutdown() override { zz::RequestShutdown(); }

  bool ShutdownTicked() override { return MainWindow && IsDlgButtonChecked(MainWindow, ID_SHUTDOWN) == BST_CHECKED; }

  void FileListChanged(bool rowsChanged) override { RefreshFileListView(rowsChanged); }

 private:
  void Enable(int id, bool enabled) { EnableWindow(GetDlgItem(MainWindow, id), enabled); }

  // The control is invalidated without erasing so the new tint and ink are drawn at once.
  void Button(int id, const char* caption, COLORREF tint, COLORREF ink) {
    SetDlgItemTextA(MainWindow, id, caption);
    ButtonProperty(MainWindow, id, TBP_TINTCOLOR, tint);
    ButtonProperty(MainWindow, id, TBP_TEXTCOLOR, ink);
    InvalidateRect(GetDlgItem(MainWindow, id), nullptr, FALSE);
  }

  HWND cacheWait_ = nullptr;  // only the job thread shows and closes it
};

}  // namespace

// One instance, created on first use, serves every job and the main window. C++ makes this first
// initialisation thread-safe.
JobUi& MainWindowUi() {
  static WindowUi ui;
  return ui;
}

int ShownJobState() { return Shown; }

}  // namespace zz
