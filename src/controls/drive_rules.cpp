/*
 * Pure string and integer rules behind the drive selector: splitting the drive-strings sequence
 * into roots and dropping leading floppy roots, composing an entry's text from a root and a shell
 * display name, getting the root back from that text, and rounding a centred text top.
 * DriveEntryText and DriveRootOfEntry meet only in the drive letter: an entry begins with the
 * root's upper-cased first character, and DriveRootOfEntry keeps just that character.
 */
#include "controls/drive_rules.h"

#include <cctype>

namespace zz {
namespace {

// Only the letter is compared case-insensitively, against the lower-case letter the caller passes,
// so "A:\" and "a:\" both match.
bool IsRoot(std::string_view entry, char letter) {
  return entry.size() == 3 && std::tolower(static_cast<unsigned char>(entry[0])) == letter &&
         entry[1] == ':' && entry[2] == '\\';
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::vector<std::string> ListedDriveRoots(std::string_view sequence) {
  std::vector<std::string> entries;
  std::size_t pos = 0;
  while (pos < sequence.size()) {
    std::size_t end = sequence.find('\0', pos);
    if (end == std::string_view::npos) end = sequence.size();
    // Consecutive NULs, such as the sequence's closing double NUL, give empty spans, which are
    // skipped.
    if (end > pos) entries.emplace_back(sequence.substr(pos, end - pos));
    pos = end + 1;
  }
  std::size_t first = 0;
  if (first < entries.size() && IsRoot(entries[first], 'a')) ++first;
  if (first < entries.size() && IsRoot(entries[first], 'b')) ++first;
  return {entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end()};
}

std::string DriveLabel(std::string_view displayName) {
  std::size_t bracket = displayName.find('(');
  if (bracket == std::string_view::npos) return "";
  std::string_view label = displayName.substr(0, bracket);
  std::size_t begin = label.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  std::size_t end = label.find_last_not_of(' ');
  // end is found because a non-space exists at begin; "  Disk  (C:)" gives "Disk".
  label = label.substr(begin, end - begin + 1);
  return std::string(label.substr(0, kDriveLabelMax));
}

std::string DriveEntryText(std::string_view root, std::string_view displayName) {
  std::string text;
  for (char c : root.substr(0, 2)) text += Upper(c);
  std::string label = DriveLabel(displayName);
  if (!label.empty()) text += "  (" + label + ")";
  return text;
}

std::string DriveRootOfEntry(std::string_view entryText) {
  std::string root;
  if (!entryText.empty()) root += entryText[0];
  return root + ":\\";
}

int CentredTextTop(int top, int bottom, int fontHeight) {
  // Example: top 0, bottom 23, font 16 gives twice 7 and half 3, which the next step turns into 4;
  // bottom 21 gives 5 and half 2, which stays 2; twice -3 floors to -2.
  int twice = top + bottom - fontHeight;
  // Floor division, so that negative sums round the same way as positive ones.
  int half = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
  if (twice % 2 != 0 && half % 2 != 0) ++half;  // x.5 goes to the even neighbour
  return half;
}

}  // namespace zz
