// The file wipe job on real files of the test drives T: (48 MiB) and U: (8 MiB), with the
// recording seam answering its message boxes.
#include "shredder/file_shred.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jobs/run_values.h"
#include "shred_recorder.h"
#include "shredder/file_list_model.h"
#include "test_files.h"

namespace zz {
namespace {

using test::AllBytes;
using test::Exists;
using test::MakeFile;
using test::ShredRecorder;
using test::SizeOf;

// Status lines written during a pass end in ", " plus this text, because SetUp hands it to
// SetEstimateText; the tests match whole status lines with that suffix.
constexpr const char* kEstimate = "Est. Time Remain: a few seconds";
// One block is 512 KiB. Written files come out rounded up to whole blocks, so a 1000-byte file
// becomes 524288 bytes and a file of kBlock + 1 bytes becomes two blocks.
constexpr std::uint64_t kBlock = 524288;
// The end message when exactly one listed file stays. The tests expect it as the only "ask" text
// whenever a single file is kept.
constexpr const char* kOneNotDestroyed =
    "1 listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.";

// FileShred works on shared globals: FileList, JobState, StopRequested, the byte counters and
// VerifyErrorCount. Each test therefore starts from a reset list and reset run values, in a fresh
// folder on T: named after the test.
class FileShredTest : public ::testing::Test {
 protected:
  // The order matters. Shared values and the list are reset before any file work, so nothing left
  // by an earlier test leaks into this one.
  void SetUp() override {
    ResetRunValues();
    FileList.Clear();
    SetEstimateText(kEstimate);
    dir_ = std::string("T:\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A folder left behind by an interrupted earlier run is removed first. Otherwise
    // CreateDirectoryA would fail on the existing folder and the test would stop.
    test::RemoveTree(dir_);
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
  }
  void TearDown() override {
    FileList.Clear();
    test::RemoveTree(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
  // With a subfolder name, the subfolder is created as a side effect, and a failed create (for
  // example an existing folder) is ignored. The result always ends with a backslash, the form
  // FileList.Add is given folders in.
  std::string Folder(const std::string& sub = "") const {
    if (sub.empty()) return dir_ + "\\";
    CreateDirectoryA((dir_ + "\\" + sub).c_str(), nullptr);
    return dir_ + "\\" + sub + "\\";
  }
  // Adds an entry to the shared list. Without a folder, the entry goes in the test's own folder.
  void List(const std::string& name, const std::string& folder = "") {
    FileList.Add(name, folder.empty() ? Folder() : folder);
  }
  // In these tests patternList holds pass codes in pass order. Per the assertions, 1 writes zeros,
  // 2 ones, 3 random data and 5 the byte 0xAA; 11, 12 and 13 are followed by a read-back
  // ("verify"). halt sets haltOnError, which stops the job after a read-back difference.
  static FileJobOptions Options(const std::string& patterns, bool rename = false, bool overwriteOnly = false,
                                bool halt = false) {
    FileJobOptions o;
    o.wipeType = 5;
    o.patternList = patterns;
    o.rename = rename;
    o.overwriteOnly = overwriteOnly;
    o.haltOnError = halt;
    return o;
  }
  // The remaining entries in list order. Renamed entries appear under their Morvo_NNNNN.tmp names,
  // so this shows both which files stayed and what they are called now.
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < FileList.Count(); ++r) out.push_back(FileList.Entry(r).name);
    return out;
  }
  // Also true for an empty list.
  static bool StatusesEmpty() {
    for (std::size_t r = 0; r < FileList.Count(); ++r)
      if (!FileList.Entry(r).status.empty()) return false;
    return true;
  }
  // The job put every shared value back.
  static void ExpectIdle(const ShredRecorder& ui) {
    // After any ending (normal, stopped, cancelled or refused at validation), every shared value
    // must be zero again.
    EXPECT_EQ(JobState, 0);
    EXPECT_EQ(StopRequested, 0);
    EXPECT_EQ(CurrentPercent, 0);
    EXPECT_EQ(BytesPlanned, 0u);
    EXPECT_EQ(BytesWritten, 0u);
    EXPECT_EQ(EstimatePaused, 0);
    // The recorder must have seen state 2 exactly once at the start and state 0 exactly once at
    // the end. A second announcement or a missing return to idle both fail here.
    std::vector<std::string> states = ui.Texts("state");
    EXPECT_EQ(states, (std::vector<std::string>{"2", "0"}));
  }

  std::string dir_;
};

TEST_F(FileShredTest, RenameAndHeavyShowEveryStatusInTurnAndDelete) {
  ASSERT_TRUE(MakeFile(Path("secret.doc"), 2 * kBlock + 7));  // over 1 MiB: every status repaints
  List("secret.doc");
  ShredRecorder ui;
  // rename=true with three passes. The pass lines below show the order: check, rename, each
  // overwrite, delete.
  FileShred(ui, Options("1,2,3", true));

  // The entry's status keeps "renamed, " before each pass count, and "writing..." shows between
  // passes because the file is over a block. The last status is "DELETED!".
  EXPECT_EQ(ui.Seen(0), (std::vector<std::string>{"renamed", "writing...", "renamed, 1 overwrite", "writing...",
                                                   "renamed, 2 overwrite", "writing...", "renamed, 3 overwrite",
                                                   "DELETED!"}));
  EXPECT_FALSE(Exists(Path("secret.doc")));
  // The renamed file is gone too, so the deletion reached the new name and not only the old one.
  EXPECT_FALSE(Exists(Path("Morvo_00001.tmp")));
  EXPECT_TRUE(FileList.Empty());
  EXPECT_EQ(ui.Count("ask"), 0);
  EXPECT_EQ(ui.Count("done"), 1);

  std::vector<std::string> passLines = ui.Texts("pass");
  std::vector<std::string> expected = {"Checking Files...", "Renaming Files...",
                                       "Overwriting: Pass # 1 of 3  Pattern = All Zeros",
                                       "Overwriting: Pass # 2 of 3  Pattern = All Ones",
                                       "Building Random Data Block",
                                       "Overwriting: Pass # 3 of 3  Pattern = Random Pattern", "Deleting Files..."};
  // Consecutive repeats of a pass line are collapsed before comparing, so only the sequence of
  // distinct lines counts. "Building Random Data Block" must come right before the random pass.
  std::vector<std::string> got;
  for (const std::string& l : passLines)
    if (got.empty() || got.back() != l) got.push_back(l);
  EXPECT_EQ(got, expected);

  // Pass 1 starts at file 0; a pass that wrote all it planned shows 100% at the next one's start.
  EXPECT_TRUE(ui.HasStatus("File 1 of 1 - 100% Complete"));  // validation
  // Before pass 1 the counter shows file 0 with no estimate; from the first file on, the estimate
  // suffix follows.
  EXPECT_TRUE(ui.HasStatus("File 0 of 1 - 0% Complete"));
  EXPECT_TRUE(ui.HasStatus(std::string("File 1 of 1 - 0% Complete, ") + kEstimate));
  EXPECT_TRUE(ui.HasStatus(std::string("File 1 of 1 - 100% Complete, ") + kEstimate));
  ExpectIdle(ui);
}

TEST_F(FileShredTest, ProgressCountsTheWholeJobAndMovesEveryTenBlocks) {
  // 12 blocks plus one 1-byte file rounded up to a block gives 13 blocks per pass, so each
  // percentage below is a share of 13.
  ASSERT_TRUE(MakeFile(Path("big.bin"), 12 * kBlock));
  ASSERT_TRUE(MakeFile(Path("small.bin"), 1));
  List("big.bin");
  List("small.bin");
  std::vector<std::uint64_t> planned, written;
  ShredRecorder ui;
  // Samples the shared byte counters at the instant each "Overwriting:" line is shown, that is, at
  // the start of each pass.
  ui.onPassLine = [&](const std::string& line) {
    if (line.rfind("Overwriting:", 0) == 0) {
      planned.push_back(BytesPlanned);
      written.push_back(BytesWritten);
    }
  };
  FileShred(ui, Options("1,2", false, true));

  // BytesPlanned covers every pass of the job from the start: 2 passes times 13 blocks.
  // BytesWritten is 0 when pass 1 starts and 13 blocks when pass 2 starts.
  EXPECT_EQ(planned, (std::vector<std::uint64_t>{2 * 13 * kBlock, 2 * 13 * kBlock}));
  EXPECT_EQ(written, (std::vector<std::uint64_t>{0, 13 * kBlock}));
  const std::string est = std::string(", ") + kEstimate;
  std::vector<std::string> expected = {
      "File 0 of 2 - 0% Complete",        "File 1 of 2 - 0% Complete" + est,
      "File 1 of 2 - 76% Complete" + est,  // after 10 of 13 blocks
      "File 2 of 2 - 92% Complete" + est,
      "File 1 of 2 - 100% Complete" + est,  // pass 2 starts where pass 1 ended, without file 0
      "File 1 of 2 - 76% Complete" + est,
      "File 2 of 2 - 92% Complete" + est};
  std::vector<std::string> got;
  // Keeps only file-counter lines of this two-file job and drops other status texts.
  for (const std::string& t : ui.Texts("status"))
    if (t.rfind("File", 0) == 0 && t.find(" of 2 ") != std::string::npos) got.push_back(t);
  // Validation's lines come first.
  ASSERT_GE(got.size(), expected.size());
  // Only the tail is compared, since validation's own "File x of 2" lines come first and their
  // count is not fixed here.
  EXPECT_EQ(std::vector<std::string>(got.end() - static_cast<std::ptrdiff_t>(expected.size()), got.end()), expected);
  ExpectIdle(ui);
}

TEST_F(FileShredTest, UserStopEndsWithoutDeletionAndKeepsTheEntries) {
  ASSERT_TRUE(MakeFile(Path("a.bin"), 3 * kBlock, 'a'));
  ASSERT_TRUE(MakeFile(Path("b.bin"), 10, 'b'));
  List("a.bin");
  List("b.bin");
  ShredRecorder ui;
  // Raising the shared flag directly when pass 2 is announced. The job then stops partway through
  // pass 2.
  ui.onPassLine = [](const std::string& line) {
    if (line.rfind("Overwriting: Pass # 2", 0) == 0) StopRequested = 1;  // as the stop button does
  };
  FileShred(ui, Options("1,2,3", true));

  EXPECT_EQ(ui.Count("done"), 0);  // the stop button already let go of the worker
  // Renaming had already happened before the stop, so the entries keep their new names in list
  // order, and their statuses are cleared.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Morvo_00001.tmp", "Morvo_00002.tmp"}));
  EXPECT_TRUE(StatusesEmpty());
  // Pass 2 wrote one block of the first file, then stopped between blocks.
  std::vector<unsigned char> a = test::ReadAll(Path("Morvo_00001.tmp"));
  ASSERT_EQ(a.size(), 3 * kBlock);
  // Block 0 already holds pass 2's ones and block 1 still holds pass 1's zeros. That shows the
  // stop was taken after one block of pass 2.
  EXPECT_EQ(a[0], 0xFF);
  EXPECT_EQ(a[kBlock], 0x00);
  // The second file never got pass 2, so it still holds only pass 1's zeros.
  EXPECT_TRUE(AllBytes(Path("Morvo_00002.tmp"), 0x00));
  for (const std::string& l : ui.Texts("pass")) EXPECT_EQ(l.find("Pass # 3"), std::string::npos);
  ExpectIdle(ui);
}

TEST_F(FileShredTest, UltraShowsVerifyAfterPassThreeAndFourOverwriteAfterPassFour) {
  ASSERT_TRUE(MakeFile(Path("u.bin"), 1000));
  List("u.bin");
  ShredRecorder ui;
  // Nine passes. The three 13s each write a random pattern and then read it back, which gives the
  // three verification lines below.
  FileShred(ui, Options("1,2,13,4,5,13,2,1,13", false, true));

  std::vector<std::string> seen = ui.Seen(0);
  ASSERT_GE(seen.size(), 5u);
  // The first 13 is pass 3, so its read-back shows "verify" right after "3 overwrite" and before
  // pass 4.
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5),
            (std::vector<std::string>{"1 overwrite", "2 overwrite", "3 overwrite", "verify", "4 overwrite"}));
  EXPECT_EQ(seen.back(), "verify");
  int verifyLines = 0;
  for (const std::string& l : ui.Texts("pass")) verifyLines += l == "++ Verification Pass ++   Pattern = Random Pattern";
  EXPECT_EQ(verifyLines, 3);
  EXPECT_EQ(VerifyErrorCount, 0u);
  EXPECT_EQ(ui.Count("ask"), 0);
  // Overwrite Only keeps the 1000-byte file, now rounded up to one block.
  EXPECT_EQ(SizeOf(Path("u.bin")), kBlock);
  EXPECT_TRUE(StatusesEmpty());
  ExpectIdle(ui);
}

// Rename numbering runs across the whole job and skips names already taken. one.txt becomes 00001
// in A. In B, 00002 exists, so two.txt takes 00003 and three.txt takes 00004.
TEST_F(FileShredTest, OverwriteOnlyKeepsRenamedRoundedFilesHoldingThePattern) {
  const std::string a = Folder("A"), b = Folder("B");
  ASSERT_TRUE(MakeFile(a + "one.txt", 1));
  ASSERT_TRUE(MakeFile(b + "two.txt", kBlock));
  ASSERT_TRUE(MakeFile(b + "three.txt", kBlock + 1));
  ASSERT_TRUE(MakeFile(b + "Morvo_00002.tmp", 10, 'k'));  // not listed: must survive
  FileList.Add("one.txt", a);
  FileList.Add("two.txt", b);
  FileList.Add("three.txt", b);
  ShredRecorder ui;
  FileShred(ui, Options("5", true, true));

  EXPECT_EQ(Names(), (std::vector<std::string>{"Morvo_00001.tmp", "Morvo_00003.tmp", "Morvo_00004.tmp"}));
  EXPECT_TRUE(StatusesEmpty());
  EXPECT_EQ(SizeOf(a + "Morvo_00001.tmp"), kBlock);
  EXPECT_EQ(SizeOf(b + "Morvo_00003.tmp"), kBlock);
  // kBlock + 1 bytes needs two blocks; 1 byte and exactly kBlock each need one.
  EXPECT_EQ(SizeOf(b + "Morvo_00004.tmp"), 2 * kBlock);
  for (const std::string& p : {a + "Morvo_00001.tmp", b + "Morvo_00003.tmp", b + "Morvo_00004.tmp"})
    EXPECT_TRUE(AllBytes(p, 0xAA)) << p;
  EXPECT_TRUE(AllBytes(b + "Morvo_00002.tmp", 'k'));
  EXPECT_EQ(SizeOf(b + "Morvo_00002.tmp"), 10u);
  // The original names are gone, and the unlisted Morvo_00002.tmp keeps its 10 bytes of 'k'.
  for (const std::string& p : {a + "one.txt", b + "two.txt", b + "three.txt"}) EXPECT_FALSE(Exists(p)) << p;
  EXPECT_EQ(ui.Count("done"), 1);
  ExpectIdle(ui);
}

TEST_F(FileShredTest, EmptyFileStaysEmptyCountsABlockAndIsDeleted) {
  ASSERT_TRUE(MakeFile(Path("full.bin"), kBlock));
  ASSERT_TRUE(MakeFile(Path("empty.bin"), 0));
  List("full.bin");
  List("empty.bin");
  {
    ShredRecorder ui;
    // Pattern 11 writes zeros and then reads them back. Overwrite Only keeps both files for
    // inspection.
    FileShred(ui, Options("11", false, true));
    // A zero-length file is not grown to a block even though a block was planned for it.
    EXPECT_EQ(SizeOf(Path("empty.bin")), 0u);
    EXPECT_TRUE(AllBytes(Path("full.bin"), 0x00));
    EXPECT_EQ(VerifyErrorCount, 0u);
    // The empty file's planned block is never written, so the pass stops at 50%.
    EXPECT_TRUE(ui.HasStatus(std::string("File 2 of 2 - 50% Complete, ") + kEstimate));
    EXPECT_FALSE(ui.HasStatus(std::string("File 2 of 2 - 100% Complete, ") + kEstimate));
    // The empty file still goes through both the overwrite and the read-back statuses.
    EXPECT_EQ(ui.Seen(1), (std::vector<std::string>{"1 overwrite", "verify"}));
  }
  ShredRecorder ui;
  // The same pattern without Overwrite Only deletes both files, the empty one included, with no
  // message.
  FileShred(ui, Options("11"));
  EXPECT_FALSE(Exists(Path("empty.bin")));
  EXPECT_FALSE(Exists(Path("full.bin")));
  EXPECT_EQ(ui.Count("ask"), 0);
  ExpectIdle(ui);
}

TEST_F(FileShredTest, ReadOnlyYesClearsTheAttributesNoDropsTheFile) {
  ASSERT_TRUE(MakeFile(Path("yes.txt"), 100, 'y'));
  ASSERT_TRUE(MakeFile(Path("no.txt"), 100, 'n'));
  ASSERT_TRUE(SetFileAttributesA(Path("yes.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesA(Path("no.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  List("yes.txt");
  List("no.txt");
  ShredRecorder ui;
  // Answers are used in the order the boxes appear: Yes for yes.txt (listed first), No for no.txt.
  ui.Answer(kAnswerYes);
  ui.Answer(kAnswerNo);
  FileShred(ui, Options("2", false, true));

  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[0].text, "file: " + Path("yes.txt") + "\ris marked Read Only, Continue?");
  EXPECT_EQ(asks[0].caption, "Read Only File!");
  EXPECT_EQ(asks[0].flags, kBoxYesNo | kIconQuestion);
  EXPECT_EQ(asks[1].text, "file: " + Path("no.txt") + "\ris marked Read Only, Continue?");

  DWORD yes = GetFileAttributesA(Path("yes.txt").c_str());
  // Yes clears the read-only and hidden attributes, and the file is then written with pattern 2's
  // ones.
  EXPECT_EQ(yes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
  EXPECT_TRUE(AllBytes(Path("yes.txt"), 0xFF));
  // No keeps the attribute and the contents, and it removes the entry from the list, so only
  // yes.txt remains.
  EXPECT_TRUE(GetFileAttributesA(Path("no.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(AllBytes(Path("no.txt"), 'n'));
  EXPECT_EQ(Names(), (std::vector<std::string>{"yes.txt"}));
  ExpectIdle(ui);
}

// A file another program holds open (in any sharing mode) is not written and stays listed,
// saying so; the end of the job tells how many files were not destroyed.
TEST_F(FileShredTest, FileHeldOpenByAnotherIsKeptAndReportedInAnySharingMode) {
  // Two sharing modes: none at all, and read, write and delete together. The job must keep the
  // file in both.
  for (DWORD share : {0ul, static_cast<unsigned long>(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
    FileList.Clear();
    ResetRunValues();
    ASSERT_TRUE(MakeFile(Path("held.txt"), 100, 'h'));
    ASSERT_TRUE(MakeFile(Path("free.txt"), 100));
    // Opened for reading only and held through the whole FileShred call, then closed right after
    // it.
    HANDLE held = CreateFileA(Path("held.txt").c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The open really is refused to an exclusive opener here.
    HANDLE probe = CreateFileA(Path("held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    // Confirms the premise. If the exclusive probe were granted, the test would prove nothing.
    ASSERT_EQ(probe, INVALID_HANDLE_VALUE) << share;
    List("held.txt");
    List("free.txt");
    ShredRecorder ui;
    FileShred(ui, Options("1"));
    CloseHandle(held);

    EXPECT_EQ(ui.Texts("ask"), (std::vector<std::string>{kOneNotDestroyed})) << share;
    EXPECT_TRUE(AllBytes(Path("held.txt"), 'h')) << share;
    EXPECT_EQ(SizeOf(Path("held.txt")), 100u) << share;
    EXPECT_FALSE(Exists(Path("free.txt"))) << share;
    EXPECT_EQ(Names(), (std::vector<std::string>{"held.txt"}));
    EXPECT_EQ(FileList.Entry(0).status, "in use");
    ExpectIdle(ui);
  }
}

// Entries validation cannot work on stay in the list with the reason, and the job ends with the
// count of files not destroyed (the "Nothing to do!" text would claim the list was emptied).
TEST_F(FileShredTest, VanishedFilesFoldersAndWildcardsStayListedWithTheirReasonsAndEndTheJob) {
  // Four entries that cannot be worked on: a missing file, a folder, a wildcard and a file in a
  // missing folder. A wildcard is not expanded and is reported as "not found".
  Folder("sub");
  List("gone.txt");
  List("sub");
  List("*.txt");
  List("gone", Folder() + "nofolder\\");
  ShredRecorder ui;
  FileShred(ui, Options("1"));

  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "4 listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.");
  EXPECT_EQ(asks[0].caption, "Files Not Destroyed!");
  EXPECT_EQ(asks[0].flags, kBoxOk | kIconExclamation);
  // No valid file remains, so no overwrite pass is ever announced.
  for (const std::string& l : ui.Texts("pass")) EXPECT_EQ(l.find("Overwriting"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"gone.txt", "sub", "*.txt", "gone"}));
  std::vector<std::string> statuses;
  for (std::size_t r = 0; r < FileList.Count(); ++r) statuses.push_back(FileList.Entry(r).status);
  // The reasons stay in list order next to their entries.
  EXPECT_EQ(statuses, (std::vector<std::string>{"not found", "not a file", "not found", "not found"}));
  EXPECT_EQ(ui.Count("done"), 1);
  ExpectIdle(ui);
}

// When the user's own answers took every entry off the list, the design's message is still true.
TEST_F(FileShredTest, ListEmptiedByReadOnlyAnswersEndsWithNothingToDo) {
  ASSERT_TRUE(MakeFile(Path("ro.txt"), 10, 'r'));
  ASSERT_TRUE(SetFileAttributesA(Path("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  List("ro.txt");
  ShredRecorder ui;
  // No to the read-only box removes the only entry, so the second box is the "Nothing to do!" text
  // and not the count of files not destroyed.
  ui.Answer(kAnswerNo);
  FileShred(ui, Options("1"));

  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[1].text, "All Files removed from list during validation process.  Nothing to do!");
  EXPECT_EQ(asks[1].caption, "No Files Selected!");
  EXPECT_EQ(asks[1].flags, kBoxOk | kIconExclamation);
  EXPECT_TRUE(FileList.Empty());
  // The declined file is never written.
  EXPECT_TRUE(AllBytes(Path("ro.txt"), 'r'));
  ExpectIdle(ui);
}

TEST_F(FileShredTest, OneVanishedFileAmongOthersIsKeptOutOfTheCountAndAHiddenOneIsWritten) {
  ASSERT_TRUE(MakeFile(Path("a.txt"), 10));
  ASSERT_TRUE(MakeFile(Path("c.txt"), 10));
  ASSERT_TRUE(SetFileAttributesA(Path("c.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));  // overwritten like any other
  List("a.txt");
  // b.txt is never created, so validation marks it "not found" and leaves it out of the file
  // count.
  List("b.txt");
  List("c.txt");
  ShredRecorder ui;
  FileShred(ui, Options("1", false, true));
  EXPECT_EQ(ui.Texts("ask"), (std::vector<std::string>{kOneNotDestroyed}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(FileList.Entry(1).status, "not found");
  EXPECT_EQ(FileList.Entry(2).status, "");
  EXPECT_TRUE(AllBytes(Path("c.txt"), 0x00));
  // The hidden file is written with no question asked and rounded up to a block like any other.
  EXPECT_EQ(SizeOf(Path("c.txt")), kBlock);
  EXPECT_TRUE(ui.HasStatus("File 2 of 2 - 100% Complete"));  // b.txt left the count
  ExpectIdle(ui);
}

// Holds a file open exclusively from the moment a pass line appears until it is released.
struct Holder {
  // Stays INVALID_HANDLE_VALUE until the first successful Take. A failed open leaves it there, so
  // a later Take tries again.
  HANDLE h = INVALID_HANDLE_VALUE;
  // Only the first successful open counts, so a callback that fires on every pass line opens the
  // file just once. Sharing mode 0 refuses every other opener, the job included.
  void Take(const std::string& path) {
    if (h == INVALID_HANDLE_VALUE)
      h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  // Releases the file when the Holder goes out of scope, after the test's checks have run.
  ~Holder() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

TEST_F(FileShredTest, CancelInOverwritePassSkippedStopsWithoutDeleting) {
  ASSERT_TRUE(MakeFile(Path("first.txt"), 100, 'f'));
  ASSERT_TRUE(MakeFile(Path("second.txt"), 100, 's'));
  List("first.txt");
  List("second.txt");
  Holder hold;
  ShredRecorder ui;
  // The hold starts when pass 1 is announced. first.txt is written, and the job's open of
  // second.txt then fails.
  ui.onPassLine = [&](const std::string& line) {
    if (line.rfind("Overwriting:", 0) == 0) hold.Take(Path("second.txt"));
  };
  // Cancel in the OK/Cancel error box ends the whole job: no second pass and no deletion.
  ui.Answer(kAnswerCancel);
  FileShred(ui, Options("1,2"));

  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "ERROR: Opening File:\r\rsecond.txt\r\rOverwrite Pass Skipped!");
  EXPECT_EQ(asks[0].caption, "Critical Error!");
  EXPECT_EQ(asks[0].flags, kBoxOkCancel | kIconStop);
  EXPECT_EQ(ui.Count("done"), 1);
  EXPECT_TRUE(AllBytes(Path("first.txt"), 0x00));  // pass 1 wrote it, pass 2 never came
  EXPECT_EQ(SizeOf(Path("second.txt")), 100u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"first.txt", "second.txt"}));
  // A cancelled job clears every entry's status.
  EXPECT_TRUE(StatusesEmpty());
  for (const std::string& l : ui.Texts("pass")) EXPECT_NE(l, "Deleting Files...");
  ExpectIdle(ui);
}

// OK in the box goes on with the other files, but the skipped file was not written in that pass:
// it is not deleted and says why. A deletion that fails keeps its file with the error number.
TEST_F(FileShredTest, OkInOverwritePassSkippedKeepsThatFileAndAFailedDeletionShowsItsError) {
  ASSERT_TRUE(MakeFile(Path("first.txt"), 100, 'f'));
  ASSERT_TRUE(MakeFile(Path("second.txt"), 100, 's'));
  ASSERT_TRUE(MakeFile(Path("third.txt"), 100, 't'));
  List("first.txt");
  List("second.txt");
  List("third.txt");
  Holder hold, holdAtDeletion;
  ShredRecorder ui;
  ui.onPassLine = [&](const std::string& line) {
    // second.txt is held from the first pass, so it is skipped and reported as "in use".
    if (line.rfind("Overwriting:", 0) == 0) hold.Take(Path("second.txt"));
    // third.txt is written and then held when deletion starts, so only its deletion fails.
    if (line == "Deleting Files...") holdAtDeletion.Take(Path("third.txt"));
  };
  // OK lets the job go on to the other files.
  ui.Answer(kAnswerOk);
  FileShred(ui, Options("1"));

  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[0].text, "ERROR: Opening File:\r\rsecond.txt\r\rOverwrite Pass Skipped!");
  EXPECT_EQ(asks[1].text, "2 listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.");
  EXPECT_EQ(asks[1].caption, "Files Not Destroyed!");
  EXPECT_FALSE(Exists(Path("first.txt")));
  EXPECT_EQ(ui.SeenFor("first.txt"), (std::vector<std::string>{"1 overwrite", "DELETED!"}));
  EXPECT_EQ(ui.SeenFor("second.txt"), (std::vector<std::string>{"in use"}));  // skipped: kept its status, then why
  // A failed deletion shows "Err " with the error number in place of "DELETED!".
  EXPECT_EQ(ui.SeenFor("third.txt"), (std::vector<std::string>{"1 overwrite", "Err 70"}));
  EXPECT_TRUE(AllBytes(Path("second.txt"), 's'));
  EXPECT_TRUE(AllBytes(Path("third.txt"), 0x00));  // written, then held: kept
  EXPECT_EQ(Names(), (std::vector<std::string>{"second.txt", "third.txt"}));
  EXPECT_EQ(FileList.Entry(0).status, "in use");
  EXPECT_EQ(FileList.Entry(1).status, "Err 70");
  ExpectIdle(ui);
}

// A second writer changes blocks 0, 1 and 3 of the first file between the writes and the read-back.
void SpoilBeforeReadBack(ShredRecorder& ui, const std::string& path) {
  // Replaces any earlier onPassLine. It changes byte 17 of blocks 0, 1 and 3 to 0x5A each time a
  // verification pass is announced. The path is captured by value, so the callback does not depend
  // on the caller's string.
  ui.onPassLine = [path](const std::string& line) {
    if (line.rfind("++ Verification Pass ++", 0) == 0)
      for (std::uint64_t b : {0ull, 1ull, 3ull}) test::Poke(path, b * kBlock + 17, 0x5A);
  };
}

TEST_F(FileShredTest, VerifyErrorsWithoutHaltFinishAndReportTheCount) {
  ASSERT_TRUE(MakeFile(Path("a.bin"), 4 * kBlock));
  ASSERT_TRUE(MakeFile(Path("b.bin"), 10));
  List("a.bin");
  List("b.bin");
  ShredRecorder ui;
  SpoilBeforeReadBack(ui, Path("a.bin"));
  // Pattern 11, a zero write then a read-back, without halt. Three spoiled blocks count three
  // errors, one per block and not per byte.
  FileShred(ui, Options("11"));

  EXPECT_EQ(VerifyErrorCount, 3u);
  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "Errors During Verification Process = 3 verify error(s)");
  EXPECT_EQ(asks[0].caption, "Verify Errors!");
  EXPECT_EQ(asks[0].flags, kBoxOk | kIconExclamation);
  // The message comes after the deletion.
  std::vector<test::Event> events = ui.Events();
  std::size_t deleting = 0, ask = 0;
  for (std::size_t k = 0; k < events.size(); ++k) {
    if (events[k].kind == "pass" && events[k].text == "Deleting Files...") deleting = k;
    if (events[k].kind == "ask") ask = k;
  }
  // The verify-error box comes only after the deletion: the index of the last "ask" event must be
  // above the index of "Deleting Files...".
  EXPECT_LT(deleting, ask);
  EXPECT_FALSE(Exists(Path("a.bin")));
  EXPECT_FALSE(Exists(Path("b.bin")));
  EXPECT_EQ(ui.Count("done"), 1);
  ExpectIdle(ui);
}

TEST_F(FileShredTest, VerifyErrorWithHaltStopsAfterThatFile) {
  ASSERT_TRUE(MakeFile(Path("a.bin"), 4 * kBlock));
  ASSERT_TRUE(MakeFile(Path("b.bin"), 10));
  List("a.bin");
  List("b.bin");
  ShredRecorder ui;
  SpoilBeforeReadBack(ui, Path("a.bin"));
  // "11,2" with halt on. The read-back of a.bin finds differences, so pass 2 never starts and
  // nothing is deleted.
  FileShred(ui, Options("11,2", false, false, true));

  EXPECT_EQ(VerifyErrorCount, 3u);
  EXPECT_EQ(ui.Count("done"), 1);
  EXPECT_TRUE(Exists(Path("a.bin")));
  EXPECT_TRUE(AllBytes(Path("b.bin"), 0x00));  // written, never read back, never deleted
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_TRUE(StatusesEmpty());
  // b.bin was written in pass 1 but the job halted before reading it back.
  for (const std::string& s : ui.Seen(1)) EXPECT_NE(s, "verify");
  for (const std::string& l : ui.Texts("pass")) EXPECT_EQ(l.find("Pass # 2"), std::string::npos);
  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].text, "Errors During Verification Process = 3 verify error(s)");
  ExpectIdle(ui);
}

TEST_F(FileShredTest, FileThatCannotBeReadBackCountsOneErrorAndHaltsAfterTheNextFile) {
  ASSERT_TRUE(MakeFile(Path("a.bin"), 10));
  ASSERT_TRUE(MakeFile(Path("b.bin"), 10));
  ASSERT_TRUE(MakeFile(Path("c.bin"), 10));
  List("a.bin");
  List("b.bin");
  List("c.bin");
  Holder hold;
  ShredRecorder ui;
  ui.onPassLine = [&](const std::string& line) {
    // a.bin is held from the first verification line, so its read-back cannot open it.
    if (line.rfind("++", 0) == 0) hold.Take(Path("a.bin"));
  };
  ui.Answer(kAnswerOk);
  // Pattern 12 with halt. The unreadable file counts as one verify error and is answered with OK.
  FileShred(ui, Options("12", false, false, true));

  std::vector<test::Event> asks = ui.Asks();
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[0].text, "ERROR: Opening File:\r\ra.bin\r\rVerify Pass Skipped!");
  EXPECT_EQ(asks[0].flags, kBoxOkCancel | kIconStop);
  EXPECT_EQ(asks[1].text, "Errors During Verification Process = 1 verify error(s)");
  EXPECT_EQ(VerifyErrorCount, 1u);
  // The halt takes effect only after the next file: b.bin reached "verifying..." while c.bin ended
  // at its write status. All three entries remain.
  EXPECT_EQ(ui.Seen(1).back(), "verifying...");  // b.bin was read back, then the job halted
  EXPECT_EQ(ui.Seen(2).back(), "1 overwrite");
  EXPECT_EQ(FileList.Count(), 3u);
  ExpectIdle(ui);
}

// A stop is not looked at while a random block is built (the block is finished, then the job
// ends before writing with it) nor while deleting (every file is still deleted).
TEST_F(FileShredTest, StopIsNotSeenDuringARandomBuildNorDuringTheDeletion) {
  {
    ASSERT_TRUE(MakeFile(Path("keep.txt"), 10, 'k'));
    List("keep.txt");
    ShredRecorder ui;
    ui.onPassLine = [](const std::string& line) {
      // Stop raised as the random block starts to be built. The build must still reach 100 on the
      // progress bar.
      if (line == "Building Random Data Block") StopRequested = 1;
    };
    FileShred(ui, Options("3"));
    std::vector<std::string> bar = ui.Texts("progress");
    bool built = false;
    for (const std::string& p : bar) built = built || p == "100";
    EXPECT_TRUE(built) << "the random block was not finished";
    // The job ended before any overwrite pass began, so keep.txt keeps its 10 bytes of 'k'.
    for (const std::string& l : ui.Texts("pass")) EXPECT_EQ(l.find("Overwriting"), std::string::npos) << l;
    EXPECT_TRUE(AllBytes(Path("keep.txt"), 'k'));
    EXPECT_EQ(SizeOf(Path("keep.txt")), 10u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"keep.txt"}));
    EXPECT_TRUE(StatusesEmpty());
    // As with the other stops, no "done" is recorded.
    EXPECT_EQ(ui.Count("done"), 0);
    ExpectIdle(ui);
  }
  FileList.Clear();
  ResetRunValues();
  {
    ASSERT_TRUE(MakeFile(Path("a.txt"), 10));
    ASSERT_TRUE(MakeFile(Path("b.txt"), 10));
    List("a.txt");
    List("b.txt");
    ShredRecorder ui;
    ui.onPassLine = [](const std::string& line) {
      // A stop raised at deletion is ignored: both files are still deleted and "done" is reported.
      if (line == "Deleting Files...") StopRequested = 1;
    };
    FileShred(ui, Options("1"));
    EXPECT_FALSE(Exists(Path("a.txt")));
    EXPECT_FALSE(Exists(Path("b.txt")));
    EXPECT_EQ(ui.Seen(0).back(), "DELETED!");
    EXPECT_EQ(ui.Seen(1).back(), "DELETED!");
    EXPECT_TRUE(FileList.Empty());
    EXPECT_EQ(ui.Count("done"), 1);
    ExpectIdle(ui);
  }
}

// The end of a job: the program is idle (JobState 0) while the verify box is up, the statuses
// are cleared after it and the window is told last.
TEST_F(FileShredTest, EndOfJobIsIdleBeforeTheVerifyBoxAndClearsStatusesBeforeTheWindowIsTold) {
  class EndRecorder : public ShredRecorder {
   public:
    int Ask(const std::string& text, const std::string& caption, unsigned flags) override {
      jobStateAtAsk = JobState;
      stopAtAsk = StopRequested;
      percentAtAsk = CurrentPercent;
      statusAtAsk = FileList.Entry(0).status;
      plannedAtAsk = BytesPlanned;
      return ShredRecorder::Ask(text, caption, flags);
    }
    void ShowJobState(int s) override {
      // Only the idle report is sampled. Overwrite Only keeps the entry, so entry 0 exists at that
      // moment.
      if (s == 0) statusAtIdle = FileList.Entry(0).status;
      ShredRecorder::ShowJobState(s);
    }
    int jobStateAtAsk = -1, stopAtAsk = -1, percentAtAsk = -5;
    std::uint64_t plannedAtAsk = 0;
    std::string statusAtAsk = "<none>", statusAtIdle = "<none>";
  };
  ASSERT_TRUE(MakeFile(Path("a.bin"), 2 * kBlock));
  List("a.bin");
  EndRecorder ui;
  SpoilBeforeReadBack(ui, Path("a.bin"));
  FileShred(ui, Options("11", false, true));  // "Overwrite Only": the entry stays

  ASSERT_EQ(ui.Asks().size(), 1u);
  EXPECT_EQ(ui.jobStateAtAsk, 0);
  EXPECT_EQ(ui.stopAtAsk, 0);
  EXPECT_EQ(ui.percentAtAsk, 0);
  EXPECT_EQ(ui.statusAtAsk, "verify");
  EXPECT_EQ(ui.plannedAtAsk, 2 * kBlock);  // cleared only after the box
  // Statuses are cleared before the job reports itself idle, while "verify" was still shown at the
  // box.
  EXPECT_EQ(ui.statusAtIdle, "");
  EXPECT_EQ(ui.Count("done"), 1);
  ExpectIdle(ui);
}

TEST_F(FileShredTest, FileThatCannotBeRenamedKeepsTheOldNameAndFreesTheNumber) {
  ASSERT_TRUE(MakeFile(Path("stuck.txt"), 10));
  ASSERT_TRUE(MakeFile(Path("next.txt"), 10));
  List("stuck.txt");
  List("next.txt");
  ShredRecorder ui;
  ShredRun run;
  // The steps are called one at a time: ValidateFiles fills the ShredRun that RenameFiles then
  // uses.
  ASSERT_TRUE(ValidateFiles(ui, run));
  // Held without delete sharing after validation: the rename cannot have it.
  HANDLE held = CreateFileA(Path("stuck.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_FALSE(MoveFileA(Path("stuck.txt").c_str(), Path("probe.txt").c_str()));
  RenameFiles(ui, run);
  CloseHandle(held);

  // The failed rename keeps the old name and an empty status, and it does not use up number 00001,
  // which next.txt gets.
  EXPECT_EQ(Names(), (std::vector<std::string>{"stuck.txt", "Morvo_00001.tmp"}));
  EXPECT_EQ(FileList.Entry(0).status, "");
  EXPECT_EQ(FileList.Entry(1).status, "renamed");
  EXPECT_TRUE(Exists(Path("stuck.txt")));
  EXPECT_TRUE(Exists(Path("Morvo_00001.tmp")));
  EXPECT_EQ(ui.Texts("pass"), (std::vector<std::string>{"Checking Files...", "Renaming Files..."}));
}

// The file job as the window hands it to job control when "Morvo Files" is pressed.
JobRequest FileJobRequest(const FileJobOptions& options) {
  JobRequest request;
  // Builds the request for job control. The body captures the options by value because it runs
  // later, on the worker thread.
  request.kind = 2;
  request.filesListed = !FileList.Empty();
  request.body = [options](JobUi& ui) { FileShred(ui, options); };
  return request;
}

TEST_F(FileShredTest, FileJobRunsOnTheWorkerThatStartJobStarts) {
  {
    ShredRecorder ui;
    // With an empty list, StartJob shows the message itself and starts no worker.
    StartJob(FileJobRequest(Options("1")), ui);  // empty list: job control refuses
    EXPECT_EQ(ui.Texts("ask"), (std::vector<std::string>{"You must first add files to the list!"}));
    EXPECT_EQ(WorkerThread, nullptr);
  }
  ASSERT_TRUE(MakeFile(Path("w.txt"), 10));
  List("w.txt");
  ShredRecorder ui;
  StartJob(FileJobRequest(Options("1")), ui);
  ASSERT_NE(WorkerThread, nullptr);
  // Polls for up to 20 seconds for the worker's state 2 and then state 0. OnWorkerDone is then
  // called on this thread either way, and the checks that follow decide the result.
  const ULONGLONG until = GetTickCount64() + 20000;
  while (ui.Texts("state") != std::vector<std::string>{"2", "0"} && GetTickCount64() < until) Sleep(10);
  OnWorkerDone();
  EXPECT_EQ(ui.Texts("state"), (std::vector<std::string>{"2", "0"}));
  EXPECT_EQ(ui.Count("done"), 1);
  EXPECT_FALSE(Exists(Path("w.txt")));
  EXPECT_TRUE(FileList.Empty());
}

// U: is filled to the last byte; files written before keep their places.
class FullDriveTest : public FileShredTest {
 protected:
  // Does not call the base SetUp. It repeats the resets and uses U:\full. It deletes U:\filler.bin
  // so a filler left by an earlier run does not take the drive's space.
  void SetUp() override {
    ResetRunValues();
    FileList.Clear();
    SetEstimateText(kEstimate);
    if (!test::DriveExists('U')) GTEST_SKIP() << "the harness gives no drive U:";
    dir_ = "U:\\full";
    test::RemoveTree(dir_);
    DeleteFileA("U:\\filler.bin");
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
  }
  void TearDown() override {
    FileShredTest::TearDown();
    DeleteFileA("U:\\filler.bin");
  }
  // Free bytes available to this caller on U:. If the call fails, the zero-initialised value gives
  // 0.
  static std::uint64_t FreeBytes() {
    ULARGE_INTEGER free{};
    GetDiskFreeSpaceExA("U:\\", &free, nullptr, nullptr);
    return free.QuadPart;
  }
};

// A sparse file past 4 GiB on the small drive: planned over its whole length, written from the
// start until the drive is full, and then kept and reported, never deleted as if done.
TEST_F(FullDriveTest, FileOver4GiBIsPlannedWholeAndKeptWhenTheDriveFillsUp) {
  // 4 GiB is exactly 8192 blocks, so the extra byte needs block 8193. The plan is therefore 4 GiB
  // plus one block.
  constexpr std::uint64_t kHuge = (4ull << 30) + 1;
  ASSERT_TRUE(test::MakeSparseFile(Path("huge.bin"), kHuge));
  List("huge.bin");
  {
    ShredRecorder ui;
    ShredRun run;
    // Validation alone is run only to read the plan. The values are reset before the real job.
    ASSERT_TRUE(ValidateFiles(ui, run));
    EXPECT_EQ(BytesPlanned, (4ull << 30) + kBlock);
  }
  ResetRunValues();
  ShredRecorder ui;
  FileShred(ui, Options("2"));

  EXPECT_TRUE(Exists(Path("huge.bin")));
  // The sparse file keeps its length. It is not rounded up, since the writes stopped when the
  // drive filled.
  EXPECT_EQ(SizeOf(Path("huge.bin")), kHuge);
  std::vector<unsigned char> head = test::ReadPart(Path("huge.bin"), 0, 4096);
  ASSERT_EQ(head.size(), 4096u);
  for (unsigned char b : head) ASSERT_EQ(b, 0xFF);
  // A full disk is said as such, not counted as a verify error, and the file stays listed.
  EXPECT_EQ(VerifyErrorCount, 0u);
  EXPECT_EQ(ui.Texts("ask"), (std::vector<std::string>{kOneNotDestroyed}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"huge.bin"}));
  EXPECT_EQ(FileList.Entry(0).status, "disk full");
  ExpectIdle(ui);
}

TEST_F(FullDriveTest, ShortFilesAndShortTailsAreOverwrittenAtTheirLengthWhenTheBlockDoesNotFit) {
  ASSERT_TRUE(MakeFile(Path("small.txt"), 1000, 's'));
  ASSERT_TRUE(MakeFile(Path("tail.txt"), kBlock + 75000, 't'));
  List("small.txt");
  List("tail.txt");
  // Filled after the files exist, so less than one block is free and rounding either file up would
  // not fit.
  test::FillDrive("U:\\");
  ASSERT_LT(FreeBytes(), kBlock);
  ShredRecorder ui;
  // Overwrite Only with ones. Both files must be written at their own lengths: 1000 bytes, and a
  // second block of 75000 bytes.
  FileShred(ui, Options("2", false, true));

  EXPECT_EQ(VerifyErrorCount, 0u);
  EXPECT_EQ(ui.Count("ask"), 0);
  std::vector<unsigned char> small = test::ReadPart(Path("small.txt"), 0, 1000);
  std::vector<unsigned char> tail = test::ReadPart(Path("tail.txt"), 0, kBlock + 75000);
  ASSERT_EQ(small.size(), 1000u);
  ASSERT_EQ(tail.size(), kBlock + 75000);
  for (unsigned char b : small) ASSERT_EQ(b, 0xFF);
  for (unsigned char b : tail) ASSERT_EQ(b, 0xFF);
  // No error status: the entry ends on its overwrite count.
  EXPECT_EQ(ui.Seen(0).back(), "1 overwrite");
  ExpectIdle(ui);
}

// A file whose own bytes could not all be written is kept and says "disk full"; a verified pass
// does not read it back, so the full disk is no verify error either.
TEST_F(FullDriveTest, FailedWriteOfTheFilesOwnBytesIsReportedAndTheFileKept) {
  for (const char* patterns : {"2", "12"}) {  // ones: the sparse zeros would differ
    FileList.Clear();
    ResetRunValues();
    // The fixture's SetUp ran only once, so each pattern starts again with a fresh folder and free
    // space.
    test::RemoveTree(dir_);
    DeleteFileA("U:\\filler.bin");
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
    ASSERT_TRUE(MakeFile(Path("plain.txt"), 100));
    // The sparse file takes almost no space until written, so filling the drive leaves no room for
    // its blocks, while plain.txt's 100 bytes already have their place.
    ASSERT_TRUE(test::MakeSparseFile(Path("sparse.bin"), 3 * kBlock));
    List("sparse.bin");
    List("plain.txt");
    test::FillDrive("U:\\");
    ASSERT_LT(FreeBytes(), kBlock);
    ShredRecorder ui;
    FileShred(ui, Options(patterns));

    EXPECT_EQ(VerifyErrorCount, 0u) << patterns;
    EXPECT_EQ(ui.Texts("ask"), (std::vector<std::string>{kOneNotDestroyed})) << patterns;
    EXPECT_TRUE(Exists(Path("sparse.bin"))) << patterns;  // not wholly overwritten: not deleted
    EXPECT_FALSE(Exists(Path("plain.txt"))) << patterns;
    // The file shows "writing..." and then "disk full", with no overwrite count, and no read-back
    // status even with pattern 12.
    EXPECT_EQ(ui.SeenFor("sparse.bin"), (std::vector<std::string>{"writing...", "disk full"})) << patterns;
    EXPECT_EQ(Names(), (std::vector<std::string>{"sparse.bin"})) << patterns;
    EXPECT_EQ(FileList.Entry(0).status, "disk full") << patterns;
    ExpectIdle(ui);
  }
}

// "Halt on Verify Error" halts on read-back differences; a failed write is no such difference:
// the job goes to its end, destroys the others and names the kept file.
TEST_F(FullDriveTest, FailedWriteWithHaltDoesNotHaltAndIsReportedAtTheEnd) {
  ASSERT_TRUE(MakeFile(Path("plain.txt"), 100, 'p'));
  ASSERT_TRUE(test::MakeSparseFile(Path("sparse.bin"), 3 * kBlock));
  List("sparse.bin");
  List("plain.txt");
  test::FillDrive("U:\\");
  ShredRecorder ui;
  // Pattern 1 with halt on. Running out of space is not a read-back difference, so the job
  // continues to deletion.
  FileShred(ui, Options("1", false, false, true));

  EXPECT_EQ(VerifyErrorCount, 0u);
  EXPECT_EQ(ui.Count("done"), 1);
  EXPECT_FALSE(Exists(Path("plain.txt")));
  EXPECT_TRUE(Exists(Path("sparse.bin")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"sparse.bin"}));
  EXPECT_EQ(FileList.Entry(0).status, "disk full");
  EXPECT_EQ(ui.Texts("ask"), (std::vector<std::string>{kOneNotDestroyed}));
  ExpectIdle(ui);
}

}  // namespace
}  // namespace zz
