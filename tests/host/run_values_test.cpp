/*
 * Checks that ResetRunValues returns the shared run globals and the log path and estimate texts to
 * zero or empty after each was set.
 */
#include "jobs/run_values.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

TEST(RunValues, ResetClearsEveryValueAndText) {
  JobState = 2;
  StopRequested = 1;
  CurrentPercent = -1;
  BytesPlanned = 5;
  SetLogPath("T:\\Veru Ziva Diridede Log.txt");
  SetEstimateText("Est. Time Remain: a few seconds");
  ResetRunValues();
  EXPECT_EQ(JobState, 0);
  EXPECT_EQ(StopRequested, 0);
  EXPECT_EQ(CurrentPercent, 0);
  EXPECT_EQ(BytesPlanned, 0u);
  EXPECT_EQ(GetLogPath(), "");
  EXPECT_EQ(GetEstimateText(), "");
}

}  // namespace
}  // namespace zz
