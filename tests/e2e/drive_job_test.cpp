// The free-space wipe as a user runs it from the window: the drive chosen in the list, started
// and stopped from the drive button, the running and idle displays, the close guard, the
// minimised caption, a leftover work folder found at start-up and a full drive.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "driver/app_driver.h"
#include "engine/patterns.h"
#include "settings/ini_rules.h"

namespace zz::e2e {
namespace {

enum class Tint { kNone, kGreen, kRed };

// The colour that dominates the face of a button on the screen.
Tint ButtonTint(HWND button) {
  RECT r{};
  GetWindowRect(button, &r);
  HDC screen = GetDC(nullptr);
  int green = 0, red = 0;
  for (int y = r.top + 2; y < r.bottom - 2; y += 2)
    for (int x = r.left + 2; x < r.right - 2; x += 2) {
      COLORREF c = GetPixel(screen, x, y);
      int cr = GetRValue(c), cg = GetGValue(c), cb = GetBValue(c);
      if (cg > cr + 60 && cg > cb + 60) ++green;
      if (cr > cg + 60 && cr > cb + 60) ++red;
    }
  ReleaseDC(nullptr, screen);
  if (green > 20 && green > 4 * red) return Tint::kGreen;
  if (red > 20 && red > 4 * green) return Tint::kRed;
  return Tint::kNone;
}

// Pixels of exactly this colour inside a window on the screen.
int InkPixels(HWND window, COLORREF ink) {
  RECT r{};
  GetWindowRect(window, &r);
  HDC screen = GetDC(nullptr);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += GetPixel(screen, x, y) == ink;
  ReleaseDC(nullptr, screen);
  return n;
}

std::string Ini(const char* drive, int customEnabled, int priority = 3) {
  SettingsValues v;
  v.diskDrive = drive;
  v.priority = priority;
  v.wipeType = 2;
  if (customEnabled) {
    v.customEnabled = 1;
    v.customPat = kDefaultCustomPattern;
  }
  return ComposeSettingsFile(v);
}

void ClearDrive(const std::string& drive) {
  WIN32_FIND_DATAA f;
  HANDLE find = FindFirstFileA((drive + "\\ZEZIZODO\\*").c_str(), &f);
  if (find != INVALID_HANDLE_VALUE) {
    do DeleteFileA((drive + "\\ZEZIZODO\\" + f.cFileName).c_str());
    while (FindNextFileA(find, &f));
    FindClose(find);
  }
  RemoveDirectoryA((drive + "\\ZEZIZODO").c_str());
  DeleteFileA((drive + "\\filler.bin").c_str());
  DeleteFileA((drive + "\\Veru Ziva Diridede Log.txt").c_str());
}

class DriveJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDrive("T:");
    ClearDrive("U:");
  }
  void TearDown() override {
    if (app_ && app_->Running() && app_->Text(ID_DRIVE_BUTTON) == "Stop Morvo") {
      app_->Click(ID_DRIVE_BUTTON);
      WaitUntil([&] { return app_->Text(ID_DRIVE_BUTTON) == "Morvo Drive"; }, 40000);
    }
    app_.reset();
    ClearDrive("T:");
    ClearDrive("U:");
  }
  std::unique_ptr<App> app_;
};

// Every control of the job-state display, in the drive job's state and back in the idle one.
void ExpectRunningDisplay(const App& app) {
  EXPECT_FALSE(app.Enabled(ID_DRIVE));
  EXPECT_EQ(app.Text(ID_DRIVE_BUTTON), "Stop Morvo");
  EXPECT_TRUE(app.Enabled(ID_DRIVE_BUTTON));
  for (int id : {ID_RADIO_NORMAL, ID_RADIO_HEAVY, ID_RADIO_SUPER, ID_RADIO_ULTRA, ID_RADIO_CUSTOM, ID_EDIT, ID_RENAME,
                 ID_HALT, ID_OVERWRITE_ONLY, ID_ADD_FILES, ID_ADD_FOLDER, ID_CLEAR_LIST, ID_FILE_LIST,
                 ID_FILES_BUTTON, ID_WRITE_LOG})
    EXPECT_FALSE(app.Enabled(id)) << id;
  EXPECT_EQ(app.Text(ID_FILES_BUTTON), "Morvo Files");
  EXPECT_TRUE(app.Enabled(ID_SHUTDOWN));
  EXPECT_TRUE(app.Checked(ID_SHUTDOWN)) << "the drive job leaves the shutdown box as the user set it";
}

void ExpectIdleDisplay(const App& app, bool customEnabled) {
  EXPECT_EQ(SendMessageA(app.Item(ID_PROGRESS), PBM_GETPOS, 0, 0), 0);
  EXPECT_EQ(app.Text(ID_STATUS), "Process");
  EXPECT_EQ(app.Text(ID_PASSLINE), "Idle");
  EXPECT_TRUE(app.Enabled(ID_DRIVE));
  EXPECT_EQ(app.Text(ID_DRIVE_BUTTON), "Morvo Drive");
  EXPECT_TRUE(app.Enabled(ID_DRIVE_BUTTON));
  for (int id : {ID_RADIO_NORMAL, ID_RADIO_HEAVY, ID_RADIO_SUPER, ID_RADIO_ULTRA, ID_EDIT, ID_RENAME, ID_HALT,
                 ID_OVERWRITE_ONLY, ID_ADD_FILES, ID_ADD_FOLDER, ID_CLEAR_LIST, ID_FILE_LIST, ID_FILES_BUTTON,
                 ID_WRITE_LOG, ID_SHUTDOWN})
    EXPECT_TRUE(app.Enabled(id)) << id;
  EXPECT_EQ(app.Enabled(ID_RADIO_CUSTOM), customEnabled);
  EXPECT_EQ(app.Text(ID_FILES_BUTTON), "Morvo Files");
}

TEST_F(DriveJobTest, WipeOfADriveChosenInTheListRunsAndStopsFromTheDriveButton) {
  app_ = std::make_unique<App>(Ini("C:\\", 1));
  ASSERT_TRUE(app_->Start());
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  EXPECT_EQ(ButtonTint(app_->Item(ID_DRIVE_BUTTON)), Tint::kGreen);

  ASSERT_TRUE(app_->ChooseDriveWithMouse('T'));
  std::vector<std::string> drives = app_->ListItems(app_->DriveList());
  int sel = app_->ListSelection(app_->DriveList());
  ASSERT_GE(sel, 0);
  EXPECT_EQ(drives[static_cast<size_t>(sel)].substr(0, 2), "T:");

  app_->Click(ID_SHUTDOWN);  // ticked: the drive job must leave it alone (and it ends stopped)
  app_->Click(ID_RADIO_HEAVY);
  app_->Click(ID_DRIVE_BUTTON);

  // The job's lines move: its pass line names the pass and the pattern, its status the percentage.
  const std::string pass1 = "Pass # 1 of 3  Pattern = " + PatternName(PassCode(PresetFor(2), 1));
  std::set<std::string> statuses;
  bool sawPass = false;
  ASSERT_TRUE(WaitUntil([&] {
    statuses.insert(app_->Text(ID_STATUS));
    sawPass |= app_->Text(ID_PASSLINE) == pass1;
    return sawPass && FileExists("T:\\ZEZIZODO");
  }));
  bool sawPercent = false;
  for (const std::string& s : statuses) sawPercent |= s.find("% Complete") != std::string::npos;
  EXPECT_TRUE(sawPercent);
  EXPECT_TRUE(FileExists("T:\\ZEZIZODO\\Morvo_00001.tmp"));

  ExpectRunningDisplay(*app_);
  EXPECT_EQ(ButtonTint(app_->Item(ID_DRIVE_BUTTON)), Tint::kRed);

  // The cache-wait window of the pass's end.
  HWND busy = app_->WaitForDialog("System Busy", 30000);
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(StoredText(GetDlgItem(busy, 100)), "Waiting for cache.....");  // its thread sleeps
  EXPECT_EQ(app_->Text(ID_STATUS), "100% Complete");
  // Painted once before its thread sleeps: blue text.
  EXPECT_TRUE(WaitUntil([&] { return InkPixels(GetDlgItem(busy, 100), RGB(0, 0, 255)) > 20; }, 5000));

  // Closing is refused while the job runs.
  PostMessageA(app_->Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  HWND box = app_->WaitForDialog("Cannot Exit!");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(App::MessageText(box), "Cannot Exit While Process is Running!\r\rStop Morvobing Process before exiting");
  App::Answer(box, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(app_->Running());
  EXPECT_TRUE(IsWindowVisible(app_->Window()));

  // Stop: the button says so and waits disabled until the worker has ended.
  app_->Click(ID_DRIVE_BUTTON);
  EXPECT_EQ(app_->Text(ID_DRIVE_BUTTON), "Stopping...");
  EXPECT_FALSE(app_->Enabled(ID_DRIVE_BUTTON));
  // The files button is the last control the idle display turns back on.
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_FILES_BUTTON); }, 40000));
  ExpectIdleDisplay(*app_, true);
  EXPECT_TRUE(WaitUntil([&] { return ButtonTint(app_->Item(ID_DRIVE_BUTTON)) == Tint::kGreen; }, 5000));
  EXPECT_FALSE(FileExists("T:\\ZEZIZODO"));

  // The chosen drive is the one stored.
  ASSERT_TRUE(app_->Close());
  EXPECT_NE(app_->IniBytes().find("DiskDrive=T:\\\r\n"), std::string::npos);
}

TEST_F(DriveJobTest, MinimisedDuringAJobTheCaptionShowsTheProgress) {
  app_ = std::make_unique<App>(Ini("T:\\", 0));
  ASSERT_TRUE(app_->Start());
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  PostMessageA(app_->Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(app_->Window()) != FALSE; }));
  EXPECT_EQ(app_->Caption(), "Zevo Ziririro v3.3");  // idle: nothing to show
  app_->Click(ID_DRIVE_BUTTON);
  // Minimised before the job, so only the 5-second refresh timer can bring the progress into
  // the caption: "Building Data" while the job prepares, then the percentage.
  std::string caption;
  ASSERT_TRUE(WaitUntil([&] {
    caption = app_->Caption();
    return caption.rfind("Vavovoru : ", 0) == 0;
  }));
  bool building = caption == "Vavovoru : Building Data";
  bool percent = caption.size() > 22 && caption.substr(caption.size() - 11) == "% complete.";
  EXPECT_TRUE(building || percent) << caption;

  PostMessageA(app_->Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(WaitUntil([&] { return app_->Caption() == "Zevo Ziririro v3.3"; }));
  EXPECT_FALSE(IsIconic(app_->Window()));
}

TEST_F(DriveJobTest, ALeftoverWorkFolderIsOfferedForCleaningAtStartUp) {
  CreateDirectoryA("T:\\ZEZIZODO", nullptr);
  WriteFileBytes("T:\\ZEZIZODO\\Morvo_00001.tmp", std::string(4096, '\0'));
  app_ = std::make_unique<App>(Ini("T:\\", 0));
  ASSERT_TRUE(app_->Start());
  HWND box = app_->WaitForDialog("Info Needed for Drive T:");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(App::MessageText(box), "FreeSpace overwritten on previous session, Restore it?");
  App::Answer(box, IDYES);
  EXPECT_TRUE(WaitUntil([&] { return !FileExists("T:\\ZEZIZODO"); }));
  EXPECT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
}

TEST_F(DriveJobTest, OnlyEnterOrAClickInsideTheOpenedListConfirmsADrive) {
  for (const char* drive : {"T:", "U:"}) {
    CreateDirectoryA((std::string(drive) + "\\ZEZIZODO").c_str(), nullptr);
    WriteFileBytes(std::string(drive) + "\\ZEZIZODO\\Morvo_00001.tmp", "x");
  }
  app_ = std::make_unique<App>(Ini("C:\\", 0));
  ASSERT_TRUE(app_->Start());
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  // Esc, or a click outside the list after hovering over T:, closes the list without a choice:
  // no look for T:'s leftovers. Had either confirmed, T:'s question would block the window and
  // come before U:'s.
  ASSERT_TRUE(app_->ChooseDriveWithKeys('T', VK_ESCAPE));
  ASSERT_TRUE(app_->ChooseDriveWithMouse('T', true));
  // Arrow keys on the closed list (it keeps the focus after Esc) move the selection without
  // confirming it either.
  HWND list = app_->DriveList();
  std::vector<std::string> items = app_->ListItems(list);
  for (int i = app_->ListSelection(list); i >= 0 && i < static_cast<int>(items.size()) && items[i][0] != 'T'; ++i)
    PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return app_->ListItems(list)[app_->ListSelection(list)][0] == 'T'; }, 5000));
  ASSERT_TRUE(app_->ChooseDriveWithKeys('U', VK_RETURN));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (const char* caption : {"Info Needed for Drive T:", "Info Needed for Drive U:"})
      if (HWND b = app_->WaitForDialog(caption, 0)) box = b;
    return box != nullptr;
  }));
  EXPECT_EQ(StoredText(box), "Info Needed for Drive U:");
  App::Answer(box, IDNO);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(FileExists("U:\\ZEZIZODO\\Morvo_00001.tmp")) << "No keeps the work files";
  EXPECT_TRUE(FileExists("T:\\ZEZIZODO\\Morvo_00001.tmp"));
}

TEST_F(DriveJobTest, SuspendStopsARunningJobAndIsAlwaysGranted) {
  app_ = std::make_unique<App>(Ini("T:\\", 0));
  ASSERT_TRUE(app_->Start());
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  DWORD_PTR granted = 0;
  ASSERT_TRUE(SendMessageTimeoutA(app_->Window(), WM_POWERBROADCAST, 4, 0, SMTO_NORMAL, 20000, &granted));
  EXPECT_EQ(granted, 1u);
  EXPECT_EQ(app_->Text(ID_DRIVE_BUTTON), "Morvo Drive");

  app_->Click(ID_DRIVE_BUTTON);
  ASSERT_TRUE(WaitUntil([&] { return app_->Text(ID_DRIVE_BUTTON) == "Stop Morvo"; }));
  granted = 0;
  ASSERT_TRUE(SendMessageTimeoutA(app_->Window(), WM_POWERBROADCAST, 4, 0, SMTO_NORMAL, 20000, &granted));
  EXPECT_EQ(granted, 1u);
  EXPECT_TRUE(WaitUntil([&] { return app_->Enabled(ID_FILES_BUTTON); }, 40000)) << "the job ended";
  EXPECT_EQ(app_->Text(ID_DRIVE_BUTTON), "Morvo Drive");
  EXPECT_FALSE(FileExists("T:\\ZEZIZODO"));
}

TEST_F(DriveJobTest, AFullDriveLeavesTheDriveButtonDisabled) {
  FillDrive("U:");
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("U:\\", &free, nullptr, nullptr));
  ASSERT_EQ(free.QuadPart, 0u);
  app_ = std::make_unique<App>(Ini("U:\\", 0));
  ASSERT_TRUE(app_->Start());
  // Created enabled, the button goes off when the start-up drive test fails.
  EXPECT_TRUE(WaitUntil([&] { return !app_->Enabled(ID_DRIVE_BUTTON); }));
  EXPECT_TRUE(app_->Enabled(ID_FILES_BUTTON));
}

// Thread id -> scheduling priority of every thread of a process, read from outside.
std::map<DWORD, int> ThreadPriorities(DWORD pid) {
  std::map<DWORD, int> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return out;
  THREADENTRY32 t{};
  t.dwSize = sizeof t;
  for (BOOL more = Thread32First(snap, &t); more; more = Thread32Next(snap, &t)) {
    if (t.th32OwnerProcessID != pid) continue;
    HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, t.th32ThreadID);
    if (!h) continue;
    out[t.th32ThreadID] = GetThreadPriority(h);
    CloseHandle(h);
  }
  CloseHandle(snap);
  return out;
}

TEST_F(DriveJobTest, WhileAJobRunsEnterAndEscapeDoNothingAndHighRaisesTheWorker) {
  app_ = std::make_unique<App>(Ini("T:\\", 0, 1));  // "Low"
  ASSERT_TRUE(app_->Start());
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  HWND priority = app_->Item(ID_PRIORITY);
  ASSERT_EQ(app_->ListSelection(priority), 0);
  app_->Click(ID_DRIVE_BUTTON);
  ASSERT_TRUE(WaitUntil([&] { return app_->Text(ID_DRIVE_BUTTON) == "Stop Morvo"; }));

  // The worker is the process's one thread at the lowest priority.
  DWORD worker = 0;
  ASSERT_TRUE(WaitUntil([&] {
    int lowest = 0;
    for (auto [id, p] : ThreadPriorities(app_->ProcessId()))
      if (p == THREAD_PRIORITY_LOWEST) ++lowest, worker = id;
    return lowest == 1;
  }));

  // Enter and Escape, as keys on the focused priority list and as their commands.
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    PostMessageA(priority, WM_KEYDOWN, key, 0);
    PostMessageA(priority, WM_KEYUP, key, 0xC0000001);
  }
  PostMessageA(app_->Window(), WM_COMMAND, IDOK, 0);
  PostMessageA(app_->Window(), WM_COMMAND, IDCANCEL, 0);
  app_->Click(ID_SHUTDOWN);  // answered after the keys: the queue went past them
  EXPECT_TRUE(app_->Checked(ID_SHUTDOWN));
  EXPECT_EQ(app_->WaitForDialog("Cannot Exit!", 0), nullptr);
  EXPECT_TRUE(IsWindowVisible(app_->Window()));
  EXPECT_EQ(app_->Text(ID_DRIVE_BUTTON), "Stop Morvo");
  EXPECT_TRUE(app_->Enabled(ID_DRIVE_BUTTON));
  app_->Click(ID_SHUTDOWN);  // unticked again: the job must not end in a shutdown request

  // "High" chosen in the list, announced as the list does when a choice is confirmed. (Keys on the
  // opened list would race the pass's cache-wait window, which takes the activation.)
  SendMessageA(priority, CB_SETCURSEL, 4, 0);
  PostMessageA(app_->Window(), WM_COMMAND, MAKEWPARAM(ID_PRIORITY, CBN_SELENDOK), reinterpret_cast<LPARAM>(priority));
  EXPECT_TRUE(WaitUntil([&] { return ThreadPriorities(app_->ProcessId())[worker] == THREAD_PRIORITY_HIGHEST; }));
  EXPECT_EQ(app_->ListItems(priority)[static_cast<size_t>(app_->ListSelection(priority))], "High");
  EXPECT_EQ(app_->Text(ID_DRIVE_BUTTON), "Stop Morvo");
}

// A drive the system lists but whose root cannot be reached, as a card reader without a card.
class UnreachableDrive {
 public:
  explicit UnreachableDrive(const char* name) : name_(name) {
    defined_ = DefineDosDeviceA(DDD_RAW_TARGET_PATH, name_, "\\??\\Z:\\zz_no_such_folder\\gone") != FALSE;
  }
  ~UnreachableDrive() {
    if (defined_) DefineDosDeviceA(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION, name_, nullptr);
  }
  bool Defined() const { return defined_; }

 private:
  const char* name_;
  bool defined_ = false;
};

TEST_F(DriveJobTest, ADriveWhoseRootCannotBeEnteredBringsUpTheSystemMessageAndIsNotPassedOn) {
  UnreachableDrive drive("W:");
  ASSERT_TRUE(drive.Defined());
  char here[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, here);
  ASSERT_FALSE(SetCurrentDirectoryA("W:\\"));
  DWORD error = GetLastError();
  SetCurrentDirectoryA(here);
  char expected[301] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, expected, 300,
                 nullptr);
  ASSERT_NE(expected[0], '\0');

  app_ = std::make_unique<App>(Ini("T:\\", 0));
  ASSERT_TRUE(app_->Start());
  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  HWND list = app_->DriveList();
  std::vector<std::string> items = app_->ListItems(list);
  ASSERT_NE(std::find_if(items.begin(), items.end(), [](const std::string& s) { return s.rfind("W:", 0) == 0; }),
            items.end());

  // Confirmed with the mouse: the list closes before the box comes up.
  app_->ChooseDriveWithMouse('W');
  HWND box = app_->WaitForDialog("System message");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(App::MessageText(box), expected);
  App::Answer(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  app_->Click(ID_RENAME);  // answered after the box's handler has returned
  // The control keeps showing the drive, and the window was not told: its drive test would have
  // turned the drive button off for W:.
  EXPECT_EQ(app_->ListItems(list)[static_cast<size_t>(app_->ListSelection(list))].substr(0, 2), "W:");
  EXPECT_TRUE(app_->Enabled(ID_DRIVE_BUTTON));
  EXPECT_EQ(app_->WaitForDialog("System message", 0), nullptr);
}

}  // namespace
}  // namespace zz::e2e
