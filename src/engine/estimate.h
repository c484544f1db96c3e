// The remaining-time estimate: its text, the estimator's step and the jobs' reading of it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zz {

inline constexpr const char* kEstimatePrefix = "Est. Time Remain: ";
inline constexpr const char* kEstimateUnknown = "Est. Time Remain: *Unknown*";

// The text for an estimate of `seconds` (not positive: "a few seconds").
std::string EstimateText(std::int64_t seconds);

// What the estimator keeps between two updates.
struct EstimateState {
  std::uint64_t lastPlanned = 0;
  std::uint64_t prevWritten = 0;
  std::int64_t prevEstimate = 0;  // seconds
  int lastTime = 0;               // seconds since midnight
};

// What the estimator reads at one update.
struct EstimateInput {
  std::uint64_t planned = 0;
  std::uint64_t written = 0;
  bool paused = false;
  int now = 0;  // seconds since midnight
};

// One update: returns the new text, or nothing when the text stays (a verification runs).
std::optional<std::string> EstimateStep(EstimateState& state, const EstimateInput& in);

// The jobs' reading of the estimate: mode 2 (a verification starts) pauses it, any other
// mode resumes it. Returns the current text.
std::string EstimateNow(int mode);

}  // namespace zz
