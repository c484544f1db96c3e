/*
 * Builds the activity log's text: fixed-width timestamps, job and pass entries, the log path on a
 * drive, and the cut that shrinks an oversized log. The functions keep no state and only return
 * new strings. The Windows side writes each line and applies the same cut through KeptAfterCut.
 */
#include "engine/activity_log.h"

#include <cstdio>

#include "engine/progress_text.h"

namespace zz {

namespace {

constexpr const char* kHyphens = "----------------------------";

// Pads to at least two digits but never truncates, so 7 gives "07" and 123 stays "123".
std::string Pad2(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// There is no space before the parenthesis, so pass 1 of 3 named Zeros reads "Pass # 1 of 3(Zeros)
// beginning.".
std::string PassEntry(int pass, int passCount, const std::string& name, const char* tail) {
  return "Pass # " + std::to_string(pass) + " of " + std::to_string(passCount) + "(" + name + ") " + tail;
}

}  // namespace

std::string LogStamp(const LocalTime& t) {
  // Taking the year modulo 100 keeps every field at two digits, so the stamp stays twelve
  // characters for in-range times.
  return Pad2(t.year % 100) + Pad2(t.month) + Pad2(t.day) + Pad2(t.hour) + Pad2(t.minute) +
         Pad2(t.second);
}

std::string TimeText(const LocalTime& t) {
  return Pad2(t.hour) + ":" + Pad2(t.minute) + ":" + Pad2(t.second);
}

std::string DateText(const LocalTime& t) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", t.year);
  return Pad2(t.month) + "-" + Pad2(t.day) + "-" + year;
}

std::string LogLine(const LocalTime& t, const std::string& text) {
  return LogStamp(t) + ": " + text + "\r\n";
}

std::string LogPathFor(char driveLetter) {
  return std::string(1, driveLetter) + ":\\" + kLogFileName;
}

std::string JobBeginEntry(char driveLetter) {
  return std::string(kHyphens) + " [Begin Morvo Drive " + driveLetter + ":] " + kHyphens;
}

std::string JobStartEntry(const std::string& wipeTypeName, const LocalTime& t) {
  return wipeTypeName + " morvo started at " + TimeText(t) + " on " + DateText(t);
}

std::string PassBeginEntry(int pass, int passCount, const std::string& patternName) {
  return PassEntry(pass, passCount, patternName, "beginning.");
}

std::string PassCompletedEntry(int pass, int passCount, const std::string& patternName) {
  return PassEntry(pass, passCount, patternName, "completed.");
}

std::string PassInterruptedEntry(int pass, int passCount, const std::string& patternName) {
  return PassEntry(pass, passCount, patternName, "interrupted by user.");
}

std::string CreationErrorEntry(std::uint32_t error) {
  return "Error #" + std::to_string(error) + " encountered on morvo file creation!";
}

std::string EndedNormallyText(const LocalTime& t) {
  return "Process Ended Normally at " + TimeText(t) + " on " + DateText(t) + ",  ";
}

std::string StoppedByUserText(const LocalTime& t) {
  return "Process Stopped By User at " + TimeText(t) + " on " + DateText(t) + ",  ";
}

std::string ResultEntry(const std::string& resultText, std::uint32_t verifyErrors) {
  if (verifyErrors == 0) return resultText + "No Verify Errors";
  // A zero count gets its own wording, so Grouped only ever formats a nonzero count.
  return resultText + "Verify Error Count = " + Grouped(verifyErrors);
}

std::string KeptAfterCut(std::string_view readFromCut) {
  std::size_t lineEnd = readFromCut.find("\r\n");
  // A break found at index 5 keeps text from index 7. With no break, only the first byte is
  // dropped.
  std::size_t keepFrom = lineEnd == std::string_view::npos ? 1 : lineEnd + 2;
  // This is reached only for empty input, where npos makes keepFrom 1.
  if (keepFrom > readFromCut.size()) return {};
  return std::string(readFromCut.substr(keepFrom));
}

std::optional<std::string> TrimmedLog(std::string_view content) {
  // A 600001-byte log keeps at most 500001 bytes, everything after the first line break at or past
  // offset 99999.
  if (content.size() <= kLogLimit) return std::nullopt;
  return KeptAfterCut(content.substr(kLogCutFrom));
}

}  // namespace zz
