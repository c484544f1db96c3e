#include "engine/estimate.h"

#include <cstdio>

#include "jobs/run_values.h"

namespace zz {

namespace {

constexpr const char* kFewSeconds = "a few seconds";
constexpr std::int64_t kMaxChange = 120;  // seconds an update may move the estimate

std::string TwoDigits(std::int64_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

std::string Unit(std::int64_t n, const char* one, const char* many) {
  return TwoDigits(n) + " " + (n == 1 ? one : many);
}

// Takes whole units while the rest is strictly greater than the unit, so a rest equal to
// the unit stays with the smaller unit (7200 s is 1 hour and 3600 s).
std::int64_t TakeUnits(std::int64_t& rest, std::int64_t unit) {
  std::int64_t count = 0;
  if (rest > unit) {
    count = (rest - 1) / unit;
    rest -= count * unit;
  }
  return count;
}

}  // namespace

std::string EstimateText(std::int64_t seconds) {
  std::string text = kEstimatePrefix;
  if (seconds <= 0) return text + kFewSeconds;
  std::int64_t rest = seconds;
  std::int64_t days = TakeUnits(rest, 86400);
  std::int64_t hours = TakeUnits(rest, 3600);
  std::int64_t minutes = TakeUnits(rest, 60);
  if (days != 0)
    return text + Unit(days, "Day", "Days") + ", " + Unit(hours, "Hour", "Hours") + ", " +
           Unit(minutes, "Minute", "Minutes");
  if (hours > 0) return text + Unit(hours, "Hour", "Hours") + ", " + Unit(minutes, "Minute", "Minutes");
  if (minutes > 0) return text + Unit(minutes, "Minute", "Minutes");
  if (rest > 10) return text + std::to_string(rest) + " seconds";
  return text + kFewSeconds;
}

std::optional<std::string> EstimateStep(EstimateState& state, const EstimateInput& in) {
  if (in.planned != state.lastPlanned) {  // a job has started or ended
    state.lastPlanned = in.planned;
    state.prevWritten = 0;
    state.prevEstimate = 0;
    state.lastTime = in.now;
    return std::string(kEstimateUnknown);
  }
  if (in.paused) {  // time spent verifying does not lower the rate
    state.lastTime = in.now;
    return std::nullopt;
  }
  // Written can fall behind the last reading only when a new job reset it; treat as no progress.
  std::uint64_t delta = in.written >= state.prevWritten ? in.written - state.prevWritten : 0;
  state.prevWritten = in.written;
  std::int64_t elapsed = static_cast<std::int64_t>(in.now) - state.lastTime;
  std::int64_t estimate = 0;
  if (elapsed > 0 && in.written <= in.planned) {
    std::uint64_t rate = delta / static_cast<std::uint64_t>(elapsed);
    if (rate > 0) estimate = static_cast<std::int64_t>((in.planned - in.written) / rate);
  }
  // An estimate that could not be computed is shown as is and not limited.
  if (state.prevEstimate > 0 && estimate > 0) {
    if (estimate > state.prevEstimate + kMaxChange) estimate = state.prevEstimate + kMaxChange;
    else if (estimate < state.prevEstimate - kMaxChange) estimate = state.prevEstimate - kMaxChange;
  }
  state.prevEstimate = estimate;
  state.lastTime = in.now;
  return EstimateText(estimate);
}

std::string EstimateNow(int mode) {
  EstimatePaused = mode == 2 ? 1 : 0;
  return GetEstimateText();
}

}  // namespace zz

