/*
 * Checks the drive-list rules. They cover which roots of the NUL-separated root string get listed,
 * how a label is taken from a drive's display name, and how a list entry's text is built and
 * turned back into a root. They also cover where text is placed to be centred vertically. Each
 * test runs a table of cases and prints the failing input beside the mismatch.
 */
#include "controls/drive_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

using Roots = std::vector<std::string>;

// Builds the double-NUL-ended root list: each root followed by a NUL, then one more NUL. An empty
// list gives a single NUL.
std::string Sequence(const Roots& roots) {
  std::string s;
  for (const std::string& r : roots) s += r + '\0';
  return s + '\0';
}

TEST(DriveRules, FloppiesAreLeftOutOnlyWhenTheyLeadTheSequence) {
  struct Case {
    Roots system;
    Roots listed;
  } cases[] = {
      {{"A:\\", "C:\\", "D:\\"}, {"C:\\", "D:\\"}},
      {{"A:\\", "B:\\", "C:\\"}, {"C:\\"}},
      {{"a:\\", "b:\\", "c:\\"}, {"c:\\"}},
      {{"B:\\", "C:\\"}, {"C:\\"}},           // no A: in front: B: still leads
      {{"C:\\", "A:\\", "B:\\"}, {"C:\\", "A:\\", "B:\\"}},  // not leading: kept
      {{"A:\\", "C:\\", "B:\\"}, {"C:\\", "B:\\"}},
      {{"C:\\", "T:\\", "U:\\", "Z:\\"}, {"C:\\", "T:\\", "U:\\", "Z:\\"}},
      {{"A:\\"}, {}},
      {{}, {}},
  };
  // Only A: or B: roots at the front of the sequence are dropped, in either letter case. The same
  // letters later in the sequence are kept.
  for (const Case& c : cases) EXPECT_EQ(ListedDriveRoots(Sequence(c.system)), c.listed) << Sequence(c.system);
}

TEST(DriveRules, EmptyEntriesAndTrailingBufferAreSkipped) {
  // The explicit length keeps the embedded NULs, where a C-string constructor would stop at the
  // first one. The empty entries between C: and D: must not end the scan.
  std::string s("C:\\\0\0\0D:\\\0\0\0\0", 12);
  EXPECT_EQ(ListedDriveRoots(s), (Roots{"C:\\", "D:\\"}));
  EXPECT_EQ(ListedDriveRoots(std::string_view("C:\\", 3)), Roots{"C:\\"});  // no final NUL
}

TEST(DriveRules, LabelIsTheTrimmedTextBeforeTheFirstBracket) {
  struct Case {
    const char* display;
    const char* label;
  } cases[] = {
      {"System (C:)", "System"},
      {"  Data disk   (D:)", "Data disk"},
      {"Local Disk (C:) (extra)", "Local Disk"},
      {"(C:)", ""},
      {"   (C:)", ""},
      {"C:", ""},  // no bracket at all
      {"", ""},
      {"Tab\tkept (T:)", "Tab\tkept"},  // only blanks are trimmed
  };
  for (const Case& c : cases) EXPECT_EQ(DriveLabel(c.display), c.label) << c.display;
}

TEST(DriveRules, LabelIsCutTo260Characters) {
  std::string longName(300, 'x');
  // 300 x's are cut to 260. In the second case the leading blanks are trimmed before the cut, so
  // the label is the 260 y's and the z is dropped.
  EXPECT_EQ(DriveLabel(longName + " (E:)"), std::string(260, 'x'));
  EXPECT_EQ(DriveLabel("  " + std::string(260, 'y') + "z (E:)"), std::string(260, 'y'));
}

TEST(DriveRules, EntryTextIsUpperCaseDriveAndLabelInBrackets) {
  struct Case {
    const char* root;
    const char* display;
    const char* text;
  } cases[] = {
      {"c:\\", "System (C:)", "C:  (System)"},
      {"T:\\", "zz_t (T:)", "T:  (zz_t)"},
      {"d:\\", "(D:)", "D:"},
      {"e:\\", "", "E:"},
      {"f:\\", "no bracket", "F:"},
      {"g:\\", "A&B (G:)", "G:  (A&B)"},
  };
  // An empty label leaves only the upper-cased drive letter and colon. Otherwise two blanks
  // follow, then the label in brackets, with characters such as & kept as they are.
  for (const Case& c : cases) EXPECT_EQ(DriveEntryText(c.root, c.display), c.text) << c.root;
}

TEST(DriveRules, RootOfEntryIsFirstCharacterAndColonBackslash) {
  EXPECT_EQ(DriveRootOfEntry("D:  (Data)"), "D:\\");
  EXPECT_EQ(DriveRootOfEntry("C:"), "C:\\");
  EXPECT_EQ(DriveRootOfEntry(""), ":\\");  // an empty list has no drive to name
}

TEST(DriveRules, CentredTextTopRoundsHalvesToEven) {
  struct Case {
    int top, bottom, height, y;
  } cases[] = {
      {0, 20, 16, 2},   // exact
      {0, 20, 15, 2},   // 2.5 -> 2
      {0, 20, 13, 4},   // 3.5 -> 4
      {20, 40, 13, 24}, // 23.5 -> 24
      {20, 40, 15, 22}, // 22.5 -> 22
      {0, 10, 13, -2},  // -1.5 -> -2
      {0, 10, 11, 0},   // -0.5 -> 0
      {0, 10, 15, -2},  // -2.5 -> -2
  };
  // The expected y is top + (bottom - top - height) / 2, with halves going to the even integer:
  // (20 - 15) / 2 = 2.5 gives 2, and (20 - 13) / 2 = 3.5 gives 4.
  for (const Case& c : cases)
    EXPECT_EQ(CentredTextTop(c.top, c.bottom, c.height), c.y) << c.top << " " << c.bottom << " " << c.height;
}

}  // namespace
}  // namespace zz
