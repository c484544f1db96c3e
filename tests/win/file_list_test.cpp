// The file list control in a dialog built like the main window, the list operations and their
// message boxes (answered from a helper thread the way a user would), and the open-file dialog.
#include "shredder/file_list.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "jobs/run_values.h"
#include "shredder/file_list_model.h"
#include "test_files.h"

namespace zz {
namespace {

INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->idFrom == static_cast<UINT_PTR>(ID_FILE_LIST) && header->code == LVN_GETDISPINFOA) {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      if (info->item.mask & LVIF_TEXT)
        FileListCellText(info->item.iItem, info->item.iSubItem, info->item.pszText, info->item.cchTextMax);
      return TRUE;
    }
  }
  return FALSE;
}

// A dialog of the main window's size holding the list control.
HWND MakeHost() {
  struct {
    DLGTEMPLATE t;
    WORD menu, cls, title;
  } tpl{};
  tpl.t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  tpl.t.cx = 460;
  tpl.t.cy = 335;
  HWND host = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &tpl.t, nullptr, HostProc, 0);
  if (host) CreateFileListView(host);
  return host;
}

std::string ItemText(int row, int column) {
  char buf[512] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  SendMessageA(FileListView, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return buf;
}

int Rows() { return static_cast<int>(SendMessageA(FileListView, LVM_GETITEMCOUNT, 0, 0)); }

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (std::size_t r = 0; r < FileList.Count(); ++r) out.push_back(FileList.Entry(r).name);
  return out;
}

// Answers the next message box of this caption from another thread, noting its text.
class BoxAnswer {
 public:
  BoxAnswer(const char* caption, int button) {
    worker_ = std::thread([this, caption, button] {
      for (int k = 0; k < 200 && !stop_; ++k) {  // 10 s at most
        HWND box = FindWindowA("#32770", caption);
        if (box) {
          char text[1024] = {};
          GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
          seenText = text;
          seen = true;
          PostMessageA(box, WM_COMMAND, button, 0);
          return;
        }
        Sleep(50);
      }
    });
  }
  ~BoxAnswer() { Join(); }
  void Join() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
  }
  std::atomic<bool> seen{false};
  std::string seenText;

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

class FileListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
  }
  void SetUp() override {
    ResetRunValues();
    FileList.Clear();
    host_ = MakeHost();
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(FileListView, nullptr);
    dir_ = std::string("T:\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    test::RemoveTree(dir_);
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
  }
  void TearDown() override {
    FileList.Clear();
    DestroyWindow(host_);
    FileListView = nullptr;
    test::RemoveTree(dir_);
    JobState = 0;
  }
  void Fill(std::initializer_list<const char*> names) {
    for (const char* n : names) FileList.Add(n, "C:\\F\\");
    RefreshFileListView(true);
  }
  HWND host_ = nullptr;
  std::string dir_;
};

TEST_F(FileListTest, ControlIsAVirtualReportListWithThreeColumnsPlacedInDialogUnits) {
  EXPECT_EQ(GetDlgCtrlID(FileListView), ID_FILE_LIST);
  const LONG style = GetWindowLongA(FileListView, GWL_STYLE);
  for (LONG bit : {LONG{LVS_REPORT}, LONG{LVS_OWNERDATA}, LONG{LVS_SINGLESEL}, LONG{LVS_SHOWSELALWAYS}, static_cast<LONG>(WS_CHILD)})
    EXPECT_EQ(style & bit, bit) << std::hex << bit;
  EXPECT_TRUE(GetWindowLongA(FileListView, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  const LRESULT ex = SendMessageA(FileListView, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_EQ(ex & (LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP), LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);

  RECT want{211, 85, 211 + 230, 85 + 150};
  MapDialogRect(host_, &want);
  RECT got{};
  GetWindowRect(FileListView, &got);
  MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&got), 2);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right - got.left, want.right - want.left);
  EXPECT_EQ(got.bottom - got.top, want.bottom - want.top);

  const int inner = (want.right - want.left) - 4 - GetSystemMetrics(SM_CXVSCROLL);
  const char* headers[] = {"Name", "In folder", "Modified"};
  const int widths[] = {inner * 27 / 100, inner * 50 / 100, inner * 25 / 100};
  const int formats[] = {LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_CENTER};
  for (int c = 0; c < 3; ++c) {
    char text[64] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(FileListView, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column))) << c;
    EXPECT_STREQ(text, headers[c]);
    EXPECT_EQ(column.cx, widths[c]) << c;
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, formats[c]) << c;
  }
  LVCOLUMNA none{};
  none.mask = LVCF_WIDTH;
  EXPECT_FALSE(SendMessageA(FileListView, LVM_GETCOLUMNA, 3, reinterpret_cast<LPARAM>(&none)));
}

TEST_F(FileListTest, RowsAndCellsComeFromTheEntries) {
  EXPECT_EQ(Rows(), 0);
  Fill({"a.txt", "b.txt"});
  FileList.SetStatus(1, "renamed, 2 overwrite");
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(ItemText(0, 0), "a.txt");
  EXPECT_EQ(ItemText(1, 1), "C:\\F\\");
  EXPECT_EQ(ItemText(1, 2), "renamed, 2 overwrite");
  EXPECT_EQ(ItemText(0, 2), "");
  ClearFileList();
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(FileListEmpty());
}

TEST_F(FileListTest, CellTextFitsTheBufferItIsGiven) {
  Fill({"longname.txt"});
  char buf[5];
  std::fill(std::begin(buf), std::end(buf), '#');
  FileListCellText(0, 0, buf, sizeof buf);
  EXPECT_STREQ(buf, "long");
  FileListCellText(-1, 0, buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  FileListCellText(7, 0, buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  buf[0] = '#';
  FileListCellText(0, 0, buf, 0);  // no room: untouched
  EXPECT_EQ(buf[0], '#');
}

TEST_F(FileListTest, SortFlipsTheOrderAndBeepsInsteadDuringAJob) {
  Fill({"b", "C", "a"});
  SortFileList(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "b", "a"}));
  EXPECT_EQ(ItemText(0, 0), "C");
  JobState = 2;
  SortFileList(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "b", "a"}));
  JobState = 0;
  SortFileList(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "C"}));
}

TEST_F(FileListTest, DoubleClickRemovalAsksAndMovesLaterRowsUp) {
  Fill({"1", "2", "3", "4", "5"});
  {
    BoxAnswer no("Remove File?", IDNO);
    RemoveFileEntry(host_, 1);
    no.Join();
    EXPECT_TRUE(no.seen);
    EXPECT_EQ(no.seenText, "Remove File: \r\r          2\r\r from the list?");
    EXPECT_EQ(Rows(), 5);
  }
  {
    BoxAnswer yes("Remove File?", IDYES);
    RemoveFileEntry(host_, 1);
    yes.Join();
    EXPECT_TRUE(yes.seen);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"1", "3", "4", "5"}));
  EXPECT_EQ(Rows(), 4);
  RemoveFileEntry(host_, -1);  // missed the rows: no question
  RemoveFileEntry(host_, 4);
  JobState = 2;
  RemoveFileEntry(host_, 0);  // during a job: only a beep
  JobState = 0;
  EXPECT_EQ(Rows(), 4);
}

TEST_F(FileListTest, RemovingTheOnlyEntryEmptiesTheList) {
  Fill({"only.txt"});
  BoxAnswer yes("Remove File?", IDYES);
  RemoveFileEntry(host_, 0);
  yes.Join();
  EXPECT_TRUE(FileList.Empty());
  EXPECT_EQ(Rows(), 0);
}

TEST_F(FileListTest, FolderAddsItsPlainTopLevelFilesOnce) {
  const std::string d = dir_ + "\\";
  ASSERT_TRUE(test::MakeFile(d + "a.txt", 1));
  ASSERT_TRUE(test::MakeFile(d + "r.txt", 1));
  ASSERT_TRUE(test::MakeFile(d + "h.txt", 1));
  ASSERT_TRUE(test::MakeFile(d + "s.txt", 1));
  ASSERT_TRUE(CreateDirectoryA((d + "sub").c_str(), nullptr));
  ASSERT_TRUE(test::MakeFile(d + "sub\\x.txt", 1));
  SetFileAttributesA((d + "r.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesA((d + "h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((d + "s.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);

  EXPECT_EQ(AddFolderFiles(dir_), 2);  // no trailing backslash given
  std::vector<std::string> names = Names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"a.txt", "r.txt"}));
  for (std::size_t r = 0; r < FileList.Count(); ++r) EXPECT_EQ(FileList.Entry(r).folder, d);
  EXPECT_EQ(AddFolderFiles(d), 0);  // already listed
  EXPECT_EQ(FileList.Count(), 2u);
}

// The folder browser owned by `owner`, once it shows (at most 10 s).
HWND FindBrowser(HWND owner) {
  for (int k = 0; k < 200; ++k) {
    HWND found = nullptr;
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr))
      if (GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w)) found = w;
    if (found) return found;
    Sleep(50);
  }
  return nullptr;
}

TEST_F(FileListTest, FolderBrowserOpensOnTheDriveRootWhichIsRefused) {
  BoxAnswer refused("Folder Not Allowed", IDOK);
  std::atomic<bool> browserSeen{false};
  std::thread user([&] {
    HWND browser = FindBrowser(host_);
    if (!browser) return;
    browserSeen = true;
    Sleep(300);
    PostMessageA(browser, WM_COMMAND, IDOK, 0);  // takes what is selected: the drive root
  });
  // C: because Wine's browser tree does not show the letters the harness links in later.
  AddFolder(host_, "C:\\");
  user.join();
  refused.Join();
  EXPECT_TRUE(browserSeen);
  EXPECT_TRUE(refused.seen);
  EXPECT_EQ(refused.seenText, "Cannot Add Root Folder!");
  EXPECT_TRUE(FileList.Empty());
}

// The refusals read ProgramFiles and SystemRoot from the process environment at the moment of
// the choice; each refusal is one exclamation box with the chosen path after two CRs.
TEST_F(FileListTest, FoldersUnderProgramFilesOrSystemRootAreRefusedWithThePath) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"ProgramFiles", "", false}, {"SystemRoot", "", false}};
  for (Saved& s : saved) {
    char value[MAX_PATH] = {};
    s.set = GetEnvironmentVariableA(s.name, value, MAX_PATH) > 0;
    s.value = value;
  }
  ASSERT_TRUE(SetEnvironmentVariableA("ProgramFiles", "T:\\Apps"));
  ASSERT_TRUE(SetEnvironmentVariableA("SystemRoot", "T:\\Sys"));
  struct Case {
    const char* path;
    bool refused;
  } cases[] = {
      {"T:\\Apps\\Tools", true},
      {"T:\\Apps (x86)\\Tools", true},
      {"T:\\Sys\\Temp", true},
      {"T:\\SysApps", true},
      {"T:\\sys\\temp", false},  // letter case counts
      {"T:\\Data", false},
      {"C:\\Program Files\\Tools", true},  // refused whatever the variables say
  };
  for (const Case& c : cases) {
    BoxAnswer box("Folder Not Allowed", IDOK);
    EXPECT_EQ(RefuseFolder(host_, c.path), c.refused) << c.path;
    if (!c.refused) Sleep(300);  // room for a box that must not come
    box.Join();
    EXPECT_EQ(box.seen, c.refused) << c.path;
    if (c.refused) {
      EXPECT_EQ(box.seenText, std::string("Cannot Select Folder:\r\r") + c.path);
    }
  }
  // Unset variables refuse nothing of their own.
  SetEnvironmentVariableA("ProgramFiles", nullptr);
  SetEnvironmentVariableA("SystemRoot", nullptr);
  EXPECT_FALSE(RefuseFolder(host_, "T:\\Apps\\Tools"));
  for (const Saved& s : saved) SetEnvironmentVariableA(s.name, s.set ? s.value.c_str() : nullptr);
  EXPECT_TRUE(FileList.Empty());
}

// Drives the open-file dialog: types the text into its file-name box and presses Open.
class OpenDialogUser {
 public:
  explicit OpenDialogUser(std::vector<std::string> typed) {
    worker_ = std::thread([this, typed] {
      for (const std::string& text : typed) {
        HWND dialog = nullptr;
        for (int k = 0; k < 200 && !dialog; ++k) {  // 10 s at most
          dialog = FindWindowA("#32770", "Add Multiple Files");
          if (!dialog) Sleep(50);
        }
        if (!dialog) return;
        found = true;
        Sleep(200);
        HWND edit = GetDlgItem(dialog, 0x47C);
        if (!edit) edit = GetDlgItem(dialog, 0x480);
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        Sleep(300);
      }
      // Never leave the test waiting in a dialog that did not take the names.
      for (int k = 0; k < 40; ++k) {
        HWND left = FindWindowA("#32770", "Add Multiple Files");
        if (!left) return;
        if (k == 39) PostMessageA(left, WM_COMMAND, IDCANCEL, 0);
        Sleep(50);
      }
    });
  }
  ~OpenDialogUser() {
    if (worker_.joinable()) worker_.join();
  }
  std::atomic<bool> found{false};

 private:
  std::thread worker_;
};

TEST_F(FileListTest, AddFilesTakesOneOrSeveralAndRefusesAListedSingleFile) {
  const std::string d = dir_ + "\\";
  for (const char* n : {"a.txt", "b.txt", "c.doc"}) ASSERT_TRUE(test::MakeFile(d + n, 1));
  {
    OpenDialogUser user({d + "a.txt"});
    AddFiles(host_);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(FileList.Entry(0).folder, d);
  EXPECT_EQ(Rows(), 1);
  {
    BoxAnswer ok("Cannot More Than Once", IDOK);
    OpenDialogUser user({d + "a.txt"});
    AddFiles(host_);
    ok.Join();
    EXPECT_TRUE(ok.seen);
    EXPECT_EQ(ok.seenText, "File: a.txt already in list!");
  }
  EXPECT_EQ(FileList.Count(), 1u);
  {
    // Into the folder first, then several names: the listed one is skipped silently.
    OpenDialogUser user({d, "\"a.txt\" \"c.doc\" \"b.txt\""});
    AddFiles(host_);
  }
  std::vector<std::string> names = Names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"a.txt", "b.txt", "c.doc"}));
  EXPECT_EQ(names.size(), 3u);
  for (std::size_t r = 0; r < FileList.Count(); ++r) EXPECT_EQ(FileList.Entry(r).folder, d);
  EXPECT_EQ(Rows(), 3);
}

}  // namespace
}  // namespace zz
