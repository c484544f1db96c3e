/*
 * Checks the text helpers that turn counts into display strings: thousands grouping, byte or
 * gigabyte amounts, the status and pass lines built from them, and the caption shown while
 * minimized. Each test is a table of inputs against exact expected strings, so spacing and
 * punctuation are part of what is checked.
 */
#include "engine/progress_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zz {
namespace {

struct NumberCase {
  std::uint64_t value;
  const char* text;
};

TEST(ProgressText, GroupsThousandsWithCommas) {
  // The last case is the 64-bit maximum, which must group without loss.
  const NumberCase cases[] = {
      {0, "0"},           {7, "7"},
      {999, "999"},       {1000, "1,000"},
      {12345, "12,345"},  {123456, "123,456"},
      {1234567, "1,234,567"},
      {18446744073709551615ull, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) EXPECT_EQ(Grouped(c.value), c.text) << c.value;
}

TEST(ProgressText, AmountSwitchesToGigabytesOnlyAboveOneGiB) {
  // Up to exactly 1,073,741,824 bytes the amount stays in grouped bytes; one byte more switches to
  // GiB with two decimals, rounded to nearest, and the whole part grouped as in 1,234.50.
  const NumberCase cases[] = {
      {0, "0 Bytes"},
      {524288, "524,288 Bytes"},
      {1073741824, "1,073,741,824 Bytes"},
      {1073741825, "1.00 GB"},
      {1610612736, "1.50 GB"},            // 1.5 GiB
      {2147483648 - 5368709, "2.00 GB"},  // 1.995 GiB rounds up into the next whole
      {1073741824ull * 1234 + 536870912, "1,234.50 GB"},
      {1073741824ull + 10737418, "1.01 GB"},  // 0.01 GiB minus a little rounds to .01
  };
  for (const auto& c : cases) EXPECT_EQ(AmountText(c.value), c.text) << c.value;
}

TEST(ProgressText, StatusAndPassLines) {
  const std::string est = "Est. Time Remain: 05 Minutes";
  EXPECT_EQ(PassStartStatus(0, est), "0% Complete, Est. Time Remain: 05 Minutes");
  EXPECT_EQ(WritingStatus(37, 2621440, est),
            "37% Complete (2,621,440 Bytes written), Est. Time Remain: 05 Minutes");
  EXPECT_EQ(WritingStatus(100, 3221225472ull, est),
            "100% Complete (3.00 GB written), Est. Time Remain: 05 Minutes");
  // Pass and pattern are separated by two blanks, the verify line by three.
  EXPECT_EQ(PassLine(2, 9, "All Ones"), "Pass # 2 of 9  Pattern = All Ones");
  EXPECT_EQ(VerifyPassLine("Random Pattern"), "++ Verification Pass ++   Pattern = Random Pattern");
}

TEST(ProgressText, MinimizedCaptionFollowsCurrentPercent) {
  const std::string caption = "Zevo Ziririro v3.3";
  // Percent -1 shows the building text and 1 to 100 a percent text, while 0 returns whatever
  // caption is passed, even one that already holds an earlier percent.
  EXPECT_EQ(MinimizedCaption(-1, caption), "Vavovoru : Building Data");
  EXPECT_EQ(MinimizedCaption(1, caption), "Vavovoru : 1% complete.");
  EXPECT_EQ(MinimizedCaption(100, caption), "Vavovoru : 100% complete.");
  EXPECT_EQ(MinimizedCaption(0, caption), caption);
  EXPECT_EQ(MinimizedCaption(0, "Vavovoru : 42% complete."), "Vavovoru : 42% complete.");
}

}  // namespace
}  // namespace zz
