// Texts the running jobs show in the status line, the pass line and the minimised caption.
#pragma once
#include <cstdint>
#include <string>

namespace zz {

std::string Grouped(std::uint64_t value);  // 1234567 -> "1,234,567"

// Bytes written so far: above 1 GiB "1.50 GB" (2^30 bytes, two decimals, grouped), else
// "1,234 Bytes".
std::string AmountText(std::uint64_t used);

std::string PassStartStatus(int percent, const std::string& estimate);
std::string WritingStatus(int percent, std::uint64_t used, const std::string& estimate);
std::string PassLine(int pass, int passCount, const std::string& patternName);
std::string VerifyPassLine(const std::string& patternName);

inline constexpr const char* kFullStatus = "100% Complete";
inline constexpr const char* kIdleStatus = "Process";
inline constexpr const char* kIdlePassLine = "Idle";

// Caption of the minimised main window for the job's current percentage.
std::string MinimizedCaption(int currentPercent, const std::string& currentCaption);

}  // namespace zz
