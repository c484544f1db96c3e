// The drive check, the clean-up of an interrupted run's work files and their deletion.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drive_files.h"
#include "engine/free_space_wipe.h"
#include "jobs/run_values.h"
#include "recorder.h"

namespace zz {
namespace {

using test::Event;

const std::string kDrive = "U:";
// Same form WorkFolderOf gives for U:, trailing backslash included, so WorkFilePath and
// WorkFileWildcard append straight to it.
const std::string kFolder = "U:\\ZEZIZODO\\";

// Every test starts and ends with the U: root emptied, so work folders and filler files never
// carry over to the next test.
class DriveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EmptyFolder("U:\\");
    ASSERT_GT(test::FreeOf(kDrive), 0u) << "drive U: is missing";
  }
  void TearDown() override { test::EmptyFolder("U:\\"); }

  static void MakeWorkFiles(int count) {
    // Fails when the folder already exists, so this is called at most once per test; files are
    // numbered 1 to count.
    ASSERT_TRUE(CreateDirectoryA(kFolder.c_str(), nullptr));
    for (int i = 1; i <= count; ++i) ASSERT_TRUE(test::WriteWhole(WorkFilePath(kFolder, i), "old data"));
  }
  // Only message-box events count as questions; the recorder also notes drive-button and
  // open-folder events.
  static std::vector<Event> Asks(const test::Recorder& ui) {
    std::vector<Event> asks;
    for (const Event& e : ui.Events())
      if (e.kind == "ask") asks.push_back(e);
    return asks;
  }
};

TEST_F(DriveFolder, WorkFileNames) {
  EXPECT_EQ(WorkFolderOf("D:"), "D:\\ZEZIZODO\\");
  EXPECT_EQ(WorkFilePath("D:\\ZEZIZODO\\", 1), "D:\\ZEZIZODO\\Morvo_00001.tmp");
  // The number is padded to five digits but not cut, so 123456 keeps all six.
  EXPECT_EQ(WorkFilePath("D:\\ZEZIZODO\\", 123456), "D:\\ZEZIZODO\\Morvo_123456.tmp");
  EXPECT_EQ(WorkFileWildcard("D:\\ZEZIZODO\\"), "D:\\ZEZIZODO\\Morvo_*.tmp");
}

TEST_F(DriveFolder, DriveCheckNeedsFreeSpaceAndAWritableRoot) {
  EXPECT_TRUE(DriveCheck(kDrive));
  EXPECT_FALSE(test::Exists("U:\\MORVO_TEST.DAT"));  // the test file goes at once
  EXPECT_FALSE(DriveCheck("Q:"));                    // no such drive
  // With no free space left the check fails and still leaves no test file behind.
  ASSERT_TRUE(test::FillTo(kDrive, 0));
  EXPECT_FALSE(DriveCheck(kDrive));
  EXPECT_FALSE(test::Exists("U:\\MORVO_TEST.DAT"));
  // Deleting the filler file gives the space back and the check passes again.
  DeleteFileA("U:\\filler.bin");
  EXPECT_TRUE(DriveCheck(kDrive));
}

TEST_F(DriveFolder, DeleteWorkFilesTakesOnlyMatchingFiles) {
  MakeWorkFiles(3);
  ASSERT_TRUE(test::WriteWhole(kFolder + "keep.txt", "x"));
  ASSERT_TRUE(test::WriteWhole(kFolder + "Morvo_.dat", "x"));
  ASSERT_TRUE(CreateDirectoryA((kFolder + "Morvo_sub.tmp").c_str(), nullptr));
  DeleteWorkFiles(WorkFileWildcard(kFolder));
  std::vector<std::string> left = test::ListNames(kFolder + "*");
  std::sort(left.begin(), left.end());
  // The wildcard takes plain files only: Morvo_.dat lacks the .tmp ending, and the matching
  // directory is kept.
  EXPECT_EQ(left, (std::vector<std::string>{"Morvo_.dat", "Morvo_sub.tmp", "keep.txt"}));
  DeleteWorkFiles("U:\\NOFOLDER\\Morvo_*.tmp");  // a missing folder is no error
}

// A pass cut short while it filled the file table leaves a work file under a name made of its
// pattern's characters, far outside any code page: the clean-up takes it like the others.
TEST_F(DriveFolder, DeleteWorkFilesTakesNamesOfAnyCharacters) {
  MakeWorkFiles(1);
  // Made through the wide call so the name reaches the disk exactly as written.
  const std::wstring odd = L"U:\\ZEZIZODO\\Morvo_\x5555\xAAAA\xFFFD\xD83D\xDD25.tmp";
  HANDLE h = CreateFileW(odd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  ASSERT_TRUE(test::WriteWhole(kFolder + "keep.txt", "x"));
  DeleteWorkFiles(WorkFileWildcard(kFolder));
  EXPECT_EQ(GetFileAttributesW(odd.c_str()), INVALID_FILE_ATTRIBUTES);
  // The folder itself stays, as keep.txt is still in it.
  EXPECT_EQ(test::ListNames(kFolder + "*"), (std::vector<std::string>{"keep.txt"}));
}

TEST_F(DriveFolder, LeftoverCheckYesDeletesFilesAndFolder) {
  MakeWorkFiles(2);
  test::Recorder ui;
  ui.Answer(kAnswerYes);
  // Text after the drive letter does not reach the caption, which names only U:.
  LeftoverCheck(ui, "U: [Small]");
  std::vector<Event> asks = Asks(ui);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "FreeSpace overwritten on previous session, Restore it?");
  EXPECT_EQ(asks[0].caption, "Info Needed for Drive U:");
  EXPECT_EQ(asks[0].flags, kBoxYesNo | kIconQuestion);
  // Yes removes the work files and then the emptied folder.
  EXPECT_FALSE(test::Exists("U:\\ZEZIZODO"));
  // The drive button is reported as enabled once the check ends, and no folder is opened.
  EXPECT_EQ(ui.Texts("drivebutton"), std::vector<std::string>{"1"});
  EXPECT_EQ(ui.Count("openfolder"), 0);
}

TEST_F(DriveFolder, LeftoverCheckNoKeepsTheFiles) {
  MakeWorkFiles(2);
  test::Recorder ui;
  ui.Answer(kAnswerNo);
  LeftoverCheck(ui, kDrive);
  EXPECT_EQ(Asks(ui).size(), 1u);
  // No leaves both work files in place.
  EXPECT_EQ(test::ListNames(kFolder + "*"), (std::vector<std::string>{"Morvo_00001.tmp", "Morvo_00002.tmp"}));
  EXPECT_EQ(ui.Texts("drivebutton"), std::vector<std::string>{"1"});
}

TEST_F(DriveFolder, LeftoverCheckWithAForeignFileOpensTheFolder) {
  MakeWorkFiles(2);
  ASSERT_TRUE(test::WriteWhole(kFolder + "mine.doc", "x"));
  test::Recorder ui;
  ui.Answer(kAnswerYes);
  LeftoverCheck(ui, kDrive);
  std::vector<Event> asks = Asks(ui);
  ASSERT_EQ(asks.size(), 2u);
  // The work files still go, but the foreign file keeps the folder, so a stop box explains and the
  // folder is opened.
  EXPECT_EQ(asks[1].text,
            "Folder Not Empty, Could Not Remove:\r\r"
            "You can delete all of the Morvo... .tmp files in the\r"
            "folder U:\\ZEZIZODO\\   manually...\r\r"
            "Now opening U:\\ZEZIZODO\\");
  EXPECT_EQ(asks[1].caption, "Error Removing Folder");
  EXPECT_EQ(asks[1].flags, kBoxOk | kIconStop);
  EXPECT_EQ(test::ListNames(kFolder + "*"), std::vector<std::string>{"mine.doc"});
  std::vector<std::string> flat;
  for (const Event& e : ui.Events()) flat.push_back(e.kind + " " + e.text);
  // Events in order: the question, the error box, opening the folder, then the drive button.
  ASSERT_EQ(flat.size(), 4u);
  EXPECT_EQ(flat[2], "openfolder U:\\ZEZIZODO\\");
  EXPECT_EQ(flat[3], "drivebutton 1");
}

TEST_F(DriveFolder, LeftoverCheckWithoutWorkFilesAsksNothing) {
  test::Recorder none;
  // With no work folder nothing is asked, yet the drive button is still set.
  LeftoverCheck(none, kDrive);
  EXPECT_EQ(Asks(none).size(), 0u);
  EXPECT_EQ(none.Texts("drivebutton"), std::vector<std::string>{"1"});

  // A folder holding other things only is not a leftover.
  ASSERT_TRUE(CreateDirectoryA(kFolder.c_str(), nullptr));
  ASSERT_TRUE(test::WriteWhole(kFolder + "notes.txt", "x"));
  test::Recorder other;
  LeftoverCheck(other, kDrive);
  EXPECT_EQ(Asks(other).size(), 0u);
}

TEST_F(DriveFolder, LeftoverCheckOnAFullDriveDisablesTheButton) {
  MakeWorkFiles(1);
  ASSERT_TRUE(test::FillTo(kDrive, 0));
  test::Recorder ui;
  ui.Answer(kAnswerNo);
  // A full drive turns the drive button off even though leftovers were found.
  LeftoverCheck(ui, kDrive);
  EXPECT_EQ(ui.Texts("drivebutton"), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace zz
