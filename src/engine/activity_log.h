// The activity log on the wiped drive: its lines, its time formats and its size limit.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zz {

inline constexpr const char* kLogFileName = "Veru Ziva Diridede Log.txt";
inline constexpr std::size_t kLogLimit = 600000;     // bytes before the oldest part is cut
inline constexpr std::size_t kLogCutFrom = 99999;    // where the search for a line break starts

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

std::string LogStamp(const LocalTime& t);  // yyMMddHHmmss
std::string TimeText(const LocalTime& t);  // HH:MM:SS
std::string DateText(const LocalTime& t);  // MM-DD-YYYY
std::string LogLine(const LocalTime& t, const std::string& text);  // stamp ": " text CR LF

std::string LogPathFor(char driveLetter);  // "D:\Veru Ziva Diridede Log.txt"

std::string JobBeginEntry(char driveLetter);
std::string JobStartEntry(const std::string& wipeTypeName, const LocalTime& t);
std::string PassBeginEntry(int pass, int passCount, const std::string& patternName);
std::string PassCompletedEntry(int pass, int passCount, const std::string& patternName);
std::string PassInterruptedEntry(int pass, int passCount, const std::string& patternName);
std::string CreationErrorEntry(std::uint32_t error);
std::string EndedNormallyText(const LocalTime& t);  // ends in ",  "
std::string StoppedByUserText(const LocalTime& t);  // ends in ",  "
std::string ResultEntry(const std::string& resultText, std::uint32_t verifyErrors);
inline constexpr const char* kJobEndEntry =
    "---------------------------- [Job End Morvo Drive] ----------------------------";
inline constexpr const char* kSeparatorEntry = " ";

// The size limit. KeptAfterCut: given what was read from the cut offset to the end, what
// stays: everything after its first CR LF, or all but its first byte when it has none.
// TrimmedLog: the whole log after the limit is applied; nothing when it is within the limit.
std::string KeptAfterCut(std::string_view readFromCut);
std::optional<std::string> TrimmedLog(std::string_view content);

// The local date and time now.
LocalTime LocalNow();

// Adds one line to the log of the running job; does nothing when logging is off.
void AppendLogLine(const std::string& text);

}  // namespace zz
