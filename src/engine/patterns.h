// Overwrite patterns, the preset pattern lists of the five wipe types, and the fill block.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/fill_progress.h"

namespace zz {

inline constexpr std::size_t FillBlockSize = 524288;

using FillBlock = std::vector<unsigned char>;

int PassCount(std::string_view patternList);
int PassCode(std::string_view patternList, int field);  // field counted from 1
bool IsVerifyCode(int code);
int BaseCode(int code);
std::string PatternName(int code);             // "" for an unknown code
std::string PresetFor(int wipeType);           // "" for Custom (5): the caller takes CustomPat
std::string WipeTypeName(int wipeType);        // "Normal" .. "Custom"

// Remembers the last percentage shown by random builds for the life of one job.
struct FillBuildState {
  int lastPercent = 0;
};

// Builds the block of a pass. Codes 3 and 13 report through `progress` and reseed from the
// time of day; an unknown code leaves `block` as it was (the previous pass's block).
void BuildFillBlock(int code, std::string_view customText, FillProgress& progress,
                    FillBuildState& state, FillBlock& block);

// Seconds since midnight with millisecond resolution, the random build's seed; replaceable
// so tests can fix the clock.
extern std::function<double()> TimeOfDaySeconds;

}  // namespace zz
