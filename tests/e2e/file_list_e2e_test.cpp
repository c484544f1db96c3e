// The file list through the real window: removal by double-click, sorting by the column headers,
// the list while a file job runs, and "Add Folder" through the folder browser. Cells, rectangles
// and paths cross into the program through memory allocated in its process.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "driver/app_driver.h"

namespace zz::e2e {
namespace {

constexpr const char* kFolder = "T:\\e2e_list";

HWND List(const App& app) { return app.Item(ID_FILE_LIST); }
int Rows(const App& app) { return static_cast<int>(SendMessageW(List(app), LVM_GETITEMCOUNT, 0, 0)); }

std::string Cell(const App& app, int row, int column) { return app.ListCell(row, column); }

std::vector<std::string> Column(const App& app, int column) {
  std::vector<std::string> out;
  for (int r = 0, n = Rows(app); r < n; ++r) out.push_back(Cell(app, r, column));
  return out;
}

// Where row r lies in the list's client area; an empty rectangle when it cannot be asked.
RECT RowRect(const App& app, int row) {
  RECT rect{LVIR_BOUNDS, 0, 0, 0};
  RemoteBlock remote(List(app), sizeof rect);
  if (!remote.ok() || !remote.Write(&rect, sizeof rect)) return RECT{};
  if (!SendMessageW(List(app), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.at()))) return RECT{};
  remote.Read(&rect, sizeof rect);
  return rect;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A double-click with the left button at a point of the list. Posted: a hit opens a question box.
void DoubleClickList(const App& app, int x, int y) {
  HWND list = List(app);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  PostMessageW(list, WM_LBUTTONUP, 0, At(x, y));
  PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
  PostMessageW(list, WM_LBUTTONUP, 0, At(x, y));
}

void DoubleClickRow(const App& app, int row) {
  RECT r = RowRect(app, row);
  DoubleClickList(app, r.left + 10, (r.top + r.bottom) / 2);
}

// The middle of column c's header, in the header's client area.
POINT HeaderPoint(const App& app, int column) {
  int left = 0;
  for (int c = 0; c < column; ++c) left += static_cast<int>(SendMessageW(List(app), LVM_GETCOLUMNWIDTH, c, 0));
  const int width = static_cast<int>(SendMessageW(List(app), LVM_GETCOLUMNWIDTH, column, 0));
  HWND header = reinterpret_cast<HWND>(SendMessageW(List(app), LVM_GETHEADER, 0, 0));
  RECT client{};
  GetClientRect(header, &client);
  return POINT{left + width / 2, (client.top + client.bottom) / 2};
}

// A click (or double-click) on a column header, handled before this returns.
void ClickHeader(const App& app, int column, bool twice = false) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(List(app), LVM_GETHEADER, 0, 0));
  const POINT p = HeaderPoint(app, column);
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
  SendMessageW(header, WM_LBUTTONUP, 0, At(p.x, p.y));
  if (twice) {
    SendMessageW(header, WM_LBUTTONDBLCLK, MK_LBUTTON, At(p.x, p.y));
    SendMessageW(header, WM_LBUTTONUP, 0, At(p.x, p.y));
  }
}

void MakeFile(const std::string& path, DWORD size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string bytes(size, 'x');
  DWORD done = 0;
  WriteFile(h, bytes.data(), size, &done, nullptr);
  CloseHandle(h);
}

class ListWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveTree(kFolder);
    ASSERT_TRUE(CreateDirectoryA(kFolder, nullptr));
    ASSERT_TRUE(app_.Start());
  }
  void TearDown() override {
    app_.Close();
    RemoveTree(kFolder);
  }
  static std::string Path(const std::string& name) { return std::string(kFolder) + "\\" + name; }

  // Adds the named files of one folder through "Add Files" (several at once).
  void AddThrough(const std::string& folder, std::initializer_list<const char*> names) {
    std::string typed;
    for (const char* n : names) typed += std::string(typed.empty() ? "" : " ") + "\"" + n + "\"";
    const int before = Rows(app_);
    app_.PostClick(ID_ADD_FILES);
    ASSERT_TRUE(UseOpenDialog(app_, {folder + "\\", typed}));
    ASSERT_TRUE(WaitUntil([&] { return Rows(app_) == before + static_cast<int>(names.size()); }));
  }
  bool WaitIdle() {
    return WaitUntil([&] { return app_.Text(ID_PASSLINE) == "Idle" && app_.Text(ID_FILES_BUTTON) == "Morvo Files"; });
  }

  App app_;
};

using Names = std::vector<std::string>;

// The buttons a message box shows (the flags it was raised with), by their ids.
std::set<int> Buttons(HWND box) {
  std::set<int> out;
  for (int id = IDOK; id <= IDNO; ++id)
    if (HWND b = GetDlgItem(box, id); b && IsWindowVisible(b)) out.insert(id);
  return out;
}

TEST_F(ListWindow, DoubleClickOnARowAsksAndOnlyYesRemovesIt) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) MakeFile(Path(n), 10);
  AddThrough(kFolder, {"a.txt", "b.txt", "c.txt"});
  ASSERT_EQ(Column(app_, 0), (Names{"a.txt", "b.txt", "c.txt"}));

  DoubleClickRow(app_, 1);
  HWND box = app_.WaitForDialog("Remove File?");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(App::MessageText(box), "Remove File: \r\r          b.txt\r\r from the list?");
  EXPECT_EQ(Buttons(box), (std::set<int>{IDYES, IDNO}));
  App::Answer(box, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_EQ(Column(app_, 0), (Names{"a.txt", "b.txt", "c.txt"}));

  DoubleClickRow(app_, 1);
  box = app_.WaitForDialog("Remove File?");
  ASSERT_NE(box, nullptr);
  App::Answer(box, IDYES);
  ASSERT_TRUE(WaitUntil([&] { return Rows(app_) == 2; }));
  EXPECT_EQ(Column(app_, 0), (Names{"a.txt", "c.txt"}));

  // Below the last row: no question, nothing removed.
  const RECT last = RowRect(app_, 1);
  DoubleClickList(app_, last.left + 10, last.bottom + 3 * (last.bottom - last.top));
  EXPECT_EQ(app_.WaitForDialog("Remove File?", 1500), nullptr);
  EXPECT_EQ(Rows(app_), 2);

  // The last two, one after the other: the list ends empty.
  for (int left = 2; left > 0; --left) {
    DoubleClickRow(app_, 0);
    box = app_.WaitForDialog("Remove File?");
    ASSERT_NE(box, nullptr);
    App::Answer(box, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return Rows(app_) == left - 1; }));
  }
  EXPECT_TRUE(FileExists(Path("a.txt")));  // only the entry goes, never the file
}

TEST_F(ListWindow, HeaderClicksSortDescendingThenAscendingWithOneDirectionForAllColumns) {
  const std::string x = Path("x"), y = Path("y");
  ASSERT_TRUE(CreateDirectoryA(x.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(y.c_str(), nullptr));
  MakeFile(y + "\\b.txt", 1);
  MakeFile(x + "\\C.txt", 1);
  MakeFile(y + "\\a.txt", 1);
  AddThrough(y, {"b.txt"});
  AddThrough(x, {"C.txt"});
  AddThrough(y, {"a.txt"});

  ClickHeader(app_, 0);  // first click: descending, letter case ignored
  EXPECT_EQ(Column(app_, 0), (Names{"C.txt", "b.txt", "a.txt"}));
  ClickHeader(app_, 0);  // second: ascending
  EXPECT_EQ(Column(app_, 0), (Names{"a.txt", "b.txt", "C.txt"}));
  ClickHeader(app_, 1);  // the direction is shared: descending folders, y before x
  EXPECT_EQ(Column(app_, 1), (Names{y + "\\", y + "\\", x + "\\"}));
  ClickHeader(app_, 1);
  EXPECT_EQ(Column(app_, 1), (Names{x + "\\", y + "\\", y + "\\"}));
  EXPECT_EQ(Column(app_, 0)[0], "C.txt");
}

TEST_F(ListWindow, DuringAJobHeaderClicksAndDoubleClicksChangeNothing) {
  for (const char* n : {"b.txt", "a.txt", "c.txt"}) MakeFile(Path(n), 10);
  AddThrough(kFolder, {"b.txt", "a.txt", "c.txt"});
  SetFileAttributesA(Path("c.txt").c_str(), FILE_ATTRIBUTE_READONLY);

  // The read-only question holds the job in its validation; the clicks reach the list as they
  // would while the job writes.
  app_.PostClick(ID_FILES_BUTTON);
  HWND question = app_.WaitForDialog("Read Only File!");
  ASSERT_NE(question, nullptr);
  ASSERT_EQ(app_.Text(ID_FILES_BUTTON), "Stop Morvo");

  ClickHeader(app_, 0);
  ClickHeader(app_, 1, true);
  DoubleClickRow(app_, 0);
  EXPECT_EQ(app_.WaitForDialog("Remove File?", 1500), nullptr);
  EXPECT_EQ(Column(app_, 0), (Names{"b.txt", "a.txt", "c.txt"}));

  App::Answer(question, IDNO);  // c.txt leaves the list; the others are destroyed
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Rows(app_), 0);
  EXPECT_FALSE(FileExists(Path("a.txt")));
  EXPECT_FALSE(FileExists(Path("b.txt")));
  EXPECT_TRUE(FileExists(Path("c.txt")));
}

TEST_F(ListWindow, FileButtonRunShowsTheStatusColumnMovingAndEndsWithAnEmptyList) {
  MakeFile(Path("big.bin"), 40u << 20);
  MakeFile(Path("small.txt"), 100);
  AddThrough(kFolder, {"big.bin", "small.txt"});
  app_.Click(ID_RADIO_ULTRA);
  // "Write Log File" belongs to the drive job: the file job writes no log wherever it looks.
  const std::string logs[] = {"C:\\Veru Ziva Diridede Log.txt", "T:\\Veru Ziva Diridede Log.txt",
                              "U:\\Veru Ziva Diridede Log.txt"};
  for (const std::string& log : logs) DeleteFileA(log.c_str());
  if (!app_.Checked(ID_WRITE_LOG)) app_.Click(ID_WRITE_LOG);
  ASSERT_TRUE(app_.Checked(ID_WRITE_LOG));
  app_.PostClick(ID_FILES_BUTTON);

  // Clicks while the job writes (the window is not held by any box): nothing but beeps.
  ASSERT_TRUE(WaitUntil([&] { return app_.Text(ID_PASSLINE).rfind("Overwriting", 0) == 0; }));
  ClickHeader(app_, 0);
  ClickHeader(app_, 1, true);
  DoubleClickRow(app_, 0);
  if (app_.Text(ID_FILES_BUTTON) == "Stop Morvo") {
    EXPECT_EQ(Column(app_, 0), (Names{"big.bin", "small.txt"}));
  }
  EXPECT_EQ(app_.WaitForDialog("Remove File?", 500), nullptr);

  // Read the status column while the job runs.
  const std::set<std::string> known = {"",        "writing...",  "1 overwrite",  "2 overwrite",  "3 overwrite",
                                       "4 overwrite", "5 overwrite", "6 overwrite", "7 overwrite", "8 overwrite",
                                       "9 overwrite", "verifying...", "verify",      "DELETED!"};
  std::set<std::string> seen;
  WaitUntil([&] {
    for (const std::string& s : Column(app_, 2)) seen.insert(s);
    return Rows(app_) == 0;
  });
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Rows(app_), 0);
  EXPECT_FALSE(FileExists(Path("big.bin")));
  EXPECT_FALSE(FileExists(Path("small.txt")));
  for (const std::string& s : seen) EXPECT_TRUE(known.count(s)) << s;
  seen.erase("");
  EXPECT_FALSE(seen.empty()) << "no status was ever shown";
  for (const std::string& log : logs) EXPECT_FALSE(FileExists(log)) << log;
}

// "Add Folder" through the folder browser, chosen by path inside the program.
class FolderWindow : public ListWindow {
 protected:
  // Opens the browser, selects `path` in it and presses OK.
  bool ChooseFolder(const std::string& path) {
    app_.PostClick(ID_ADD_FOLDER);
    HWND browser = nullptr;
    WaitUntil([&] {
      for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr))
        if (GetWindow(w, GW_OWNER) == app_.Window() && IsWindowVisible(w)) browser = w;
      return browser != nullptr;
    });
    if (!browser) return false;
    Sleep(300);
    RemoteBlock remote(browser, path.size() + 1);
    if (!remote.ok() || !remote.Write(path.c_str(), path.size() + 1)) return false;
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(remote.at()));
    PostMessageA(browser, WM_COMMAND, IDOK, 0);
    return WaitUntil([&] { return !IsWindow(browser); });
  }
  // The refusal box's text, answered; "" when none came.
  std::string Refusal() {
    HWND box = app_.WaitForDialog("Folder Not Allowed", 3000);
    if (!box) return "";
    std::string text = App::MessageText(box);
    EXPECT_EQ(Buttons(box), (std::set<int>{IDOK}));
    App::Answer(box, IDOK);
    WaitUntil([&] { return !IsWindow(box); });
    return text;
  }
};

TEST_F(FolderWindow, SystemAndProgramFoldersAreRefusedAndAPlainFolderAddsItsPlainFiles) {
  char systemRoot[MAX_PATH] = {}, programFiles[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("SystemRoot", systemRoot, MAX_PATH), 0u);
  ASSERT_GT(GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH), 0u);
  for (const std::string& inside : {std::string(systemRoot) + "\\system32", std::string(programFiles) + "\\Common Files"}) {
    ASSERT_TRUE(ChooseFolder(inside)) << inside;
    EXPECT_EQ(Refusal(), "Cannot Select Folder:\r\r" + inside);
    EXPECT_EQ(Rows(app_), 0);
  }

  // On C:, which the browser shows; T: is linked in after the prefix was made.
  const std::string plain = "C:\\zz_e2e_folder";
  RemoveTree(plain);
  ASSERT_TRUE(CreateDirectoryA(plain.c_str(), nullptr));
  MakeFile(plain + "\\a.txt", 1);
  MakeFile(plain + "\\h.txt", 1);
  SetFileAttributesA((plain + "\\h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(CreateDirectoryA((plain + "\\sub").c_str(), nullptr));
  MakeFile(plain + "\\sub\\x.txt", 1);
  const bool chosen = ChooseFolder(plain);
  EXPECT_TRUE(chosen);
  if (chosen) {
    EXPECT_EQ(Refusal(), "");
    EXPECT_TRUE(WaitUntil([&] { return Rows(app_) == 1; }));
    EXPECT_EQ(Column(app_, 0), (Names{"a.txt"}));
    EXPECT_EQ(Column(app_, 1), (Names{plain + "\\"}));
  }
  RemoveTree(plain);
}

}  // namespace
}  // namespace zz::e2e
