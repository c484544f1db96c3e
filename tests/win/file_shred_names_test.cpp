// The file wipe job destroys exactly the listed files and tells the truth about each: names the
// ANSI calls lost (trailing dots and blanks, device names, long paths, names outside the code
// page) and files it must not write (links, several names, held open, changed, a full disk).
// Real files on the harness's tmpfs drives T: and U:, links made from the Unix side.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "jobs/run_values.h"
#include "shred_recorder.h"
#include "shredder/file_list_model.h"
#include "shredder/file_shred.h"
#include "test_files.h"
#include "win/wide_text_win.h"
#include "wine_side.h"

namespace zz {
namespace {

// This program is also the process that holds files open for the tests.
[[maybe_unused]] const bool kServedAsHolder = test::ServeAsHolderIfAsked();

using test::ExistsExact;
using test::MakeFileExact;
using test::ReadExact;
using test::ShredRecorder;

constexpr std::uint64_t kBlock = 524288;
constexpr DWORD kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string NotDestroyed(int count) {
  return std::to_string(count) + " listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.";
}

FileJobOptions Options(const std::string& patterns, bool overwriteOnly = false) {
  FileJobOptions o;
  o.wipeType = 5;
  o.patternList = patterns;
  o.overwriteOnly = overwriteOnly;
  return o;
}

std::vector<std::pair<std::string, std::string>> Rows() {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t r = 0; r < FileList.Count(); ++r) out.emplace_back(FileList.Entry(r).name, FileList.Entry(r).status);
  return out;
}

class ShredNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::UnixPath("T:\\").empty()) GTEST_SKIP() << "needs Wine's Unix side";
    ResetRunValues();
    FileList.Clear();
    dir_ = std::string("T:\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    test::RemoveTreeExact(dir_);
    ASSERT_TRUE(test::MakeFolderExact(dir_));
    unixDir_ = test::UnixPath(dir_);
    ASSERT_FALSE(unixDir_.empty());
  }
  void TearDown() override {
    FileList.Clear();
    test::RemoveTreeExact(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
  // A shell command run in the test folder.
  void Unix(const std::string& command) const {
    ASSERT_TRUE(test::RunUnix("cd " + test::ShellQuoted(unixDir_) + " && " + command)) << command;
  }

  std::string dir_, unixDir_;
};

// The device links of the Wine prefix point at plain stand-in files while a test runs, so that
// an open that reached a device would show in a stand-in's bytes.
class DeviceStandIns {
 public:
  static constexpr const char* kDevices[] = {"aux", "com1", "com2", "com3", "com4", "lpt1"};

  bool Point(const std::string& folder) {
    folder_ = folder;
    char prefix[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix)) return false;
    devices_ = std::string(prefix) + "/dosdevices";
    if (!test::MakeFolderExact(folder)) return false;
    std::string command = "cd " + test::ShellQuoted(devices_);
    for (const char* d : kDevices) {
      if (!MakeFileExact(folder + "\\" + d, Content(d))) return false;
      const std::string saved = std::string(d) + ".zz-saved";
      command += " && { if [ -e " + std::string(d) + " ] || [ -L " + d + " ]; then mv " + d + " " + saved +
                 "; fi; ln -s " + test::ShellQuoted(test::UnixPath(folder + "\\" + d)) + " " + d + "; }";
    }
    pointed_ = test::RunUnix(command);
    return pointed_;
  }
  ~DeviceStandIns() {
    if (!pointed_) return;
    std::string command = "cd " + test::ShellQuoted(devices_);
    for (const char* d : kDevices) {
      const std::string saved = std::string(d) + ".zz-saved";
      command += " && rm -f " + std::string(d) + " && { if [ -L " + saved + " ]; then mv " + saved + " " + d + "; fi; }";
    }
    test::RunUnix(command);
  }
  // Every stand-in still holds its own bytes.
  void ExpectUntouched() const {
    for (const char* d : kDevices) EXPECT_EQ(ReadExact(folder_ + "\\" + d), Content(d)) << d;
  }

 private:
  static std::string Content(const char* device) { return std::string("stand-in for ") + device + "\n"; }
  std::string folder_, devices_;
  bool pointed_ = false;
};

// Names the ANSI calls stripped, sent to devices, cut at 260 characters or turned into "?":
// each listed file is written (Overwrite Only shows its bytes), then destroyed, and every
// unlisted neighbour keeps every byte.
TEST_F(ShredNamesTest, EveryNameReachesExactlyTheListedFile) {
  struct Case {
    const char* what;
    std::string folder;  // ends with a backslash
    std::string name;
    std::string neighbour;  // an unlisted file of the same folder, or ""
  };
  const std::string base = dir_ + "\\";
  // A file whose full path is 300 characters, and one in a folder deeper than 260.
  const std::string longFolder = base + std::string(120, 'L') + "\\" + std::string(120, 'M') + "\\";
  const std::string longName = std::string(300 - longFolder.size() - 4, 'n') + ".txt";
  const std::string deepFolder =
      base + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" + std::string(100, 'c') + "\\";
  ASSERT_GT(deepFolder.size(), 260u);
  for (const std::string& f : {base + std::string(120, 'L'), longFolder, base + std::string(100, 'a'),
                               base + std::string(100, 'a') + "\\" + std::string(100, 'b'), deepFolder})
    ASSERT_TRUE(test::MakeFolderExact(f)) << f;

  const std::vector<Case> cases = {
      {"trailing dot", base, "report.txt.", "report.txt"},
      {"trailing blank", base, "notes.txt ", "notes.txt"},
      {"device name CON", base, "CON", ""},
      {"device name NUL", base, "NUL", ""},
      {"device name aux.txt", base, "aux.txt", ""},
      {"device name lpt1.log", base, "lpt1.log", ""},
      {"device name com1", base, "com1", ""},
      {"device name prn.doc", base, "prn.doc", ""},
      {"300-character path", longFolder, longName, "keep.txt"},
      {"folder deeper than 260", deepFolder, "deep.txt", "keep.txt"},
      {"Greek", base, "\xce\xb1\xcf\x81\xcf\x87\xce\xb5\xce\xaf\xce\xbf.txt", "bystander.txt"},  // αρχείο
      {"CJK", base, "\xe6\x96\x87\xe4\xbb\xb6 \xe4\xb8\xad\xe6\x96\x87.txt", "bystander.txt"},     // 文件 中文
      {"emoji", base, "\xf0\x9f\x98\x80.txt", "bystander.txt"},                                   // 😀
      {"another emoji", base, "\xf0\x9f\x98\x81.txt", "bystander.txt"},                           // 😁
  };
  DeviceStandIns standIns;
  ASSERT_TRUE(standIns.Point(base + "stand-ins"));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    ASSERT_TRUE(MakeFileExact(c.folder + c.name, std::string(1000 + k, 's'))) << c.what;
    if (!c.neighbour.empty()) {
      ASSERT_TRUE(MakeFileExact(c.folder + c.neighbour, "neighbour " + c.neighbour)) << c.what;
    }
    EXPECT_TRUE(FileList.Add(c.name, c.folder)) << c.what;  // the two emoji names are two entries
  }
  ASSERT_EQ(FileList.Count(), cases.size());

  {
    ShredRecorder ui;
    FileShred(ui, Options("5", true));  // Overwrite Only: the files show what was written
    EXPECT_EQ(ui.Count("ask"), 0);
    EXPECT_EQ(FileList.Count(), cases.size());
    for (const Case& c : cases) {
      EXPECT_TRUE(ReadExact(c.folder + c.name) == std::string(kBlock, '\xAA')) << c.what << ": not one block of 0xAA";
      if (!c.neighbour.empty()) {
        EXPECT_EQ(ReadExact(c.folder + c.neighbour), "neighbour " + c.neighbour) << c.what;
      }
    }
  }
  ResetRunValues();
  ShredRecorder ui;
  FileShred(ui, Options("1"));
  EXPECT_EQ(ui.Count("ask"), 0);  // all destroyed: nothing more to say
  EXPECT_TRUE(FileList.Empty());
  for (const Case& c : cases) {
    EXPECT_FALSE(ExistsExact(c.folder + c.name)) << c.what;
    EXPECT_EQ(ui.SeenFor(c.name), (std::vector<std::string>{"1 overwrite", "DELETED!"})) << c.what;
    if (!c.neighbour.empty()) {
      EXPECT_EQ(ReadExact(c.folder + c.neighbour), "neighbour " + c.neighbour) << c.what;
    }
  }
  standIns.ExpectUntouched();
}

// Files the job must not write or delete stay listed with the reason, every unlisted file they
// lead to keeps every byte, and the end says how many were not destroyed.
TEST_F(ShredNamesTest, FilesTheJobMustNotWriteStayListedAndSayWhy) {
  if (!test::DriveExists('U')) GTEST_SKIP() << "the harness gives no drive U:";
  const std::string full = "U:\\names-full";
  test::RemoveTreeExact(full);
  ASSERT_TRUE(test::MakeFolderExact(full));
  struct Case {
    const char* what;
    std::string path;    // listed
    std::string status;  // after the job
    std::function<void()> beforeJob;  // after adding
    std::function<void()> atFirstPass;  // after validation, before the first write
    std::vector<std::pair<std::string, std::string>> keep;  // path, bytes it must still hold
  };
  test::HeldFile heldNoDelete, heldDelete, heldLate;
  const std::string sparse = full + "\\sparse.bin";
  const std::vector<Case> cases = {
      {"symbolic link listed from the start", Path("link-a.bin"), "link: not followed", nullptr, nullptr,
       {{Path("target-a.bin"), "target a"}}},
      {"link swapped in after adding", Path("swap-b.bin"), "link: not followed",
       [&] { Unix("rm swap-b.bin && ln -s target-b.bin swap-b.bin"); }, nullptr,
       {{Path("target-b.bin"), "target b"}}},
      {"link swapped in during the job", Path("swap-c.bin"), "link: not followed", nullptr,
       [&] { Unix("mv swap-c.bin swap-c.old && ln -s target-c.bin swap-c.bin"); },
       {{Path("target-c.bin"), "target c"}, {Path("swap-c.old"), "listed c"}}},
      {"replaced by another file during the job", Path("repl-d.bin"), "changed: not written", nullptr,
       [&] {
         ASSERT_TRUE(MoveFileW(WideExactPath(Path("repl-d.bin")).c_str(), WideExactPath(Path("repl-d.old")).c_str()));
         ASSERT_TRUE(MakeFileExact(Path("repl-d.bin"), "newcomer d"));
       },
       {{Path("repl-d.bin"), "newcomer d"}, {Path("repl-d.old"), "listed d"}}},
      {"file with a second name", Path("hard-e.bin"), "several names", nullptr, nullptr,
       {{Path("hard-e.bin"), "listed e"}, {Path("hard-e2.bin"), "listed e"}}},
      {"held open without delete sharing", Path("held-f.bin"), "in use",
       [&] { ASSERT_TRUE(heldNoDelete.Start(Path("held-f.bin"), kShareNoDelete)); }, nullptr,
       {{Path("held-f.bin"), "listed f"}}},
      {"held open with delete sharing", Path("held-g.bin"), "in use",
       [&] { ASSERT_TRUE(heldDelete.Start(Path("held-g.bin"), kShareAll)); }, nullptr,
       {{Path("held-g.bin"), "listed g"}}},
      {"held open with delete sharing after validation", Path("late-h.bin"), "in use", nullptr,
       [&] { ASSERT_TRUE(heldLate.Start(Path("late-h.bin"), kShareAll)); }, {{Path("late-h.bin"), "listed h"}}},
      {"drive full during the shred", sparse, "disk full", nullptr, nullptr, {}},
  };
  // The files, the links' targets, the second name; then the list, in the cases' order.
  for (const char* t : {"a", "b", "c"})
    ASSERT_TRUE(MakeFileExact(Path(std::string("target-") + t + ".bin"), std::string("target ") + t));
  for (const char* f : {"swap-b", "swap-c", "repl-d", "hard-e", "held-f", "held-g", "late-h"})
    ASSERT_TRUE(MakeFileExact(Path(std::string(f) + ".bin"), std::string("listed ") + f[std::strlen(f) - 1]));
  Unix("ln -s target-a.bin link-a.bin");
  ASSERT_TRUE(CreateHardLinkW(WideExactPath(Path("hard-e2.bin")).c_str(), WideExactPath(Path("hard-e.bin")).c_str(),
                              nullptr));
  ASSERT_TRUE(test::MakeSparseFile(sparse, 16ull << 20));  // twice the drive
  ASSERT_TRUE(MakeFileExact(Path("plain.bin"), "destroyed"));
  for (const Case& c : cases) {
    const std::size_t cut = c.path.find_last_of('\\');
    FileList.Add(c.path.substr(cut + 1), c.path.substr(0, cut + 1));
  }
  FileList.Add("plain.bin", dir_ + "\\");
  for (const Case& c : cases)
    if (c.beforeJob) c.beforeJob();

  ShredRecorder ui;
  bool acted = false;
  ui.onPassLine = [&](const std::string& line) {
    if (acted || line.rfind("Overwriting: Pass # 1", 0) != 0) return;
    acted = true;
    for (const Case& c : cases)
      if (c.atFirstPass) c.atFirstPass();
  };
  FileShred(ui, Options("2"));
  heldNoDelete.Release();
  heldDelete.Release();
  heldLate.Release();  // a file marked for deletion would vanish now

  std::vector<std::string> asks = ui.Texts("ask");
  EXPECT_EQ(asks, (std::vector<std::string>{"ERROR: Opening File:\r\rlate-h.bin\r\rOverwrite Pass Skipped!",
                                            NotDestroyed(static_cast<int>(cases.size()))}));
  EXPECT_EQ(VerifyErrorCount, 0u);
  EXPECT_FALSE(ExistsExact(Path("plain.bin")));
  std::vector<std::pair<std::string, std::string>> expected;
  for (const Case& c : cases) expected.emplace_back(c.path.substr(c.path.find_last_of('\\') + 1), c.status);
  EXPECT_EQ(Rows(), expected);
  for (const Case& c : cases) {
    for (const auto& [path, bytes] : c.keep) EXPECT_EQ(ReadExact(path), bytes) << c.what << ": " << path;
    EXPECT_TRUE(ExistsExact(c.path)) << c.what;  // links too: never followed, never deleted
  }
  EXPECT_EQ(test::SizeOf(sparse), 16ull << 20);
  EXPECT_EQ(ReadExact(Path("link-a.bin")), "target a");  // still the link it was
  test::RemoveTreeExact(full);
}

}  // namespace
}  // namespace zz
