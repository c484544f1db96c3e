/*
 * Holds the values shared between threads: the numbers as atomics, and the log path and estimate
 * text as strings guarded by one mutex. The getters return copies, so a caller never holds the
 * lock while using the text.
 */
#include "jobs/run_values.h"

#include <mutex>

namespace zz {

std::atomic<int> JobState{0};
std::atomic<int> StopRequested{0};
std::atomic<std::uint32_t> VerifyErrorCount{0};
std::atomic<int> CurrentPercent{0};
std::atomic<int> MainWindowMinimized{0};
std::atomic<std::uint64_t> BytesPlanned{0};
std::atomic<std::uint64_t> BytesWritten{0};
std::atomic<int> EstimatePaused{0};

namespace {
// One lock serves both strings; each accessor holds it only for the copy.
std::mutex textLock;
std::string logPath;
std::string estimateText;
}  // namespace

std::string GetLogPath() {
  std::lock_guard<std::mutex> hold(textLock);
  return logPath;
}

void SetLogPath(const std::string& path) {
  std::lock_guard<std::mutex> hold(textLock);
  logPath = path;
}

std::string GetEstimateText() {
  std::lock_guard<std::mutex> hold(textLock);
  return estimateText;
}

void SetEstimateText(const std::string& text) {
  std::lock_guard<std::mutex> hold(textLock);
  estimateText = text;
}

void ResetRunValues() {
  JobState = 0;
  StopRequested = 0;
  VerifyErrorCount = 0;
  CurrentPercent = 0;
  MainWindowMinimized = 0;
  BytesPlanned = 0;
  BytesWritten = 0;
  EstimatePaused = 0;
  SetLogPath("");
  SetEstimateText("");
}

}  // namespace zz
