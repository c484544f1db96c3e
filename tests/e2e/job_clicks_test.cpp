// The start buttons as a user's mouse works them: a double-click starts one job that runs to
// its normal end, a later separate click still stops it; and closing the window right after
// jobs end gives a clean exit every time.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "driver/app_driver.h"
#include "settings/ini_rules.h"

namespace zz::e2e {
namespace {

const std::string kLog = "U:\\Veru Ziva Diridede Log.txt";
const std::string kBegin = "[Begin Morvo Drive U:]";
constexpr const char* kFolder = "T:\\clicks";

std::string Ini(int wipeType) {
  SettingsValues v;
  v.diskDrive = "U:\\";
  v.wipeType = wipeType;
  v.writeToLog = 1;
  return ComposeSettingsFile(v);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Two presses of the left button on the middle of a control, gapMs apart, as a hand makes them.
void TwoClicksOn(HWND control, int gapMs) {
  RECT r{};
  GetWindowRect(control, &r);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  MouseMoveTo(x, y);
  SetCursorPos(x, y);
  Sleep(100);
  INPUT press[2] = {};
  press[0].type = press[1].type = INPUT_MOUSE;
  press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, press, sizeof(INPUT));
  Sleep(static_cast<DWORD>(gapMs));
  SendInput(2, press, sizeof(INPUT));
}

// Captions of a process's top-level windows, for a failure's message.
struct WindowList {
  DWORD pid;
  std::string text;
};
BOOL CALLBACK AddWindow(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<WindowList*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == f->pid) f->text.append("[").append(StoredText(w)).append(IsWindowVisible(w) ? "] " : " hidden] ");
  return TRUE;
}
std::string WindowsOf(DWORD pid) {
  WindowList found{pid, ""};
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&found));
  return found.text;
}

void ClearDrives() {
  for (const std::string& f : {std::string(kFolder) + "\\a.bin", kLog}) DeleteFileA(f.c_str());
  RemoveDirectoryA(kFolder);
  RemoveTree("U:\\ZEZIZODO");
}

class JobClicks : public ::testing::Test {
 protected:
  void SetUp() override { ClearDrives(); }
  void TearDown() override {
    if (app_ && app_->Running()) {
      for (int id : {ID_DRIVE_BUTTON, ID_FILES_BUTTON})
        if (app_->Text(id) == "Stop Morvo") app_->Click(id);
      WaitUntil([&] { return app_->Enabled(ID_FILES_BUTTON) && app_->Text(ID_DRIVE_BUTTON) == "Morvo Drive"; }, 40000);
    }
    app_.reset();
    ClearDrives();
  }
  void Start(int wipeType) {
    app_ = std::make_unique<App>(Ini(wipeType));
    ASSERT_TRUE(app_->Start());
    ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
    SetForegroundWindow(app_->Window());
  }
  bool Idle() const { return app_->Enabled(ID_FILES_BUTTON) && app_->Text(ID_DRIVE_BUTTON) == "Morvo Drive"; }
  std::unique_ptr<App> app_;
};

TEST_F(JobClicks, DoubleClickOnTheDriveButtonRunsTheJobToItsNormalEnd) {
  ASSERT_GT(GetDoubleClickTime(), 250u);
  Start(1);
  bool stopping = false;
  TwoClicksOn(app_->Item(ID_DRIVE_BUTTON), 250);
  ASSERT_TRUE(WaitUntil([&] { return app_->Text(ID_DRIVE_BUTTON) == "Stop Morvo"; }));
  ASSERT_TRUE(WaitUntil(
      [&] {
        stopping |= app_->Text(ID_DRIVE_BUTTON) == "Stopping...";
        return Idle();
      },
      60000));
  EXPECT_FALSE(stopping);
  const std::string log = ReadFileBytes(kLog);
  EXPECT_EQ(Count(log, kBegin), 1u) << log;
  EXPECT_EQ(Count(log, "Process Ended Normally at "), 1u) << log;
  EXPECT_EQ(Count(log, "Process Stopped By User at "), 0u) << log;
}

TEST_F(JobClicks, AfterADoubleClickALaterSeparateClickStillStops) {
  Start(1);
  TwoClicksOn(app_->Item(ID_DRIVE_BUTTON), 80);
  ASSERT_TRUE(WaitUntil([&] { return app_->Text(ID_DRIVE_BUTTON) == "Stop Morvo"; }));
  Sleep(GetDoubleClickTime() + 500);
  EXPECT_EQ(app_->Text(ID_DRIVE_BUTTON), "Stop Morvo") << "the double-click stopped the job";
  RECT r{};
  GetWindowRect(app_->Item(ID_DRIVE_BUTTON), &r);
  MouseClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 60000));
  const std::string log = ReadFileBytes(kLog);
  EXPECT_EQ(Count(log, kBegin), 1u) << log;
  EXPECT_EQ(Count(log, "Process Stopped By User at "), 1u) << log;
}

TEST_F(JobClicks, DoubleClickOnTheFilesButtonShredsTheListToTheEnd) {
  ASSERT_GT(GetDoubleClickTime(), 250u);
  for (int gap : {80, 250}) {
    SCOPED_TRACE("clicks " + std::to_string(gap) + " ms apart");
    ClearDrives();
    CreateDirectoryA(kFolder, nullptr);
    const std::string file = std::string(kFolder) + "\\a.bin";
    WriteFileBytes(file, std::string(4 << 20, 'm'));
    Start(2);
    ASSERT_TRUE(app_->AddFileThroughDialog(file));
    bool stopping = false;
    TwoClicksOn(app_->Item(ID_FILES_BUTTON), gap);
    ASSERT_TRUE(WaitUntil(
        [&] {
          stopping |= app_->Text(ID_FILES_BUTTON) == "Stopping...";
          return !FileExists(file) || (stopping && Idle());
        },
        60000));
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_FALSE(stopping);
    // A stopped job keeps its files; the normal end deletes them and empties the list.
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(app_->ListRows(), 0);
    DWORD code = 1;
    ASSERT_TRUE(app_->Close(&code));
    EXPECT_EQ(code, 0u);
  }
}

// The window is closed the moment the idle display is back, many times over: the program must
// wait for the worker's last steps and its estimate thread, and end cleanly.
TEST_F(JobClicks, ClosingRightAfterJobsEndExitsCleanly) {
  constexpr int kRounds = 12;  // about a second each under Wine  // about two seconds each under Wine
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Start(2);
    app_->Click(ID_DRIVE_BUTTON);
    ASSERT_TRUE(WaitUntil([&] { return app_->Text(ID_DRIVE_BUTTON) == "Stop Morvo"; }));
    app_->Click(ID_DRIVE_BUTTON);
    ASSERT_EQ(app_->Text(ID_DRIVE_BUTTON), "Stopping...");
    // "Morvo Drive" again only with the idle display, whose last step enables the files button.
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 30000));
    PostMessageA(app_->Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 1;
    ASSERT_TRUE(app_->WaitExit(20000, &code)) << "the program did not end; its windows: " << WindowsOf(app_->ProcessId());
    EXPECT_EQ(code, 0u);
    app_.reset();
    ClearDrives();
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace zz::e2e
