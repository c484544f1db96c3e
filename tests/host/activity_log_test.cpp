/*
 * Checks the activity log's text helpers: the twelve-digit stamps and the time and date texts
 * built from a LocalTime, a job's fixed entry texts, its result lines, and TrimmedLog. TrimmedLog
 * leaves a log of up to 600000 bytes alone; above that it keeps only what follows the first CR LF
 * found from offset 99999. LinesOf builds long logs from numbered 20-byte lines, so each cut point
 * can be worked out from the offsets.
 */
#include "engine/activity_log.h"

#include <gtest/gtest.h>

#include <string>

namespace zz {
namespace {

// The fields run year, month, day, hour, minute, second, as the stamp 261205140322 shows;
// kJanuary1 checks the zero padding and the two-digit year 09.
const LocalTime kDecember5{2026, 12, 5, 14, 3, 22};
const LocalTime kJanuary1{2009, 1, 1, 0, 0, 7};

TEST(ActivityLog, TimeStampsAndTimeTexts) {
  EXPECT_EQ(LogStamp(kDecember5), "261205140322");
  EXPECT_EQ(LogStamp(kJanuary1), "090101000007");
  EXPECT_EQ(TimeText(kDecember5), "14:03:22");
  EXPECT_EQ(DateText(kDecember5), "12-05-2026");
  EXPECT_EQ(DateText(kJanuary1), "01-01-2009");
  EXPECT_EQ(LogLine(kDecember5, "x y"), "261205140322: x y\r\n");
  // The separator entry leaves only blanks between the colon and the CR LF.
  EXPECT_EQ(LogLine(kDecember5, kSeparatorEntry), "261205140322:  \r\n");
}

TEST(ActivityLog, EntryTexts) {
  EXPECT_EQ(LogPathFor('C'), "C:\\Veru Ziva Diridede Log.txt");
  EXPECT_EQ(JobBeginEntry('C'),
            "---------------------------- [Begin Morvo Drive C:] ----------------------------");
  EXPECT_EQ(std::string(kJobEndEntry),
            "---------------------------- [Job End Morvo Drive] ----------------------------");
  EXPECT_EQ(std::string(kJobEndEntry).find("[Job End"), 29u);  // 28 hyphens and a blank
  EXPECT_EQ(JobStartEntry("Custom", kDecember5), "Custom morvo started at 14:03:22 on 12-05-2026");
  EXPECT_EQ(PassBeginEntry(1, 2, "All Zeros"), "Pass # 1 of 2(All Zeros) beginning.");
  EXPECT_EQ(PassCompletedEntry(2, 2, "Random Pattern"), "Pass # 2 of 2(Random Pattern) completed.");
  EXPECT_EQ(PassInterruptedEntry(3, 9, "Checkerboard Beginning with One"),
            "Pass # 3 of 9(Checkerboard Beginning with One) interrupted by user.");
  EXPECT_EQ(CreationErrorEntry(5), "Error #5 encountered on morvo file creation!");
}

TEST(ActivityLog, ResultLines) {
  const LocalTime t{2026, 12, 5, 15, 40, 7};
  // The verify count gets thousands separators (1234 becomes 1,234), and zero is written as words;
  // two blanks follow the comma either way.
  EXPECT_EQ(ResultEntry(EndedNormallyText(t), 0),
            "Process Ended Normally at 15:40:07 on 12-05-2026,  No Verify Errors");
  EXPECT_EQ(ResultEntry(StoppedByUserText(t), 1234),
            "Process Stopped By User at 15:40:07 on 12-05-2026,  Verify Error Count = 1,234");
  EXPECT_EQ(ResultEntry(EndedNormallyText(t), 7),
            "Process Ended Normally at 15:40:07 on 12-05-2026,  Verify Error Count = 7");
}

// A log of `size` bytes made of lines of 20 bytes (18 characters and CR LF).
std::string LinesOf(std::size_t size) {
  std::string log;
  int n = 0;
  while (log.size() < size) {
    char line[32];
    // Eighteen zero-padded digits plus CR LF make each line exactly 20 bytes, so line n starts at
    // offset 20 × n.
    std::snprintf(line, sizeof line, "%018d\r\n", n++);
    log += line;
  }
  log.resize(size);
  return log;
}

TEST(ActivityLogTrim, WithinTheLimitNothingChanges) {
  EXPECT_FALSE(TrimmedLog(LinesOf(600000)).has_value());
  EXPECT_FALSE(TrimmedLog("").has_value());
}

TEST(ActivityLogTrim, CutsAfterTheFirstLineBreakFromTheCutOffset) {
  // 599990 bytes receive a 40-byte line: 600030 bytes, trimmed.
  std::string log = LinesOf(599980) + "0123456789";  // an unfinished last line
  ASSERT_EQ(log.size(), 599990u);
  log += std::string(38, 'x') + "\r\n";
  auto kept = TrimmedLog(log);
  ASSERT_TRUE(kept.has_value());
  // Lines are 20 bytes: offset 99999 lies inside the line starting at 99980, whose CR LF
  // is at 99998/99999; the search starts at 99999 (the LF), so the next pair, 100018/19, counts.
  EXPECT_EQ(*kept, log.substr(100020));
  EXPECT_EQ(kept->substr(0, 20), "000000000000005001\r\n");
}

TEST(ActivityLogTrim, PairStartingAtTheCutOffsetCounts) {
  std::string log(99999, 'a');
  log += "\r\nrest";
  log += std::string(600001 - log.size(), 'b');
  // The CR is at 99999 and the LF at 100000, so the pair starting exactly at the cut offset counts
  // and the kept text starts with "rest".
  EXPECT_EQ(*TrimmedLog(log), log.substr(100001));
}

TEST(ActivityLogTrim, WithoutLineBreakOnlyOneByteGoes) {
  std::string log(600001, 'z');
  log[99999] = 'A';
  log[100000] = 'B';
  auto kept = TrimmedLog(log);
  ASSERT_TRUE(kept.has_value());
  // With no CR LF anywhere, the kept text starts at 100000, one byte past the cut offset 99999,
  // leaving 500001 bytes.
  EXPECT_EQ(kept->size(), 600001u - 100000u);
  EXPECT_EQ(kept->front(), 'B');
  // KeptAfterCut drops everything up to and including the first CR LF, giving empty text when
  // nothing follows it.
  EXPECT_EQ(KeptAfterCut(""), "");
  EXPECT_EQ(KeptAfterCut("\r\n"), "");
  EXPECT_EQ(KeptAfterCut("ab\r\ncd\r\n"), "cd\r\n");
}

}  // namespace
}  // namespace zz
