// The file shredder through the real window: files added with the open-file dialog, the list
// read across processes, the file job started with "Morvo Files" and its end as the user sees it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "app/control_ids.h"
#include "driver/app_driver.h"

namespace zz::e2e {
namespace {

constexpr const char* kFolder = "T:\\e2e_shred";

int Rows(const App& app) { return static_cast<int>(SendMessageW(app.Item(ID_FILE_LIST), LVM_GETITEMCOUNT, 0, 0)); }

std::string Cell(const App& app, int row, int column) { return app.ListCell(row, column); }

void MakeFile(const std::string& path, DWORD size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string bytes(size, 'x');
  DWORD done = 0;
  WriteFile(h, bytes.data(), size, &done, nullptr);
  CloseHandle(h);
}

std::uint64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return ~0ull;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class ShredWindow : public ::testing::Test {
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
  std::string Path(const std::string& name) const { return std::string(kFolder) + "\\" + name; }
  // The job has run and the window is idle again.
  bool WaitIdle() {
    return WaitUntil([&] { return app_.Text(ID_PASSLINE) == "Idle" && app_.Text(ID_FILES_BUTTON) == "Morvo Files"; });
  }
  App app_;
};

TEST_F(ShredWindow, AddedFilesAreRenamedOverwrittenAndDeletedByTheFileButton) {
  MakeFile(Path("a.txt"), 100);
  MakeFile(Path("b.txt"), 600000);
  app_.PostClick(ID_ADD_FILES);
  ASSERT_TRUE(UseOpenDialog(app_, {std::string(kFolder) + "\\", "\"a.txt\" \"b.txt\""}));
  ASSERT_TRUE(WaitUntil([&] { return Rows(app_) == 2; }));
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(Cell(app_, r, 1), std::string(kFolder) + "\\");
    EXPECT_EQ(Cell(app_, r, 2), "");
  }

  app_.Click(ID_RADIO_HEAVY);
  app_.Click(ID_RENAME);
  ASSERT_TRUE(app_.Checked(ID_RENAME));
  app_.PostClick(ID_FILES_BUTTON);
  ASSERT_TRUE(WaitUntil([&] { return !FileExists(Path("a.txt")) && !FileExists(Path("b.txt")); }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Rows(app_), 0);
  EXPECT_FALSE(FileExists(Path("Morvo_00001.tmp")));
  EXPECT_FALSE(FileExists(Path("Morvo_00002.tmp")));
  EXPECT_TRUE(app_.Enabled(ID_ADD_FILES));
}

TEST_F(ShredWindow, OverwriteOnlyKeepsTheRoundedFileAndItsEntryWithAnEmptyStatus) {
  MakeFile(Path("one.bin"), 1);
  app_.PostClick(ID_ADD_FILES);
  ASSERT_TRUE(UseOpenDialog(app_, {Path("one.bin")}));
  ASSERT_TRUE(WaitUntil([&] { return Rows(app_) == 1; }));
  EXPECT_EQ(Cell(app_, 0, 0), "one.bin");

  // The same file again: refused with a message, still one row.
  app_.PostClick(ID_ADD_FILES);
  ASSERT_TRUE(UseOpenDialog(app_, {Path("one.bin")}));
  HWND box = app_.WaitForDialog("Cannot More Than Once");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(App::MessageText(box), "File: one.bin already in list!");
  App::Answer(box, IDOK);
  EXPECT_EQ(Rows(app_), 1);

  app_.Click(ID_OVERWRITE_ONLY);
  app_.PostClick(ID_FILES_BUTTON);
  ASSERT_TRUE(WaitUntil([&] { return SizeOf(Path("one.bin")) == 524288; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Rows(app_), 1);
  EXPECT_EQ(Cell(app_, 0, 0), "one.bin");
  EXPECT_EQ(Cell(app_, 0, 2), "");

  app_.Click(ID_CLEAR_LIST);
  EXPECT_EQ(Rows(app_), 0);
}

// A listed file that vanished before the start stays listed with the reason, and the end of
// the job says how many files were not destroyed.
TEST_F(ShredWindow, AVanishedFileStaysListedAndTheEndSaysItWasNotDestroyed) {
  MakeFile(Path("gone.txt"), 10);
  app_.PostClick(ID_ADD_FILES);
  ASSERT_TRUE(UseOpenDialog(app_, {Path("gone.txt")}));
  ASSERT_TRUE(WaitUntil([&] { return Rows(app_) == 1; }));
  DeleteFileA(Path("gone.txt").c_str());
  app_.PostClick(ID_FILES_BUTTON);
  HWND box = app_.WaitForDialog("Files Not Destroyed!");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(App::MessageText(box),
            "1 listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.");
  EXPECT_EQ(Rows(app_), 1);
  EXPECT_EQ(Cell(app_, 0, 2), "not found");
  App::Answer(box, IDOK);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Rows(app_), 1);
  EXPECT_EQ(Cell(app_, 0, 0), "gone.txt");
  EXPECT_EQ(Cell(app_, 0, 2), "not found");
}

}  // namespace
}  // namespace zz::e2e
