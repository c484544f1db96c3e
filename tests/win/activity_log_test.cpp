// The activity log file on a drive: appending, time stamps and the size limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "drive_files.h"
#include "engine/activity_log.h"
#include "jobs/run_values.h"

namespace zz {
namespace {

const std::string kLog = "U:\\Veru Ziva Diridede Log.txt";

class ActivityLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunValues();
    test::EmptyFolder("U:\\");
  }
  void TearDown() override {
    test::EmptyFolder("U:\\");
    ResetRunValues();
  }
};

std::string StampNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", st.wYear % 100, st.wMonth, st.wDay, st.wHour,
                st.wMinute, st.wSecond);
  return buf;
}

TEST_F(ActivityLogFile, AppendsStampedLinesAndCreatesTheFile) {
  AppendLogLine("nothing happens");  // logging off
  EXPECT_FALSE(test::Exists(kLog));

  SetLogPath(LogPathFor('U'));
  std::string before = StampNow();
  AppendLogLine("first");
  AppendLogLine(" ");
  std::string after = StampNow();
  std::string content = test::ReadWhole(kLog);
  ASSERT_EQ(content.size(), 2 * 14 + 5 + 1 + 4u);
  std::string stamp = content.substr(0, 12);
  EXPECT_TRUE(stamp >= before && stamp <= after) << stamp;
  EXPECT_EQ(content.substr(12), ": first\r\n" + content.substr(21, 12) + ":  \r\n");
}

TEST_F(ActivityLogFile, GrowingPastTheLimitCutsTheOldestLines) {
  // 599990 bytes of 20-byte lines (the last one unfinished), then a 40-byte line.
  std::string old;
  for (int n = 0; old.size() < 599990; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%018d\r\n", n);
    old += line;
  }
  old.resize(599990);
  ASSERT_TRUE(test::WriteWhole(kLog, old));
  SetLogPath(kLog);
  AppendLogLine("a line of twenty-four ch");
  std::string content = test::ReadWhole(kLog);
  ASSERT_GE(content.size(), 40u);
  const std::string added = content.substr(content.size() - 40);
  EXPECT_EQ(added.substr(12), ": a line of twenty-four ch\r\n");
  // Offset 99999 is the LF ending the line at 99980; the kept text starts after the next CR LF.
  EXPECT_EQ(content, (old + added).substr(100020));
  EXPECT_EQ(content.substr(0, 20), "000000000000005001\r\n");

  // Within the limit again: the next line only appends.
  AppendLogLine("next");
  EXPECT_EQ(test::ReadWhole(kLog).size(), content.size() + 20);
}

// A log far beyond anything this program keeps (here a sparse file just under 2 GiB) cannot
// be trimmed in memory; the failure stays with the log and never reaches the job.
TEST_F(ActivityLogFile, ALogTooLargeToTrimLeavesTheCallerUnharmed) {
  {
    HANDLE file = CreateFileA(kLog.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    size.QuadPart = 0x7FF00000;
    const bool sized = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(sized);
  }
  SetLogPath(kLog);
  EXPECT_NO_THROW(AppendLogLine("still here"));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExA(kLog.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 0x7FF00000u + 14 + 10 + 2);  // the line went in, untrimmed
}

}  // namespace
}  // namespace zz
