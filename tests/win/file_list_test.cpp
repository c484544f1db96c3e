// The file list control in a dialog built like the main window, the list operations and their
// message boxes (answered from a helper thread the way a user would), and the open-file dialog.
// Names of every script, with trailing dots and blanks, reserved device names and paths longer
// than 260 characters are made and read through the wide calls with exact ("\\?\") paths.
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
#include "wine_side.h"
#include "win/wide_text_win.h"

namespace zz {
namespace {

INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only the wide request is answered: the list must ask in that form whatever its parent is.
    if (header->idFrom == static_cast<UINT_PTR>(ID_FILE_LIST) && header->code == LVN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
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
  if (host) CreateFileListView(host, ID_FILE_LIST);
  return host;
}

// A cell as the control hands it out, in UTF-8.
std::string ItemText(int row, int column) {
  wchar_t buf[1024] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = 1024;
  SendMessageW(FileListView, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return Narrow(buf);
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
          wchar_t text[1024] = {};
          GetDlgItemTextW(box, 0xFFFF, text, 1024);
          seenText = Narrow(text);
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
    test::RemoveTreeExact(dir_);
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
  }
  void TearDown() override {
    FileList.Clear();
    DestroyWindow(host_);
    FileListView = nullptr;
    test::RemoveTreeExact(dir_);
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
  Fill({"longname.txt", "a\xF0\x9F\x98\x80" "b"});  // the emoji is two UTF-16 units
  wchar_t buf[5];
  std::fill(std::begin(buf), std::end(buf), L'#');
  FileListCellText(0, 0, buf, 5);
  EXPECT_STREQ(buf, L"long");
  FileListCellText(1, 0, buf, 5);
  EXPECT_STREQ(buf, L"a\xD83D\xDE00" L"b");
  FileListCellText(1, 0, buf, 3);  // room for "a" and half the emoji: only "a"
  EXPECT_STREQ(buf, L"a");
  FileListCellText(-1, 0, buf, 5);
  EXPECT_STREQ(buf, L"");
  FileListCellText(7, 0, buf, 5);
  EXPECT_STREQ(buf, L"");
  buf[0] = L'#';
  FileListCellText(0, 0, buf, 0);  // no room: untouched
  EXPECT_EQ(buf[0], L'#');
}

// Names that the ANSI code page cannot hold, or that narrow calls would change, reach the
// control whole: each cell reads back byte for byte.
TEST_F(FileListTest, CellsShowEveryNameAsItIs) {
  const std::vector<std::string> names = {
      "report.txt.", "notes.txt ", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt",
      "\xE6\xBC\xA2\xE5\xAD\x97.txt", "\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x8E.txt", "CON"};
  const std::string folder = "T:\\\xC3\x89t\xC3\xA9\\\xE6\x96\x87\\";
  for (const std::string& n : names) FileList.Add(n, folder);
  FileList.SetStatus(4, "\xCE\xB1");
  RefreshFileListView(true);
  ASSERT_EQ(Rows(), static_cast<int>(names.size()));
  for (int r = 0; r < Rows(); ++r) {
    EXPECT_EQ(ItemText(r, 0), names[r]) << r;
    EXPECT_EQ(ItemText(r, 1), folder) << r;
  }
  EXPECT_EQ(ItemText(4, 2), "\xCE\xB1");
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

// Names the ANSI calls change or lose: trailing dots and blanks (beside the plain names), Greek,
// CJK, two different emoji, and reserved device names, which are plain files on the disk.
const std::vector<std::string> kExactNames = {
    "report.txt", "report.txt.", "notes.txt", "notes.txt ",
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt",  // Greek
    "\xE6\xBC\xA2\xE5\xAD\x97.txt",                                              // CJK
    "\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x8E.txt",                                // two emoji
    "CON", "aux.txt", "lpt1.log", "com1", "prn.doc"};

std::set<std::string> NameSet() {
  std::vector<std::string> names = Names();
  return std::set<std::string>(names.begin(), names.end());
}

// The walk lists the folder through its exact path: every name once and as it is, and a folder
// deeper than 260 characters gives its files too, one of them with a full path over 300.
TEST_F(FileListTest, FolderWalkTakesExactNamesAndFoldersDeeperThan260Characters) {
  for (const std::string& n : kExactNames) ASSERT_TRUE(test::MakeFileExact(dir_ + "\\" + n, "file " + n)) << n;
  std::string deep = dir_;
  for (int level = 1; level <= 5; ++level) {
    deep += "\\" + std::string(60, 'd') + std::to_string(level);
    ASSERT_TRUE(test::MakeFolderExact(deep)) << level;
  }
  ASSERT_GT(deep.size(), 300u);
  const std::string longName = std::string(40, 'n') + ".txt.";
  for (const std::string& n : {std::string("report.txt."), longName}) ASSERT_TRUE(test::MakeFileExact(deep + "\\" + n, n));

  EXPECT_EQ(AddFolderFiles(dir_), static_cast<int>(kExactNames.size()));
  EXPECT_EQ(NameSet(), std::set<std::string>(kExactNames.begin(), kExactNames.end()));
  EXPECT_EQ(AddFolderFiles(dir_), 0);  // each name is listed once
  const std::size_t top = FileList.Count();
  for (std::size_t r = 0; r < top; ++r) EXPECT_EQ(FileList.Entry(r).folder, dir_ + "\\") << r;

  EXPECT_EQ(AddFolderFiles(deep), 2);
  ASSERT_EQ(FileList.Count(), top + 2);
  RefreshFileListView(true);
  std::set<std::string> deepNames;
  for (std::size_t r = top; r < top + 2; ++r) {
    const FileEntry e = FileList.Entry(r);
    deepNames.insert(e.name);
    EXPECT_EQ(e.folder, deep + "\\");
    EXPECT_EQ(ItemText(static_cast<int>(r), 1), deep + "\\");  // the whole folder, beyond 260
  }
  EXPECT_EQ(deepNames, (std::set<std::string>{"report.txt.", longName}));
  EXPECT_GT((deep + "\\" + longName).size(), 300u);
}

// The question and the refusal name files and folders as they are, and the refusal reads the
// environment whole: a ProgramFiles value outside the ANSI code page still refuses its folders.
TEST_F(FileListTest, QuestionAndRefusalShowNamesOutsideTheAnsiCodePage) {
  const std::string name = "\xF0\x9F\x98\x80 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt.";
  Fill({name.c_str()});
  {
    BoxAnswer no("Remove File?", IDNO);
    RemoveFileEntry(host_, 0);
    no.Join();
    EXPECT_TRUE(no.seen);
    EXPECT_EQ(no.seenText, "Remove File: \r\r          " + name + "\r\r from the list?");
  }
  EXPECT_EQ(Rows(), 1);

  wchar_t saved[MAX_PATH] = {};
  const bool wasSet = GetEnvironmentVariableW(L"ProgramFiles", saved, MAX_PATH) > 0;
  const std::string programs = "T:\\\xE7\xA8\x8B\xE5\xBA\x8F \xCE\xA0";  // CJK and Greek
  ASSERT_TRUE(SetEnvironmentVariableW(L"ProgramFiles", Wide(programs).c_str()));
  const std::string inside = programs + "\\\xF0\x9F\x98\x8E";
  {
    BoxAnswer box("Folder Not Allowed", IDOK);
    EXPECT_TRUE(RefuseFolder(host_, inside));
    box.Join();
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.seenText, "Cannot Select Folder:\r\r" + inside);
  }
  {
    BoxAnswer none("Folder Not Allowed", IDOK);
    EXPECT_FALSE(RefuseFolder(host_, "T:\\\xE7\xA8\x8B"));  // a shorter folder is not inside
    Sleep(300);
    none.Join();
    EXPECT_FALSE(none.seen);
  }
  SetEnvironmentVariableW(L"ProgramFiles", wasSet ? saved : nullptr);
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
