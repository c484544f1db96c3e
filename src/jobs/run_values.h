// Values shared by the main thread, the worker and the estimate thread. Each is written
// whole by one side and polled by the other; the two texts are exchanged under a lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace zz {

extern std::atomic<int> JobState;            // 0 idle, 1 drive job, 2 file job
extern std::atomic<int> StopRequested;       // 0 or 1
extern std::atomic<std::uint32_t> VerifyErrorCount;
extern std::atomic<int> CurrentPercent;      // -1 while a job prepares its data, else 0..100
extern std::atomic<int> MainWindowMinimized; // 1 between a minimise and the next restore
extern std::atomic<std::uint64_t> BytesPlanned;
extern std::atomic<std::uint64_t> BytesWritten;
extern std::atomic<int> EstimatePaused;      // 1 while a verification runs

// Text of the activity log's path; empty means logging is off.
std::string GetLogPath();
void SetLogPath(const std::string& path);

// The remaining-time text written by the estimate thread.
std::string GetEstimateText();
void SetEstimateText(const std::string& text);

// Puts every shared value back to its state before the first job (for tests).
void ResetRunValues();

}  // namespace zz
