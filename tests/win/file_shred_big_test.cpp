// The file wipe job on a file longer than 4 GiB: the harness's V: drive (a large tmpfs that
// only holds what is written). The file starts sparse and is written once, over its length.
#include "shredder/file_shred.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/run_values.h"
#include "recorder.h"
#include "shredder/file_list_model.h"
#include "test_files.h"

namespace zz {
namespace {

constexpr std::uint64_t kBlock = 524288;
constexpr std::uint64_t kSize = (4ull << 30) + 3 * kBlock + 100;  // past 4 GiB, ends inside a block

TEST(FileShredBig, FileOver4GiBIsOverwrittenOverItsWholeLength) {
  if (!test::DriveExists('V')) GTEST_SKIP() << "the harness gives no drive V: (ZZ_DRIVES \"... v:6g\")";
  const std::string folder = "V:\\big\\";
  test::RemoveTree("V:\\big");
  ASSERT_TRUE(CreateDirectoryA("V:\\big", nullptr));
  const std::string path = folder + "huge.bin";
  ASSERT_TRUE(test::MakeSparseFile(path, kSize));
  ASSERT_TRUE(test::Poke(path, kSize - 1, 'z'));
  ResetRunValues();
  FileList.Clear();
  FileList.Add("huge.bin", folder);
  test::Recorder ui;
  FileJobOptions options;
  options.wipeType = 5;
  options.patternList = "5";
  options.overwriteOnly = true;
  FileShred(ui, options);

  const std::uint64_t blocks = kSize / kBlock + 1;
  EXPECT_EQ(test::SizeOf(path), blocks * kBlock);  // rounded up to whole blocks
  EXPECT_EQ(VerifyErrorCount, 0u);
  // Samples at the start, across the 4 GiB mark and at the old and new ends.
  for (std::uint64_t at : {0ull, (4ull << 30) - 4096, kSize - 4096, blocks * kBlock - 4096}) {
    std::vector<unsigned char> part = test::ReadPart(path, at, 8192 > blocks * kBlock - at ? 4096 : 8192);
    ASSERT_FALSE(part.empty()) << at;
    for (unsigned char b : part) ASSERT_EQ(b, 0xAA) << at;
  }
  // The status line counted the whole job (grouped file counts, the pass at 100%).
  bool full = false;
  for (const std::string& s : ui.Texts("status")) full |= s.rfind("File 1 of 1 - 9", 0) == 0;
  EXPECT_TRUE(full);
  FileList.Clear();
  test::RemoveTree("V:\\big");
}

}  // namespace
}  // namespace zz
