#include "engine/free_space_rules.h"

#include <algorithm>

namespace zz {

namespace {

constexpr std::uint32_t kSmallestUnit = 512;
constexpr std::uint64_t kLeastGiveBack = 65536;
constexpr std::uint64_t kIndexBytesPerFile = 512;
constexpr std::size_t kNameLimit = 255;  // UTF-16 units of an NTFS name; UTF-8 bytes under Wine

// Units a Windows file name may hold, leaving out the two noncharacters and the range Wine
// uses for characters Unix names have and Windows names do not.
bool NameUnit(char16_t u) {
  if (u < 0x20 || (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xF000 && u <= 0xF0FF) || u >= 0xFFFE)
    return false;
  switch (u) {
    case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\':
    case u'|':
      return false;
    default:
      return true;
  }
}

std::size_t Utf8Length(char16_t u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : 3; }

}  // namespace

std::vector<std::uint32_t> TailWriteSizes(std::uint32_t allocationUnit) {
  const std::uint32_t unit = allocationUnit == 0 ? kSmallestUnit : allocationUnit;
  std::vector<std::uint32_t> sizes;
  if (unit >= FillBlockSize) return sizes;
  for (std::uint32_t size = FillBlockSize / 2; size > unit; size /= 2) sizes.push_back(size);
  sizes.push_back(unit);
  return sizes;
}

std::u16string TableFileLongName(const FillBlock& block) {
  const std::u16string prefix = u"Morvo_", suffix = u".tmp";
  const std::size_t room = kNameLimit - prefix.size() - suffix.size();  // both ASCII
  std::u16string name = prefix;
  std::size_t units = 0, bytes = 0;
  for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
    char16_t u = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
    if (!NameUnit(u)) {
      const char16_t low = static_cast<char16_t>(u & 0xFF);
      u = NameUnit(low) && (low < 0x7F || low >= 0xA0) ? low : u'0';
    }
    if (units + 1 > room || bytes + Utf8Length(u) > room) break;
    name += u;
    ++units;
    bytes += Utf8Length(u);
  }
  return name + suffix;
}

std::uint32_t LargestFitting(std::uint32_t limit, const std::function<bool(std::uint32_t)>& fits) {
  std::uint32_t lo = 0, hi = limit / 8;  // in units of 8 bytes; lo fits, above hi nothing is tried
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid * 8))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo * 8;
}

std::uint64_t TableGiveBack(std::uint32_t allocationUnit) {
  const std::uint64_t unit = allocationUnit == 0 ? kSmallestUnit : allocationUnit;
  return std::max(kLeastGiveBack, 16 * unit);
}

bool TableSpaceAffordable(std::uint64_t consumed, std::uint64_t files) {
  return consumed <= files * kIndexBytesPerFile;
}

}  // namespace zz
