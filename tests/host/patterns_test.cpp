// Pattern codes, preset lists and the fill block a pass writes.
#include "engine/patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zz {
namespace {

// Records the random build's display calls in order.
class ProgressLog : public FillProgress {
 public:
  // Each override appends one tagged string ("bar N", "status text", "pass text"), so a test can
  // compare the whole ordered sequence of display calls against an expected vector.
  void SetProgress(int percent) override { events.push_back("bar " + std::to_string(percent)); }
  void SetStatusLine(const std::string& text) override { events.push_back("status " + text); }
  void SetPassLine(const std::string& text) override { events.push_back("pass " + text); }
  std::vector<std::string> events;
};

// Fixes the clock the random build seeds from, and puts the real one back afterwards.
class FixedClock {
 public:
  // Saves the installed TimeOfDaySeconds function before replacing it, so the destructor restores
  // it even when a failed ASSERT returns from the test early.
  explicit FixedClock(double seconds) : saved_(TimeOfDaySeconds) { Set(seconds); }
  ~FixedClock() { TimeOfDaySeconds = saved_; }
  // Replaces the clock with a lambda that returns the same value on every call, so every build
  // seeded while it is set sees one instant.
  void Set(double seconds) { TimeOfDaySeconds = [seconds] { return seconds; }; }

 private:
  std::function<double()> saved_;
};

// Preset types 1 to 4 are the ones WipeTypeName calls Normal to Ultra, and each yields a comma
// list whose fields PassCode reads one-based; type 5 (Custom) and type 0 have no preset and yield
// an empty list.
TEST(Patterns, PresetsTurnIntoTheirPasses) {
  const std::pair<int, std::vector<int>> cases[] = {
      {1, {3}},
      {2, {1, 2, 3}},
      {3, {1, 2, 4, 5, 3}},
      {4, {1, 2, 13, 4, 5, 13, 2, 1, 13}},
  };
  for (const auto& [type, codes] : cases) {
    const std::string list = PresetFor(type);
    // ASSERT ends this test when the counts differ, so the field loop below never indexes codes
    // past its end.
    ASSERT_EQ(PassCount(list), static_cast<int>(codes.size())) << list;
    for (int i = 1; i <= PassCount(list); ++i) EXPECT_EQ(PassCode(list, i), codes[i - 1]) << list << " field " << i;
  }
  EXPECT_EQ(PresetFor(5), "");
  EXPECT_EQ(PresetFor(0), "");
}

TEST(Patterns, PassesOfAnyList) {
  EXPECT_EQ(PassCount("1,2,13"), 3);
  EXPECT_EQ(PassCount("16"), 1);
  EXPECT_EQ(PassCount("1,2,5,4,3,16"), 6);
  const std::string list = "11,3,16,2";
  const int expected[] = {11, 3, 16, 2};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(PassCode(list, i), expected[i - 1]) << i;
  // Field indexes are one-based, so 0 and one past the last field both give 0 instead of a code.
  EXPECT_EQ(PassCode(list, 0), 0);
  EXPECT_EQ(PassCode(list, 5), 0);
}

TEST(Patterns, NamesVerifyFlagsAndBaseCodes) {
  struct Case {
    int code;
    const char* name;
    bool verify;
    int base;
  };
  // Codes 11 to 16 are the verify forms of 1 to 6. The cases show IsVerifyCode true for every code
  // above 10, with BaseCode subtracting 10 there (17 gives 7, 23 gives 13), while names exist only
  // for bases 1 to 6, so 0, 7, 10, 17, -1 and 23 have empty names.
  const Case cases[] = {
      {1, "All Zeros", false, 1},
      {2, "All Ones", false, 2},
      {3, "Random Pattern", false, 3},
      {4, "Checkerboard Beginning with Zero", false, 4},
      {5, "Checkerboard Beginning with One", false, 5},
      {6, "User String", false, 6},
      {11, "All Zeros", true, 1},
      {12, "All Ones", true, 2},
      {13, "Random Pattern", true, 3},
      {14, "Checkerboard Beginning with Zero", true, 4},
      {15, "Checkerboard Beginning with One", true, 5},
      {16, "User String", true, 6},
      {0, "", false, 0},
      {7, "", false, 7},
      {10, "", false, 10},
      {17, "", true, 7},
      {-1, "", false, -1},
      {23, "", true, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternName(c.code), c.name) << c.code;
    EXPECT_EQ(IsVerifyCode(c.code), c.verify) << c.code;
    EXPECT_EQ(BaseCode(c.code), c.base) << c.code;
  }
}

TEST(Patterns, WipeTypeNames) {
  const std::pair<int, const char*> cases[] = {{1, "Normal"}, {2, "Heavy"}, {3, "Super"}, {4, "Ultra"},
                                               {5, "Custom"}, {0, ""},      {6, ""}};
  // Types 1 to 5 are named; 0 and 6 lie outside that range and give an empty string.
  for (auto [type, name] : cases) EXPECT_EQ(WipeTypeName(type), name) << type;
}

TEST(FillBlock, FixedPatternsFillEveryByte) {
  // Each verify code fills the same byte as its base code; codes 3/13 and 6/16 are covered by the
  // random and text tests.
  const std::pair<int, unsigned char> cases[] = {{1, 0x00}, {11, 0x00}, {2, 0xFF}, {12, 0xFF},
                                                 {4, 0x55}, {14, 0x55}, {5, 0xAA}, {15, 0xAA}};
  for (auto [code, byte] : cases) {
    ProgressLog log;
    FillBuildState state;
    FillBlock block(100, 0x11);  // the previous pass's block, smaller on purpose
    BuildFillBlock(code, "ignored", log, state, block);
    // The block is resized to FillBlockSize whatever its earlier size, and a fixed pattern makes
    // no progress call.
    ASSERT_EQ(block.size(), FillBlockSize) << code;
    EXPECT_EQ(std::count(block.begin(), block.end(), byte), static_cast<long>(FillBlockSize)) << code;
    EXPECT_TRUE(log.events.empty()) << code;
  }
}

TEST(FillBlock, CustomTextRepeats) {
  struct Case {
    std::string text;
    long wholeCopies;
    std::size_t tail;
  };
  // The cases follow from a FillBlockSize of 524288 bytes. A 7-character text fits 74898 whole
  // times (524286 bytes), leaving a 2-byte tail that starts the text again, while 8- and
  // 1-character texts divide the block exactly.
  const Case cases[] = {{"Abc, 1!", 74898, 2}, {"abcdefgh", 65536, 0}, {"x", 524288, 0}};
  for (const Case& c : cases) {
    for (int code : {6, 16}) {
      ProgressLog log;
      FillBuildState state;
      FillBlock block;
      BuildFillBlock(code, c.text, log, state, block);
      ASSERT_EQ(block.size(), FillBlockSize);
      const std::size_t n = c.text.size();
      EXPECT_EQ(static_cast<long>((FillBlockSize - c.tail) / n), c.wholeCopies);
      bool repeats = true;
      // Byte k must equal text[k mod n], which checks the whole copies and the partial tail in one
      // pass.
      for (std::size_t k = 0; k < FillBlockSize && repeats; ++k) repeats = block[k] == static_cast<unsigned char>(c.text[k % n]);
      EXPECT_TRUE(repeats) << c.text << " code " << code;
      const std::string end(block.end() - static_cast<long>(c.tail), block.end());
      EXPECT_EQ(end, c.text.substr(0, c.tail));
      EXPECT_TRUE(log.events.empty());
    }
  }
}

TEST(FillBlock, UnknownCodeKeepsThePreviousBlock) {
  // None of these codes maps to a pattern, so the block keeps both its size and its contents,
  // including the odd byte at index 7 that a refill would overwrite.
  for (int code : {0, 7, 10, 17, -3, 26}) {
    ProgressLog log;
    FillBuildState state;
    FillBlock block(FillBlockSize, 0x5A);
    block[7] = 1;
    const FillBlock before = block;
    BuildFillBlock(code, "text", log, state, block);
    EXPECT_EQ(block, before) << code;
    EXPECT_TRUE(log.events.empty()) << code;
  }
  ProgressLog log;
  FillBuildState state;
  FillBlock none;
  // An unknown code does not size the block: an empty block stays empty.
  BuildFillBlock(9, "text", log, state, none);
  EXPECT_TRUE(none.empty());
}

// Uses a throwaway log; the caller keeps state so several builds share one job's remembered
// percent.
FillBlock RandomBlock(int code, FillBuildState& state) {
  ProgressLog log;
  FillBlock block;
  BuildFillBlock(code, "", log, state, block);
  return block;
}

TEST(FillBlock, RandomBlockIsReseededFromTheClockAtEachBuild) {
  // With the clock fixed, the seed depends only on the value set here.
  FixedClock clock(3600.25);
  FillBuildState state;
  const FillBlock first = RandomBlock(3, state);
  ASSERT_EQ(first.size(), FillBlockSize);
  EXPECT_EQ(RandomBlock(13, state), first);  // same instant, same seed: a fresh generator
  // Ten milliseconds later gives a different seed at millisecond resolution, so the block must
  // change.
  clock.Set(3600.26);
  const FillBlock later = RandomBlock(3, state);
  ASSERT_EQ(later.size(), FillBlockSize);
  EXPECT_NE(later, first);
}

TEST(FillBlock, RandomBuildsOnTheRealClockDiffer) {
  FillBuildState state;
  const FillBlock first = RandomBlock(3, state);
  // The seed has millisecond resolution: wait (bounded) until the clock has moved on.
  const double seeded = TimeOfDaySeconds();
  // If the clock never moves within 1000 one-millisecond sleeps, the loop gives up, so the test
  // fails rather than hangs.
  for (int i = 0; i < 1000 && TimeOfDaySeconds() == seeded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_NE(RandomBlock(3, state), first);
}

TEST(FillBlock, RandomBytesAreSpreadOverAllValues) {
  FixedClock clock(12345.678);
  FillBuildState state;
  const FillBlock block = RandomBlock(3, state);
  // counts[b] tallies each byte value over the whole 524288-byte block.
  std::array<long, 256> counts{};
  for (unsigned char b : block) ++counts[b];
  // 2048 expected per value; the bounds lie about seven standard deviations out.
  for (int v = 0; v < 256; ++v) {
    EXPECT_GT(counts[v], 1700) << v;
    EXPECT_LT(counts[v], 2400) << v;
  }
  // Each of the eight byte positions of an iteration varies on its own.
  for (std::size_t lane = 0; lane < 8; ++lane) {
    std::array<long, 256> laneCounts{};
    // Stepping by 8 from lane reads one byte position out of every eight, 65536 bytes per lane,
    // and every value from 0 to 255 must appear among them.
    for (std::size_t k = lane; k < block.size(); k += 8) ++laneCounts[block[k]];
    EXPECT_EQ(std::count(laneCounts.begin(), laneCounts.end(), 0), 0) << lane;
  }
}

// Lists one random build's display calls: the 0% status and the pass line first, then a bar and a
// status for every whole percent from firstPercent through 100.
std::vector<std::string> ExpectedRandomDisplay(int firstPercent) {
  std::vector<std::string> e = {"status 0% Complete", "pass Building Random Data Block"};
  for (int p = firstPercent; p <= 100; ++p) {
    e.push_back("bar " + std::to_string(p));
    e.push_back("status " + std::to_string(p) + "% Complete");
  }
  return e;
}

TEST(FillBlock, RandomBuildShowsEachWholePercentOnce) {
  FillBuildState state;  // one job
  ProgressLog first;
  FillBlock block;
  BuildFillBlock(3, "", first, state, block);
  // With a fresh state the bar starts at 1, not 0, and the state ends holding 100.
  EXPECT_EQ(first.events, ExpectedRandomDisplay(1));
  EXPECT_EQ(state.lastPercent, 100);

  // The remembered 100 carries over, so the job's next random build shows 0% first.
  ProgressLog second;
  BuildFillBlock(13, "", second, state, block);
  EXPECT_EQ(second.events, ExpectedRandomDisplay(0));
  // 101 bar calls means every percent from 0 through 100, each exactly once.
  EXPECT_EQ(std::count_if(second.events.begin(), second.events.end(),
                          [](const std::string& e) { return e.rfind("bar ", 0) == 0; }),
            101);
}

}  // namespace
}  // namespace zz
