// The file side of the window: the list's requests routed to the file list (cell texts, header
// sort, double-click removal) and the file job's display, started and stopped from its button.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "driver/app_driver.h"

namespace zz::e2e {
namespace {

constexpr const char* kFolder = "T:\\shred";

void Clear() {
  for (const char* name : {"a.txt", "b.txt"}) {
    std::string path = std::string(kFolder) + "\\" + name;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  }
  RemoveDirectoryA(kFolder);
}

class FileSideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    CreateDirectoryA(kFolder, nullptr);
    WriteFileBytes(std::string(kFolder) + "\\a.txt", std::string(10000, 'a'));
    WriteFileBytes(std::string(kFolder) + "\\b.txt", std::string(20000, 'b'));
    app_ = std::make_unique<App>();
    ASSERT_TRUE(app_->Start());
    ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  }
  void TearDown() override {
    app_.reset();
    Clear();
  }
  std::unique_ptr<App> app_;
};

TEST_F(FileSideTest, ListRequestsReachTheFileList) {
  ASSERT_TRUE(app_->AddFileThroughDialog(std::string(kFolder) + "\\a.txt"));
  ASSERT_TRUE(app_->AddFileThroughDialog(std::string(kFolder) + "\\b.txt"));
  // Cell texts come through the window's handling of the list's requests.
  EXPECT_EQ(app_->ListCell(0, 0), "a.txt");
  EXPECT_EQ(app_->ListCell(1, 0), "b.txt");
  EXPECT_EQ(app_->ListCell(1, 1), std::string(kFolder) + "\\");

  // Clicks on the "Name" header sort by name: descending first, then ascending.
  HWND header = FindWindowExA(app_->Item(ID_FILE_LIST), nullptr, WC_HEADERA, nullptr);
  ASSERT_NE(header, nullptr);
  RECT h{};
  GetWindowRect(header, &h);
  SetForegroundWindow(app_->Window());
  MouseClickAt(h.left + 15, (h.top + h.bottom) / 2);
  EXPECT_TRUE(WaitUntil([&] { return app_->ListCell(0, 0) == "b.txt"; }));
  // Elsewhere on the same header item, so that the two clicks do not make a double-click.
  MouseClickAt(h.left + 45, (h.top + h.bottom) / 2);
  EXPECT_TRUE(WaitUntil([&] { return app_->ListCell(0, 0) == "a.txt"; }));

  // A double-click on a row asks, then removes it.
  RECT row = app_->ListRowOnScreen(1);
  MouseDoubleClickAt(row.left + 10, (row.top + row.bottom) / 2);
  HWND ask = app_->WaitForDialog("Remove File?");
  ASSERT_NE(ask, nullptr);
  App::Answer(ask, IDYES);
  EXPECT_TRUE(WaitUntil([&] { return app_->ListRows() == 1; }));
  EXPECT_EQ(app_->ListCell(0, 0), "a.txt");

  app_->Click(ID_CLEAR_LIST);
  EXPECT_EQ(app_->ListRows(), 0);
}

TEST_F(FileSideTest, FileJobShowsItsStateAndStopsFromTheFilesButton) {
  std::string path = std::string(kFolder) + "\\a.txt";
  ASSERT_TRUE(app_->AddFileThroughDialog(path));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);  // the job stops to ask about it
  app_->Click(ID_SHUTDOWN);
  ASSERT_TRUE(app_->Checked(ID_SHUTDOWN));
  app_->Click(ID_FILES_BUTTON);
  HWND ask = app_->WaitForDialog("Read Only File!");
  ASSERT_NE(ask, nullptr);

  // The file job's display while it waits for the answer.
  EXPECT_FALSE(app_->Enabled(ID_DRIVE));
  EXPECT_FALSE(app_->Enabled(ID_DRIVE_BUTTON));
  EXPECT_EQ(app_->Text(ID_DRIVE_BUTTON), "Morvo Drive");
  for (int id : {ID_RADIO_NORMAL, ID_RADIO_HEAVY, ID_RADIO_SUPER, ID_RADIO_ULTRA, ID_RADIO_CUSTOM, ID_EDIT, ID_RENAME,
                 ID_HALT, ID_OVERWRITE_ONLY, ID_ADD_FILES, ID_ADD_FOLDER, ID_CLEAR_LIST, ID_WRITE_LOG, ID_SHUTDOWN})
    EXPECT_FALSE(app_->Enabled(id)) << id;
  EXPECT_FALSE(app_->Checked(ID_SHUTDOWN));
  EXPECT_TRUE(app_->Enabled(ID_FILE_LIST)) << "the list stays usable";
  EXPECT_EQ(app_->Text(ID_FILES_BUTTON), "Stop Morvo");
  EXPECT_TRUE(app_->Enabled(ID_FILES_BUTTON));

  app_->Click(ID_FILES_BUTTON);
  EXPECT_EQ(app_->Text(ID_FILES_BUTTON), "Stopping...");
  EXPECT_FALSE(app_->Enabled(ID_FILES_BUTTON));
  App::Answer(ask, IDNO);
  HWND nothing = app_->WaitForDialog("No Files Selected!");
  ASSERT_NE(nothing, nullptr);
  App::Answer(nothing, IDOK);

  ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_FILES_BUTTON); }));
  EXPECT_EQ(app_->Text(ID_FILES_BUTTON), "Morvo Files");
  EXPECT_EQ(app_->Text(ID_STATUS), "Process");
  EXPECT_EQ(app_->Text(ID_PASSLINE), "Idle");
  for (int id : {ID_DRIVE, ID_DRIVE_BUTTON, ID_RADIO_NORMAL, ID_EDIT, ID_ADD_FILES, ID_SHUTDOWN, ID_WRITE_LOG})
    EXPECT_TRUE(app_->Enabled(id)) << id;
  EXPECT_TRUE(FileExists(path)) << "refused, so kept";
}

}  // namespace
}  // namespace zz::e2e
