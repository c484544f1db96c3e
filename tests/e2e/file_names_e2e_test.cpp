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
#include "wine_side.h"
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

using test::ExistsExact;
using test::MakeFileExact;
using test::MakeFolderExact;
using test::ReadExact;
using test::RemoveTreeExact;

// Each file holds "file " and its own name, so a file reached under another name shows.
void MakeFiles(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& n : names) ASSERT_TRUE(MakeFileExact(folder + "\\" + n, "file " + n)) << n;
}

void ExpectFilesUntouched(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& n : names) EXPECT_EQ(ReadExact(folder + "\\" + n), "file " + n) << n;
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
    out[dev] = ExistsExact(folder + "\\" + dev) ? ReadExact(folder + "\\" + dev) : "<missing>";
  return out;
}

// ---- the open-file dialog's controls ----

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
  RemoteBlock remote(app.Window(), sizeof(Remote));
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
  RemoteBlock remote(app.Window(), sizeof state);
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
  RemoveTreeExact(folder);
  ASSERT_TRUE(MakeFolderExact(folder));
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
  RemoveTreeExact(folder);
}

// The folder browser, on a folder whose own name is Greek and emoji and whose files' full paths
// pass 260 characters (one passes 300): every plain file is listed with its exact name.
TEST_F(ExactNames, AddFolderListsExactNamesPastThe260CharacterLimit) {
  // On C:, which the browser shows; the browser itself takes paths up to 260 characters.
  const std::string top = "C:\\zz_e2e_\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xF0\x9F\x98\x80";
  const std::string folder = top + "\\" + std::string(180, 'd');
  RemoveTreeExact(top);
  ASSERT_TRUE(MakeFolderExact(top));
  ASSERT_TRUE(MakeFolderExact(folder));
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
  RemoteBlock remote(app_.Window(), (wide.size() + 1) * sizeof(wchar_t));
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
  RemoveTreeExact(top);
}

// The whole run through the window: the chosen files are destroyed under their exact names and
// nothing else is touched. "report.txt." is shredded while the plain "report.txt" beside it
// keeps every byte; a CJK name is shredded too; a file with a second name elsewhere is written
// under neither name, stays listed saying why, and the end of the job says one file was not
// destroyed.
TEST_F(ExactNames, ShreddingDestroysExactlyTheChosenFilesAndNamesTheOneItKept) {
  const std::string folder = "T:\\e2e_shred_names";
  const std::string outside = "T:\\e2e_shred_outside.txt";
  RemoveTreeExact(folder);
  DeleteFileW(WideExactPath(outside).c_str());
  ASSERT_TRUE(MakeFolderExact(folder));
  const std::string cjk = "\xE6\xBC\xA2\xE5\xAD\x97.txt";
  MakeFiles(folder, {"report.txt.", "report.txt", cjk});
  ASSERT_TRUE(MakeFileExact(outside, "file twin.txt"));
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

  EXPECT_FALSE(ExistsExact(folder + "\\report.txt."));
  EXPECT_FALSE(ExistsExact(folder + "\\" + cjk));
  ExpectFilesUntouched(folder, {"report.txt", "twin.txt"});
  EXPECT_EQ(ReadExact(outside), "file twin.txt");

  app_.Click(ID_CLEAR_LIST);
  RemoveTreeExact(folder);
  DeleteFileW(WideExactPath(outside).c_str());
}

}  // namespace
}  // namespace zz::e2e
