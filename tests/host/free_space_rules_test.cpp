// The tail fill's write sizes, the long names and the limits of the file-table step.
#include "engine/free_space_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zz {
namespace {

using Sizes = std::vector<std::uint32_t>;
constexpr std::uint32_t K = 1024;

TEST(FreeSpaceRules, TailGoesDownToTheAllocationUnit) {
  const std::pair<std::uint32_t, Sizes> cases[] = {
      {512, {256 * K, 128 * K, 64 * K, 32 * K, 16 * K, 8 * K, 4 * K, 2 * K, K, 512}},
      {1024, {256 * K, 128 * K, 64 * K, 32 * K, 16 * K, 8 * K, 4 * K, 2 * K, K}},
      {4096, {256 * K, 128 * K, 64 * K, 32 * K, 16 * K, 8 * K, 4 * K}},
      {65536, {256 * K, 128 * K, 64 * K}},
      {0, {256 * K, 128 * K, 64 * K, 32 * K, 16 * K, 8 * K, 4 * K, 2 * K, K, 512}},  // unknown
      {3 * K, {256 * K, 128 * K, 64 * K, 32 * K, 16 * K, 8 * K, 4 * K, 3 * K}},  // not a power of 2
      {256 * K, {256 * K}},
      {512 * K, {}},  // a unit as large as a block is filled by whole blocks
      {2048 * K, {}},
  };
  for (const auto& [unit, sizes] : cases) EXPECT_EQ(TailWriteSizes(unit), sizes) << unit;
}

std::size_t Utf8Bytes(const std::u16string& name) {
  std::size_t bytes = 0;
  for (char16_t u : name) bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
  return bytes;
}

TEST(FreeSpaceRules, LongNameIsMadeOfThePatternWithinBothLimits) {
  struct Case {
    const char* what;
    FillBlock block;
    std::u16string middle;  // what stands between "Morvo_" and ".tmp"
  };
  auto filled = [](unsigned char byte) { return FillBlock(FillBlockSize, byte); };
  FillBlock text(FillBlockSize);
  const std::string custom = "ab*";  // custom text repeated: units 'a'|'b'<<8, '*'|'a'<<8, ...
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<unsigned char>(custom[i % 3]);
  const Case cases[] = {
      {"zeros: no name unit, and no low byte either", filled(0x00), std::u16string(245, u'0')},
      {"ones: a noncharacter, its low byte stands in", filled(0xFF), std::u16string(122, u'\u00FF')},
      {"checkerboard 0", filled(0x55), std::u16string(81, u'\u5555')},
      {"checkerboard 1", filled(0xAA), std::u16string(81, u'\uAAAA')},
      {"slashes: reserved unit '/' and reserved low byte", filled('/'), std::u16string(81, u'\u2F2F')},
      {"custom text", text,
       [] {
         std::u16string m;
         const char16_t cycle[3] = {u'\u6261', u'\u612A', u'\u2A62'};
         for (int i = 0; i < 81; ++i) m += cycle[i % 3];
         return m;
       }()},
  };
  for (const Case& c : cases) {
    const std::u16string name = TableFileLongName(c.block);
    EXPECT_EQ(name, u"Morvo_" + c.middle + u".tmp") << c.what;
    EXPECT_LE(name.size(), 255u) << c.what;
    EXPECT_LE(Utf8Bytes(name), 255u) << c.what;
  }
}

TEST(FreeSpaceRules, LongNameOfRandomBytesHoldsOnlyNameUnits) {
  FillBlock block(FillBlockSize);
  std::uint32_t state = 12345;
  for (unsigned char& b : block) {
    state = state * 1103515245 + 12345;
    b = static_cast<unsigned char>(state >> 16);
  }
  // Every unit a name may not hold, as the block's first units.
  const std::u16string bad = {0x0000, 0x001F, u'"', u'*', u'/', u':', u'<', u'>', u'?', u'\\',
                              u'|', 0xD800, 0xDFFF, 0xF000, 0xF0FF, 0xFFFE, 0xFFFF};
  for (std::size_t i = 0; i < bad.size(); ++i) {
    block[2 * i] = static_cast<unsigned char>(bad[i] & 0xFF);
    block[2 * i + 1] = static_cast<unsigned char>(bad[i] >> 8);
  }
  const std::u16string name = TableFileLongName(block);
  ASSERT_EQ(name.substr(0, 6), u"Morvo_");
  ASSERT_EQ(name.substr(name.size() - 4), u".tmp");
  EXPECT_LE(name.size(), 255u);
  EXPECT_LE(Utf8Bytes(name), 255u);
  EXPECT_GT(Utf8Bytes(name), 240u);  // as long as the limits allow
  // The forbidden units were replaced: by their low byte where it is a name character.
  EXPECT_EQ(name.substr(6, bad.size()), u"000000000000\u00FF0\u00FF\u00FE\u00FF");
  const std::set<char16_t> reserved = {u'"', u'*', u'/', u':', u'<', u'>', u'?', u'\\', u'|'};
  for (std::size_t i = 6; i + 4 < name.size(); ++i) {
    const char16_t u = name[i];
    EXPECT_TRUE(u >= 0x20 && !reserved.count(u) && !(u >= 0xD800 && u <= 0xDFFF) &&
                !(u >= 0xF000 && u <= 0xF0FF) && u < 0xFFFE)
        << "unit " << static_cast<int>(u) << " at " << i;
    // A kept unit is the block's own pair of bytes.
    const std::size_t k = i - 6;
    const char16_t own = static_cast<char16_t>(block[2 * k] | (block[2 * k + 1] << 8));
    if (u >= 0x100) {
      EXPECT_EQ(u, own) << i;
    }
  }
}

TEST(FreeSpaceRules, LargestFittingSizeIsFoundTryingEachSizeOnce) {
  for (std::uint32_t largest : {0u, 8u, 160u, 488u, 4088u, 4096u}) {
    std::set<std::uint32_t> tried;
    bool repeated = false;
    const std::uint32_t found = LargestFitting(4096, [&](std::uint32_t size) {
      repeated |= !tried.insert(size).second;
      EXPECT_EQ(size % 8, 0u);
      EXPECT_GE(size, 8u);
      EXPECT_LE(size, 4096u);
      return size <= largest;
    });
    EXPECT_EQ(found, largest);
    EXPECT_FALSE(repeated) << largest;
    EXPECT_LE(tried.size(), 10u) << largest;  // a search, not a walk through 512 sizes
  }
}

TEST(FreeSpaceRules, FileTableStepGivesBackSpaceOnlyForIndexEntries) {
  EXPECT_EQ(TableGiveBack(512), 64u * K);
  EXPECT_EQ(TableGiveBack(4096), 64u * K);
  EXPECT_EQ(TableGiveBack(65536), 1024u * K);  // 16 units when they are large
  EXPECT_EQ(TableGiveBack(0), 64u * K);
  // 128 files whose index entries took seven 4 KiB blocks: affordable. The same files in
  // records the file table had to add (1 KiB each): not.
  EXPECT_TRUE(TableSpaceAffordable(7 * 4096, 128));
  EXPECT_TRUE(TableSpaceAffordable(128 * 512, 128));
  EXPECT_FALSE(TableSpaceAffordable(128 * 512 + 1, 128));
  EXPECT_FALSE(TableSpaceAffordable(128 * 1024, 128));
  EXPECT_TRUE(TableSpaceAffordable(0, 0));
  EXPECT_FALSE(TableSpaceAffordable(4096, 0));
}

}  // namespace
}  // namespace zz
