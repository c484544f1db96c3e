// Exact names through the real window: files chosen in the real open-file dialog (selected in
// its list, as a user clicks them, or typed) and folders chosen in the real folder browser become
// one entry each, whose cells read back byte for byte: trailing dots and blanks beside the plain
// names, Greek, CJK, two different emoji, and reserved device names, which are plain files here.
// The test prefix points its devices at empty stand-in files ($ZZ_HARNESS/devices), which must
// stay empty: no name reached a device.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "driver/app_driver.h"
#include "win/wide_text_win.h"

namespace zz::e2e {
namespace {

const std::vector<std::string> kChosen = {
    "report.txt.", "notes.txt ",
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt",  // Greek
    "\xE6\xBC\xA2\xE5\xAD\x97.txt",                                            // CJK
    "\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x8E.txt",                              // two emoji
    "CON", "aux.txt", "lpt1.log", "com1", "prn.doc"};
// The plain neighbours the narrow calls would reach instead of "report.txt." and "notes.txt ".
const std::vector<std::string> kNeighbours = {"report.txt", "notes.txt"};

std::set<std::string> SetOf(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

// ---- files by their exact names (every call on the "\\?\" path) ----

bool MakeExactFile(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(WideExactPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
  CloseHandle(h);
  return ok;
}

std::string ReadExactFile(const std::string& path) {
  HANDLE h = CreateFileW(WideExactPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(4096, '\0');
  DWORD got = 0;
  if (!ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
  CloseHandle(h);
  bytes.resize(got);
  return bytes;
}

void RemoveExactTree(const std::string& folder) {
  if (folder.size() < 4 || folder[1] != ':') return;  // never a root or a relative path
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(WideExactPath(folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = Narrow(found.cFileName);
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      SetFileAttributesW(WideExactPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveExactTree(path);
      else
        DeleteFileW(WideExactPath(path).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(WideExactPath(folder).c_str());
}

// Each file holds "file " and its own name, so a file reached under another name shows.
void MakeFiles(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& n : names) ASSERT_TRUE(MakeExactFile(folder + "\\" + n, "file " + n)) << n;
}

void ExpectFilesUntouched(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& n : names) EXPECT_EQ(ReadExactFile(folder + "\\" + n), "file " + n) << n;
}

// The stand-ins of the prefix's devices, by name, with their bytes.
std::map<std::string, std::string> DeviceStandIns() {
  std::map<std::string, std::string> out;
  wchar_t harness[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"ZZ_HARNESS", harness, MAX_PATH)) return out;
  std::string folder = "Z:" + Narrow(harness) + "/devices";
  for (char& c : folder)
    if (c == '/') c = '\\';
  for (const char* dev : {"aux", "prn", "com1", "com2", "com3", "com4", "lpt1", "lpt2", "lpt3"})
    out[dev] = ReadExactFile(folder + "\\" + dev);
  return out;
}

// ---- the program's process: memory lent there, its dialogs' controls ----

class RemoteBlock {
 public:
  RemoteBlock(const App& app, std::size_t size) : size_(size) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, app.ProcessId());
    if (process_) memory_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  }
  ~RemoteBlock() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  bool ok() const { return memory_ != nullptr; }
  char* at(std::size_t offset = 0) const { return memory_ + offset; }
  bool Write(const void* data, std::size_t size) const {
    return size <= size_ && WriteProcessMemory(process_, memory_, data, size, nullptr);
  }
  bool Read(void* data, std::size_t size) const {
    return size <= size_ && ReadProcessMemory(process_, memory_, data, size, nullptr);
  }

 private:
  std::size_t size_;
  HANDLE process_ = nullptr;
  char* memory_ = nullptr;
};

// The list of files inside the open-file dialog.
HWND DialogFileList(HWND dialog) {
  HWND view = FindWindowExW(dialog, nullptr, L"SHELLDLL_DefView", nullptr);
  return view ? FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
}

std::string DialogItem(const App& app, HWND list, int row) {
  struct Remote {
    LVITEMW item;
    wchar_t text[512];
  };
  RemoteBlock remote(app, sizeof(Remote));
  Remote local{};
  local.item.cchTextMax = 512;
  local.item.pszText = reinterpret_cast<wchar_t*>(remote.at(offsetof(Remote, text)));
  if (!remote.ok() || !remote.Write(&local, sizeof local)) return "";
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote.at()));
  remote.Read(&local, sizeof local);
  local.text[511] = 0;
  return Narrow(local.text);
}

void SelectDialogItem(const App& app, HWND list, int row) {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  RemoteBlock remote(app, sizeof state);
  if (remote.ok() && remote.Write(&state, sizeof state))
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(remote.at()));
}

// Chooses files in the open "Add Multiple Files" dialog the way a user clicks them: goes into
// the folder, selects the named items in the dialog's own list (which puts their names into the
// name box) and presses Open. Returns the name box's text as the dialog wrote it; "" on failure.
std::string SelectInOpenDialog(const App& app, const std::string& folder, const std::vector<std::string>& names,
                               int filesInFolder) {
  HWND dialog = app.WaitForDialog("Add Multiple Files");
  if (!dialog) return "";
  Sleep(200);
  HWND edit = GetDlgItem(dialog, 0x47C);
  if (!edit) edit = GetDlgItem(dialog, 0x480);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(folder + "\\").c_str()));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  HWND list = nullptr;
  if (!WaitUntil([&] {
        list = DialogFileList(dialog);
        return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == filesInFolder &&
               DialogItem(app, list, 0) != "";
      }))
    return "";
  const std::set<std::string> wanted = SetOf(names);
  int selected = 0;
  for (int row = 0; row < filesInFolder; ++row)
    if (wanted.count(DialogItem(app, list, row))) {
      SelectDialogItem(app, list, row);
      ++selected;
    }
  if (selected != static_cast<int>(names.size())) return "";
  std::string typed;
  WaitUntil([&] {
    typed = WindowText(edit);
    return !typed.empty() && typed.back() != '\\';
  }, 3000);
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  return typed;
}

std::vector<std::string> Column(const App& app, int column) {
  std::vector<std::string> out;
  for (int r = 0, n = app.ListRows(); r < n; ++r) out.push_back(app.ListCell(r, column));
  return out;
}

class ExactNames : public ::testing::Test {
 protected:
  void SetUp() override {
    standIns_ = DeviceStandIns();
    ASSERT_FALSE(standIns_.empty()) << "the harness's device stand-ins are missing";
    for (const auto& [dev, bytes] : standIns_) ASSERT_EQ(bytes, "") << dev;
  }
  void TearDown() override {
    app_.Close();
    EXPECT_EQ(DeviceStandIns(), standIns_) << "a name reached a device";
  }
  App app_;
  std::map<std::string, std::string> standIns_;
};

TEST_F(ExactNames, AddFilesListsEveryChosenNameOnceAndExactly) {
  const std::string folder = "T:\\e2e_names";
  RemoveExactTree(folder);
  ASSERT_TRUE(CreateDirectoryW(WideExactPath(folder).c_str(), nullptr));
  MakeFiles(folder, kChosen);
  MakeFiles(folder, kNeighbours);
  const int inFolder = static_cast<int>(kChosen.size() + kNeighbours.size());
  ASSERT_TRUE(app_.Start());

  // Several at once, selected in the dialog's list; the plain neighbours are not chosen.
  app_.PostClick(ID_ADD_FILES);
  const std::string typed = SelectInOpenDialog(app_, folder, kChosen, inFolder);
  ASSERT_NE(typed, "");
  for (const std::string& n : kChosen) EXPECT_NE(typed.find("\"" + n + "\""), std::string::npos) << n;
  ASSERT_TRUE(WaitUntil([&] { return app_.ListRows() == static_cast<int>(kChosen.size()); }))
      << "rows: " << app_.ListRows();
  EXPECT_EQ(SetOf(Column(app_, 0)), SetOf(kChosen));
  for (const std::string& cell : Column(app_, 1)) EXPECT_EQ(cell, folder + "\\");
  for (const std::string& cell : Column(app_, 2)) EXPECT_EQ(cell, "");

  // One file again, typed alone (the dialog hands back one full path): it is listed already,
  // so the message names it as it is, trailing dot or blank included, and no neighbour is added.
  for (const std::string& again : {kChosen[0], kChosen[1], kChosen[4]}) {
    app_.PostClick(ID_ADD_FILES);
    ASSERT_TRUE(UseOpenDialog(app_, {folder + "\\", again}));
    HWND box = app_.WaitForDialog("Cannot More Than Once");
    ASSERT_NE(box, nullptr) << again;
    EXPECT_EQ(App::MessageText(box), "File: " + again + " already in list!");
    App::Answer(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_EQ(app_.ListRows(), static_cast<int>(kChosen.size()));
  }

  // The plain neighbours, one at a time (one selected, one typed): each is an entry of its own.
  app_.PostClick(ID_ADD_FILES);
  ASSERT_EQ(SelectInOpenDialog(app_, folder, {"report.txt"}, inFolder), "report.txt");
  ASSERT_TRUE(WaitUntil([&] { return app_.ListRows() == static_cast<int>(kChosen.size()) + 1; }));
  app_.PostClick(ID_ADD_FILES);
  ASSERT_TRUE(UseOpenDialog(app_, {folder + "\\", "notes.txt"}));
  ASSERT_TRUE(WaitUntil([&] { return app_.ListRows() == static_cast<int>(kChosen.size()) + 2; }));
  std::vector<std::string> all = kChosen;
  all.insert(all.end(), kNeighbours.begin(), kNeighbours.end());
  EXPECT_EQ(SetOf(Column(app_, 0)), SetOf(all));
  EXPECT_EQ(Column(app_, 0).size(), all.size());

  ExpectFilesUntouched(folder, all);  // listing reads no file
  app_.Click(ID_CLEAR_LIST);
  RemoveExactTree(folder);
}

// The folder browser, on a folder whose own name is Greek and emoji and whose files' full paths
// pass 260 characters (one passes 300): every plain file is listed with its exact name.
TEST_F(ExactNames, AddFolderListsExactNamesPastThe260CharacterLimit) {
  // On C:, which the browser shows; the browser itself takes paths up to 260 characters.
  const std::string top = "C:\\zz_e2e_\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xF0\x9F\x98\x80";
  const std::string folder = top + "\\" + std::string(180, 'd');
  RemoveExactTree(top);
  ASSERT_TRUE(CreateDirectoryW(WideExactPath(top).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(WideExactPath(folder).c_str(), nullptr));
  std::vector<std::string> names = kChosen;
  names.insert(names.end(), kNeighbours.begin(), kNeighbours.end());
  names.push_back(std::string(110, 'n') + ".txt.");
  ASSERT_GT(folder.size() + 1 + names.back().size(), 300u);
  MakeFiles(folder, names);
  ASSERT_TRUE(app_.Start());

  app_.PostClick(ID_ADD_FOLDER);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr))
      if (GetWindow(w, GW_OWNER) == app_.Window() && IsWindowVisible(w)) browser = w;
    return browser != nullptr;
  }));
  Sleep(300);
  const std::wstring wide = Wide(folder);
  RemoteBlock remote(app_, (wide.size() + 1) * sizeof(wchar_t));
  ASSERT_TRUE(remote.ok() && remote.Write(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)));
  SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote.at()));
  PostMessageW(browser, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browser); }));

  EXPECT_EQ(app_.WaitForDialog("Folder Not Allowed", 1000), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return app_.ListRows() == static_cast<int>(names.size()); }))
      << "rows: " << app_.ListRows();
  EXPECT_EQ(SetOf(Column(app_, 0)), SetOf(names));
  for (const std::string& cell : Column(app_, 1)) EXPECT_EQ(cell, folder + "\\");

  ExpectFilesUntouched(folder, names);
  app_.Click(ID_CLEAR_LIST);
  RemoveExactTree(top);
}

// The whole run through the window: the chosen files are destroyed under their exact names and
// nothing else is touched. "report.txt." is shredded while the plain "report.txt" beside it
// keeps every byte; a CJK name is shredded too; a file with a second name elsewhere is written
// under neither name, stays listed saying why, and the end of the job says one file was not
// destroyed.
TEST_F(ExactNames, ShreddingDestroysExactlyTheChosenFilesAndNamesTheOneItKept) {
  const std::string folder = "T:\\e2e_shred_names";
  const std::string outside = "T:\\e2e_shred_outside.txt";
  RemoveExactTree(folder);
  DeleteFileW(WideExactPath(outside).c_str());
  ASSERT_TRUE(CreateDirectoryW(WideExactPath(folder).c_str(), nullptr));
  const std::string cjk = "\xE6\xBC\xA2\xE5\xAD\x97.txt";
  MakeFiles(folder, {"report.txt.", "report.txt", cjk});
  ASSERT_TRUE(MakeExactFile(outside, "file twin.txt"));
  ASSERT_TRUE(CreateHardLinkW(WideExactPath(folder + "\\twin.txt").c_str(), WideExactPath(outside).c_str(), nullptr));
  ASSERT_TRUE(app_.Start());

  app_.PostClick(ID_ADD_FILES);
  ASSERT_NE(SelectInOpenDialog(app_, folder, {"report.txt.", cjk, "twin.txt"}, 4), "");
  ASSERT_TRUE(WaitUntil([&] { return app_.ListRows() == 3; })) << "rows: " << app_.ListRows();

  app_.Click(ID_FILES_BUTTON);
  HWND box = app_.WaitForDialog("Files Not Destroyed!", 30000);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(App::MessageText(box), "1 listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.");
  // The kept file is named in the list while the box is up.
  EXPECT_EQ(app_.ListRows(), 1);
  EXPECT_EQ(app_.ListCell(0, 0), "twin.txt");
  EXPECT_EQ(app_.ListCell(0, 2), "several names");
  App::Answer(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return app_.Text(ID_FILES_BUTTON) == "Morvo Files" && app_.Text(ID_PASSLINE) == "Idle"; }));
  EXPECT_EQ(app_.ListCell(0, 2), "several names") << "the reason stays after the job";

  EXPECT_EQ(ReadExactFile(folder + "\\report.txt."), "<missing>");
  EXPECT_EQ(ReadExactFile(folder + "\\" + cjk), "<missing>");
  ExpectFilesUntouched(folder, {"report.txt", "twin.txt"});
  EXPECT_EQ(ReadExactFile(outside), "file twin.txt");

  app_.Click(ID_CLEAR_LIST);
  RemoveExactTree(folder);
  DeleteFileW(WideExactPath(outside).c_str());
}

}  // namespace
}  // namespace zz::e2e
