/*
 * Splits a comma-separated pattern list into passes and builds the 512 KiB block each pass writes.
 * PassCount and PassCode read the list, BaseCode folds a verify code onto its write pattern, and
 * PatternName, PresetFor and WipeTypeName supply the texts and preset lists. BuildFillBlock
 * refills the caller's block in place. The random pattern goes through BuildRandomBlock, which
 * seeds from TimeOfDaySeconds and reports through the FillProgress seam, with the last shown
 * percentage kept in a FillBuildState the caller holds across builds.
 */
#include "engine/patterns.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>

namespace zz {

namespace {

constexpr const char* kStatusStart = "0% Complete";
constexpr const char* kPercentSuffix = "% Complete";
constexpr const char* kBuildingRandom = "Building Random Data Block";
// One 64-bit draw fills eight bytes, so 524288 / 8 = 65536 draws cover the block exactly.
constexpr int kRandomIterations = static_cast<int>(FillBlockSize / 8);

double LocalTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + millis / 1000.0;
}

void BuildRandomBlock(FillProgress& progress, FillBuildState& state, FillBlock& block) {
  progress.SetStatusLine(kStatusStart);
  progress.SetPassLine(kBuildingRandom);

  // Reseeded at every build, so each random pass writes data of its own.
  const double seconds = TimeOfDaySeconds();
  // The seed is the time of day in whole milliseconds, e.g. 3600.25 s gives 3600250.
  std::mt19937_64 generator(static_cast<std::uint64_t>(std::llround(seconds * 1000.0)));

  block.assign(FillBlockSize, 0);
  unsigned char* out = block.data();
  for (int i = 1; i <= kRandomIterations; ++i) {
    // Integer share of draws done: draw 655 still gives 0, draw 656 gives 1 and the last gives
    // 100.
    const int percent = static_cast<int>(100LL * i / kRandomIterations);
    // Only a changed value reaches the seam, so at most 101 updates instead of 65536; lastPercent
    // lives in state across builds, so a second random pass still reports its 0 after one that
    // ended at 100.
    if (percent != state.lastPercent) {
      progress.SetProgress(percent);
      progress.SetStatusLine(std::to_string(percent) + kPercentSuffix);
      state.lastPercent = percent;
    }
    // Eight uniform bytes per iteration, taken from one 64-bit draw.
    std::uint64_t bits = generator();
    for (int b = 0; b < 8; ++b) {
      *out++ = static_cast<unsigned char>(bits & 0xFF);
      bits >>= 8;
    }
  }
}

}  // namespace

std::function<double()> TimeOfDaySeconds = LocalTimeOfDay;

// Counts commas plus one without looking at the fields: "1,2,3" gives 3 and an empty list gives 1.
int PassCount(std::string_view patternList) {
  return static_cast<int>(std::count(patternList.begin(), patternList.end(), ',')) + 1;
}

// Returns the leading digits of the field-th field after any spaces, or 0 when field is below 1,
// the list has fewer fields or the field starts with no digit; e.g. field 3 of "1, 2,13" gives 13.
int PassCode(std::string_view patternList, int field) {
  if (field < 1) return 0;
  std::size_t start = 0;
  for (int f = 1; f < field; ++f) {
    start = patternList.find(',', start);
    if (start == std::string_view::npos) return 0;
    ++start;
  }
  std::size_t i = start;
  while (i < patternList.size() && patternList[i] == ' ') ++i;
  int value = 0;
  for (; i < patternList.size() && patternList[i] >= '0' && patternList[i] <= '9'; ++i) {
    if (value > 100000) return 0;  // no code is that long
    value = value * 10 + (patternList[i] - '0');
  }
  return value;
}

// Any code above 10 is a verify code, and BaseCode subtracts 10 from it, so 13 maps to 3.
bool IsVerifyCode(int code) { return code > 10; }

int BaseCode(int code) { return IsVerifyCode(code) ? code - 10 : code; }

std::string PatternName(int code) {
  // Only 1..6 and 11..16 have names.
  if (code < 1 || code > 16 || (code > 6 && code < 11)) return {};
  switch (BaseCode(code)) {
    case 1: return "All Zeros";
    case 2: return "All Ones";
    case 3: return "Random Pattern";
    case 4: return "Checkerboard Beginning with Zero";
    case 5: return "Checkerboard Beginning with One";
    case 6: return "User String";
    default: return {};
  }
}

// Wipe types 1..4 only; Ultra's list has nine passes, three of them random with verification (13).
std::string PresetFor(int wipeType) {
  switch (wipeType) {
    case 1: return "3";
    case 2: return "1,2,3";
    case 3: return "1,2,4,5,3";
    case 4: return "1,2,13,4,5,13,2,1,13";
    default: return {};
  }
}

std::string WipeTypeName(int wipeType) {
  switch (wipeType) {
    case 1: return "Normal";
    case 2: return "Heavy";
    case 3: return "Super";
    case 4: return "Ultra";
    case 5: return "Custom";
    default: return {};
  }
}

void BuildFillBlock(int code, std::string_view customText, FillProgress& progress,
                    FillBuildState& state, FillBlock& block) {
  // Same validity rule as PatternName; a rejected code leaves block untouched.
  if (code < 1 || code > 16 || (code > 6 && code < 11)) return;
  switch (BaseCode(code)) {
    case 1: block.assign(FillBlockSize, 0x00); break;
    case 2: block.assign(FillBlockSize, 0xFF); break;
    case 4: block.assign(FillBlockSize, 0x55); break;
    case 5: block.assign(FillBlockSize, 0xAA); break;
    case 3: BuildRandomBlock(progress, state, block); break;
    case 6: {
      // The settings never hand out an empty text; should one arrive, keep the previous block.
      if (customText.empty()) return;
      block.resize(FillBlockSize);
      const std::size_t n = customText.size();
      for (std::size_t k = 0; k < FillBlockSize; k += n) {
        // The last copy is cut short: a 3-byte text fills whole copies up to byte 524286, then
        // takes 2 bytes.
        const std::size_t take = std::min(n, FillBlockSize - k);
        std::copy_n(customText.data(), take, block.data() + k);
      }
      break;
    }
    default: break;
  }
}

}  // namespace zz
