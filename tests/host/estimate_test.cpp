/*
 * Checks the remaining-time estimate. EstimateText turns seconds into the shown sentence, and
 * EstimateStep updates an EstimateState from one progress sample and returns new text or nothing.
 * EstimateNow returns the stored text and sets the pause flag. The fixture's state records a
 * 10,000,000-byte plan last sampled at time 1000 with nothing written, so each sample's rate comes
 * from the bytes and seconds since then. The state carries over between calls, so the order of the
 * steps within a test matters.
 */
#include "engine/estimate.h"

#include <gtest/gtest.h>

#include "jobs/run_values.h"

namespace zz {
namespace {

TEST(EstimateText, ComposesFromSeconds) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // Above 60 seconds, the expected texts match whole minutes of (seconds - 1). For example, 7200
  // gives 7199 / 60 = 119 minutes, shown as 01 Hour, 59 Minutes, while 7201 gives exactly 120.
  const Case cases[] = {
      {3725, "Est. Time Remain: 01 Hour, 02 Minutes"},
      {7200, "Est. Time Remain: 01 Hour, 59 Minutes"},  // the last 60 s stay as seconds
      {7201, "Est. Time Remain: 02 Hours, 00 Minutes"},
      {60, "Est. Time Remain: 60 seconds"},
      {61, "Est. Time Remain: 01 Minute"},
      {11, "Est. Time Remain: 11 seconds"},
      {10, "Est. Time Remain: a few seconds"},
      {1, "Est. Time Remain: a few seconds"},
      {0, "Est. Time Remain: a few seconds"},
      {-5, "Est. Time Remain: a few seconds"},
      {300 + 45, "Est. Time Remain: 05 Minutes"},
      {2 * 86400 + 3600, "Est. Time Remain: 02 Days, 00 Hours, 59 Minutes"},
      {86400 + 1, "Est. Time Remain: 01 Day, 00 Hours, 00 Minutes"},
      {86400, "Est. Time Remain: 23 Hours, 59 Minutes"},
      {123 * 86400 + 3 * 3600 + 4 * 60 + 5, "Est. Time Remain: 123 Days, 03 Hours, 04 Minutes"},
  };
  for (const auto& c : cases) EXPECT_EQ(EstimateText(c.seconds), c.text) << c.seconds;
}

// A state in the middle of a job: 2,000 bytes per second over the next 2 seconds.
struct EstimatorSteps : ::testing::Test {
  EstimateState state;
  // Builds a sample against the same 10,000,000-byte plan as the fixture state, so only a test
  // that changes `planned` starts a new plan.
  EstimateInput Input(std::uint64_t written, int now, bool paused = false) {
    EstimateInput in;
    in.planned = 10'000'000;
    in.written = written;
    in.paused = paused;
    in.now = now;
    return in;
  }
  void SetUp() override {
    state.lastPlanned = 10'000'000;
    state.lastTime = 1000;
  }
};

TEST_F(EstimatorSteps, NewPlanShowsUnknownAndRestarts) {
  state.prevWritten = 500;
  state.prevEstimate = 77;
  EstimateInput in = Input(0, 2000);
  in.planned = 42;
  // A planned size that differs from lastPlanned shows *Unknown* and zeroes the written count and
  // the previous estimate. It still records the sample's time.
  EXPECT_EQ(EstimateStep(state, in), std::optional<std::string>("Est. Time Remain: *Unknown*"));
  EXPECT_EQ(state.lastPlanned, 42u);
  EXPECT_EQ(state.prevWritten, 0u);
  EXPECT_EQ(state.prevEstimate, 0);
  EXPECT_EQ(state.lastTime, 2000);
}

TEST_F(EstimatorSteps, RateGivesEstimate) {
  // 4,000 bytes in 2 s: 2,000 B/s; 10,000,000 - 4,000 left: 4,998 s.
  EXPECT_EQ(EstimateStep(state, Input(4000, 1002)),
            std::optional<std::string>(EstimateText(4998)));
  EXPECT_EQ(state.prevEstimate, 4998);
  EXPECT_EQ(state.prevWritten, 4000u);
  EXPECT_EQ(state.lastTime, 1002);
}

TEST_F(EstimatorSteps, LimiterHoldsAJumpTo120Seconds) {
  state.prevEstimate = 600;
  state.prevWritten = 0;
  // 2,000 bytes in 2 s: 1,000 B/s; 1,000,000 left: 1000 s, limited to 720.
  EstimateInput in = Input(2000, 1002);
  in.planned = 1'002'000;
  // lastPlanned is set to the new plan first, so the step computes a rate instead of starting
  // over.
  state.lastPlanned = in.planned;
  auto text = EstimateStep(state, in);
  // The estimate is held to the previous one plus 120: 600 + 120 = 720. That is shown as 11
  // Minutes, since (720 - 1) / 60 = 11.
  EXPECT_EQ(state.prevEstimate, 720);
  EXPECT_EQ(text, std::optional<std::string>("Est. Time Remain: 11 Minutes"));
  // The next update may add another 120.
  in.written = 2000 + 2000;
  in.now = 1004;
  EstimateStep(state, in);  // 998,000 / 1,000 = 998 -> 840
  EXPECT_EQ(state.prevEstimate, 840);
}

TEST_F(EstimatorSteps, LimiterHoldsADropTo120Seconds) {
  state.prevEstimate = 5000;
  EstimateStep(state, Input(1'000'000, 1002));  // 500,000 B/s: 18 s
  // The fall is held to 120 seconds just like a rise: 5000 - 120 = 4880, far above the computed
  // 18.
  EXPECT_EQ(state.prevEstimate, 4880);
}

TEST_F(EstimatorSteps, NoProgressShowsAFewSecondsAndIsNotLimited) {
  state.prevEstimate = 600;
  state.prevWritten = 4000;
  // The written count equals prevWritten, so no bytes arrived since the last sample and no rate
  // can be formed.
  EXPECT_EQ(EstimateStep(state, Input(4000, 1002)),
            std::optional<std::string>("Est. Time Remain: a few seconds"));
  // A non-positive prevEstimate is what makes the next step take its value unlimited.
  EXPECT_LE(state.prevEstimate, 0);
  // The following estimate starts afresh: 1000 s is shown as computed.
  EstimateInput in = Input(6000, 1004);
  in.planned = 1'006'000;
  state.lastPlanned = in.planned;
  EstimateStep(state, in);
  EXPECT_EQ(state.prevEstimate, 1000);
}

TEST_F(EstimatorSteps, NoElapsedTimeOrMidnightOrOverrunGiveNoEstimate) {
  // `now` equals lastTime, so no time has elapsed.
  EXPECT_EQ(EstimateStep(state, Input(4000, 1000)),
            std::optional<std::string>("Est. Time Remain: a few seconds"));
  state.lastTime = 86399;
  // The time runs back from 86399 to 1, as it does when the seconds-of-day count passes midnight.
  EXPECT_EQ(EstimateStep(state, Input(8000, 1)),
            std::optional<std::string>("Est. Time Remain: a few seconds"));
  // More bytes written than planned leaves nothing to estimate.
  EXPECT_EQ(EstimateStep(state, Input(20'000'000, 3)),
            std::optional<std::string>("Est. Time Remain: a few seconds"));
}

TEST_F(EstimatorSteps, PausedKeepsTextAndRefreshesTime) {
  state.prevWritten = 4000;
  state.prevEstimate = 300;
  // While paused the step returns nothing, so the shown text stays, but lastTime moves to the
  // sample's time.
  EXPECT_EQ(EstimateStep(state, Input(4000, 1500, true)), std::nullopt);
  EXPECT_EQ(state.lastTime, 1500);
  EXPECT_EQ(state.prevEstimate, 300);
  // The time spent verifying does not count: 4,000 bytes in the 2 s after it.
  EstimateStep(state, Input(8000, 1502));
  EXPECT_EQ(state.prevEstimate, 300 + 120);  // 4,996 s, limited
}

TEST(EstimateNow, PausesOnlyForModeTwoAndReturnsText) {
  // Resets the shared run values so a pause flag or text left by another test cannot affect this
  // one. The final reset does the same for later tests.
  ResetRunValues();
  SetEstimateText("Est. Time Remain: 45 seconds");
  EXPECT_EQ(EstimateNow(2), "Est. Time Remain: 45 seconds");
  // Mode 2 sets EstimatePaused to 1, and modes 0 and 1 set it back to 0. Each call returns the
  // stored text.
  EXPECT_EQ(EstimatePaused, 1);
  EXPECT_EQ(EstimateNow(0), "Est. Time Remain: 45 seconds");
  EXPECT_EQ(EstimatePaused, 0);
  EstimateNow(2);
  EstimateNow(1);
  EXPECT_EQ(EstimatePaused, 0);
  ResetRunValues();
}

}  // namespace
}  // namespace zz
