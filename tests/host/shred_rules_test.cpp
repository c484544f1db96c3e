/*
 * Checks the rules behind the shredder: per-file status texts, mapping platform error numbers to
 * short statuses, comparing an opened file's name with its listed path, block and percent
 * arithmetic, renamed names, path splitting, parsing a file dialog's result buffer, folder
 * refusals and attribute filters. Each test feeds fixed inputs and compares exact strings or
 * values.
 */
#include "shredder/shred_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zz {
namespace {

TEST(ShredRules, StatusTextsFollowTheStatusBeforeThePass) {
  struct Case {
    std::string before;
    int pass;
    std::string overwrite, verify;
  } cases[] = {
      {"", 1, "1 overwrite", "verify"},
      {"writing...", 2, "2 overwrite", "verify"},
      {"renamed", 1, "renamed, 1 overwrite", "renamed, verify"},
      {"renamed, 3 overwrite", 4, "renamed, 4 overwrite", "renamed, verify"},
      {"renamed, verify", 12, "renamed, 12 overwrite", "renamed, verify"},
      {"rename", 1, "1 overwrite", "verify"},  // seven characters are needed
      {"3 overwrite", 4, "4 overwrite", "verify"},
  };
  // A status that starts with the seven characters of "renamed" keeps that word as a prefix,
  // followed by ", " and the new text; anything else, including "rename" or an earlier overwrite
  // count, is replaced outright.
  for (const Case& c : cases) {
    EXPECT_EQ(OverwriteStatus(c.before, c.pass), c.overwrite) << c.before;
    EXPECT_EQ(VerifyStatus(c.before), c.verify) << c.before;
  }
}

TEST(ShredRules, DeleteErrorsShowTheirNumbers) {
  struct Case {
    std::uint32_t platform;
    std::string status;
  } cases[] = {{2, "Err 53"}, {3, "Err 76"}, {5, "Err 70"}, {19, "Err 70"},
               {32, "Err 70"}, {33, "Err 70"}, {1392, "Err 1392"}};
  // Numbers 2, 3 and 5 become fixed Err codes, 19, 32 and 33 share the code of 5, and any other
  // number is shown as itself after "Err".
  for (const Case& c : cases) EXPECT_EQ(DeleteErrorStatus(c.platform), c.status) << c.platform;
}

TEST(ShredRules, KeptFilesSayWhyInShortWords) {
  struct Case {
    std::uint32_t platform;
    std::string status;
  } cases[] = {{2, "not found"},  {3, "not found"},  {32, "in use"},    {33, "in use"},
               {112, "disk full"}, {39, "disk full"}, {5, "Err 70"},    {19, "Err 70"},
               {1392, "Err 1392"}};
  // Only the numbers shown here get words; 5, 19 and other numbers fall back to the same Err text
  // as DeleteErrorStatus.
  for (const Case& c : cases) EXPECT_EQ(KeptStatus(c.platform), c.status) << c.platform;
}

TEST(ShredRules, EndMessageCountsTheFilesNotDestroyed) {
  // The count is grouped, and "\r\r" puts a blank line before the second sentence.
  EXPECT_EQ(NotDestroyedText(1), "1 listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.");
  EXPECT_EQ(NotDestroyedText(1234), "1,234 listed file(s) were not destroyed.\r\rThey remain in the list; the last column says why.");
  EXPECT_STREQ(kNotDestroyedCaption, "Files Not Destroyed!");
}

// The name the system gives an opened file against the exact path it was opened by: only the
// prefix and the drive letter's case may differ; Wine names files without their trailing dots
// and blanks, which is told apart from any other difference.
TEST(ShredRules, OpenedNameMatchesOnlyTheListedFileItself) {
  struct Case {
    std::string listed, opened;
    OpenedName match;
  } cases[] = {
      {"\\\\?\\T:\\dir\\a.txt", "\\\\?\\T:\\dir\\a.txt", OpenedName::Same},
      {"\\\\?\\t:\\dir\\a.txt", "\\\\?\\T:\\dir\\a.txt", OpenedName::Same},
      {"T:\\dir\\a.txt", "\\\\?\\T:\\dir\\a.txt", OpenedName::Same},
      {"\\\\?\\T:\\dir\\a.txt", "\\??\\T:\\dir\\a.txt", OpenedName::Same},
      {"\\\\?\\UNC\\srv\\share\\a", "\\\\?\\UNC\\srv\\share\\a", OpenedName::Same},
      {"\\\\?\\T:\\dir\\A.txt", "\\\\?\\T:\\dir\\a.txt", OpenedName::Other},  // case counts past the letter
      {"\\\\?\\T:\\Dir\\a.txt", "\\\\?\\T:\\dir\\a.txt", OpenedName::Other},
      {"\\\\?\\T:\\dir\\link.txt", "\\\\?\\T:\\dir\\target.txt", OpenedName::Other},
      {"\\\\?\\T:\\dir\\a.txt", "\\\\?\\U:\\dir\\a.txt", OpenedName::Other},
      {"\\\\?\\T:\\dir\\a.txt", "\\\\?\\T:\\dir\\a.txt2", OpenedName::Other},
      {"\\\\?\\T:\\dir\\report.txt.", "\\\\?\\T:\\dir\\report.txt", OpenedName::SameStripped},
      {"\\\\?\\T:\\dir\\notes.txt ", "\\\\?\\T:\\dir\\notes.txt", OpenedName::SameStripped},
      {"\\\\?\\T:\\dir. \\x. .", "\\\\?\\T:\\dir\\x", OpenedName::SameStripped},
      {"\\\\?\\T:\\dir\\report.txt.", "\\\\?\\T:\\dir\\report.tx", OpenedName::Other},
      {"\\\\?\\T:\\dir\\report.txt", "\\\\?\\T:\\dir\\report.txt.", OpenedName::SameStripped},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareOpenedName(c.listed, c.opened), c.match) << c.listed << " / " << c.opened;
  // Trailing dots and blanks are removed from every backslash-separated part, a blank inside a
  // part is kept, and the long-path prefix stays unchanged.
  EXPECT_EQ(WithoutTrailingDots("T:\\a. \\b..\\c d"), "T:\\a\\b\\c d");
  EXPECT_EQ(WithoutTrailingDots("report.txt. . "), "report.txt");
  EXPECT_EQ(WithoutTrailingDots("\\\\?\\T:\\x"), "\\\\?\\T:\\x");
}

TEST(ShredRules, BlockArithmetic) {
  struct Case {
    std::uint64_t size, planned, blocks;
  } cases[] = {
      {0, 524288, 0},  // counts a block, receives none
      {1, 524288, 1},
      {524287, 524288, 1},
      {524288, 524288, 1},
      {524289, 1048576, 2},
      {5368709120ull + 1, 5368709120ull + 524288, 10241},  // over 4 GiB
  };
  for (const Case& c : cases) {
    // PlannedBytes rounds size up to whole 524288-byte blocks but counts at least one block, so
    // size 0 plans 524288 while BlocksToWrite gives 0; 5368709121 bytes need 10240 full blocks
    // plus one.
    EXPECT_EQ(PlannedBytes(c.size), c.planned) << c.size;
    EXPECT_EQ(BlocksToWrite(c.size), c.blocks) << c.size;
  }
}

TEST(ShredRules, PassShareKeepsAFinishedPassAtHundred) {
  // Three blocks per pass, so per is 1572864 bytes.
  const std::uint64_t per = 3 * 524288;
  struct Case {
    std::uint64_t written, share;
    int percent;
  } cases[] = {
      {0, 0, 0},
      {524288, 524288, 33},
      {per, per, 100},               // equal stays
      {per + 524288, 524288, 33},    // next pass
      {2 * per, per, 100},
      {2 * per + 1, 1, 0},
      {9 * per, per, 100},
  };
  for (const Case& c : cases) {
    // PassShare is written modulo per, except that an exact nonzero multiple stays at per, so a
    // finished pass shows 100 until the next byte. PassPercent is the share as a floor percent:
    // 524288 of 1572864 gives 33.
    EXPECT_EQ(PassShare(c.written, per), c.share) << c.written;
    EXPECT_EQ(PassPercent(c.written, per), c.percent) << c.written;
  }
  // A zero pass size yields 0 instead of dividing by it.
  EXPECT_EQ(PassPercent(5, 0), 0);
  // Large jobs: 100 x share must not overflow.
  const std::uint64_t big = 6ull << 40;
  // big is 6 TiB; one and a half passes leave a share of big/2, so 50.
  EXPECT_EQ(PassPercent(big + big / 2, big), 50);
}

TEST(ShredRules, ProgressTexts) {
  // FilePercent truncates: 3 of 1250 is 0.24 percent, shown as 0, and 2 of 3 gives 66.
  EXPECT_EQ(FileProgressText(3, 1250, FilePercent(3, 1250)), "File 3 of 1,250 - 0% Complete");
  EXPECT_EQ(FileProgressText(1250, 1250, FilePercent(1250, 1250)), "File 1,250 of 1,250 - 100% Complete");
  EXPECT_EQ(FileProgressText(0, 7, 0), "File 0 of 7 - 0% Complete");
  EXPECT_EQ(FilePercent(2, 3), 66);
  EXPECT_EQ(OverwritePassLine(2, 9, "All Ones"), "Overwriting: Pass # 2 of 9  Pattern = All Ones");
  EXPECT_EQ(VerifyErrorsText(3), "Errors During Verification Process = 3 verify error(s)");
  EXPECT_EQ(VerifyErrorsText(12345), "Errors During Verification Process = 12,345 verify error(s)");
}

TEST(ShredRules, RenamedNamesHaveAtLeastFiveDigits) {
  // Numbers are zero-padded to five digits, and 123456 keeps all six.
  EXPECT_EQ(RenamedName(1), "Morvo_00001.tmp");
  EXPECT_EQ(RenamedName(42), "Morvo_00042.tmp");
  EXPECT_EQ(RenamedName(99999), "Morvo_99999.tmp");
  EXPECT_EQ(RenamedName(123456), "Morvo_123456.tmp");
}

TEST(ShredRules, PathsSplitAtTheLastBackslash) {
  // The folder keeps its trailing backslash and the name is everything after the last one, so dots
  // in the name don't split it.
  SplitName s = SplitPath("C:\\Data\\Old\\a.b.txt");
  EXPECT_EQ(s.folder, "C:\\Data\\Old\\");
  EXPECT_EQ(s.name, "a.b.txt");
  s = SplitPath("C:\\x");
  EXPECT_EQ(s.folder, "C:\\");
  // A backslash is appended only when the path doesn't already end in one.
  EXPECT_EQ(WithBackslash("C:\\Data"), "C:\\Data\\");
  EXPECT_EQ(WithBackslash("C:\\"), "C:\\");
  EXPECT_TRUE(HasWildcard("C:\\a*.txt"));
  EXPECT_TRUE(HasWildcard("C:\\a?.txt"));
  EXPECT_FALSE(HasWildcard("C:\\a.txt"));
}

TEST(ShredRules, DialogResultOneFileOrFolderAndNames) {
  const char one[] = "C:\\Data\\a.txt\0";
  // sizeof counts the literal's implicit terminator too, so each buffer ends in two nul bytes. A
  // single string before the empty one is a full path, split into folder and name, with single
  // set.
  DialogFiles d = ParseDialogFiles(one, sizeof one);
  ASSERT_TRUE(d.single);
  ASSERT_EQ(d.files.size(), 1u);
  EXPECT_EQ(d.files[0].folder, "C:\\Data\\");
  EXPECT_EQ(d.files[0].name, "a.txt");

  const char root[] = "C:\\\0a\0b\0c\0";  // a drive root keeps one backslash
  // With more strings, the first is the folder and each later one a name in it; the folder gets a
  // backslash unless it already ends with one.
  d = ParseDialogFiles(root, sizeof root);
  EXPECT_FALSE(d.single);
  ASSERT_EQ(d.files.size(), 3u);
  for (const SplitName& f : d.files) EXPECT_EQ(f.folder, "C:\\");
  EXPECT_EQ(d.files[2].name, "c");

  const char folder[] = "D:\\Data\0x.doc\0y.log\0";
  d = ParseDialogFiles(folder, sizeof folder);
  ASSERT_EQ(d.files.size(), 2u);
  EXPECT_EQ(d.files[0].folder, "D:\\Data\\");
  EXPECT_EQ(d.files[1].name, "y.log");

  const char none[] = "\0";
  // A buffer starting with an empty string yields no files.
  EXPECT_TRUE(ParseDialogFiles(none, sizeof none).files.empty());
  // A buffer filled to its end without a terminator is read no further than its size.
  const char full[4] = {'C', ':', '\\', 'z'};
  // The last string runs to the buffer's size, so "C:\z" still splits into folder "C:\" and name
  // "z".
  d = ParseDialogFiles(full, sizeof full);
  ASSERT_EQ(d.files.size(), 1u);
  EXPECT_EQ(d.files[0].name, "z");
}

TEST(ShredRules, FolderRefusalsInOrder) {
  const std::string pf = "C:\\Program Files", sr = "C:\\Windows";
  const std::string refused = "Cannot Select Folder:\r\r";
  struct Case {
    std::string path, programFiles, systemRoot, message;
  } cases[] = {
      {"C:\\", pf, sr, "Cannot Add Root Folder!"},
      {"D:\\", "", "", "Cannot Add Root Folder!"},
      {"D:\\Data", pf, sr, ""},
      {"C:\\Program Files\\Tools", pf, sr, refused + "C:\\Program Files\\Tools"},
      {"C:\\Program Files (x86)\\Tools", pf, sr, refused + "C:\\Program Files (x86)\\Tools"},
      {"D:\\Apps\\X", "D:\\Apps", sr, refused + "D:\\Apps\\X"},
      {"C:\\Windows\\Temp", pf, sr, refused + "C:\\Windows\\Temp"},
      {"C:\\WindowsApps", pf, sr, refused + "C:\\WindowsApps"},
      {"c:\\windows\\temp", pf, sr, ""},  // letter case counts
      {"C:\\Program Files\\A", "", "", refused + "C:\\Program Files\\A"},  // fixed test
      {"c:\\program files\\A", "", "", ""},
      {"E:\\Windows", "", "", ""},  // unset variables refuse nothing
  };
  // Roots are refused first, whatever the variables hold. A path whose text starts with
  // programFiles or systemRoot, compared with case, is refused with the path after the heading, so
  // "Program Files (x86)" and "WindowsApps" count too. An empty programFiles still refuses the
  // exact-case "C:\Program Files" prefix, while an empty systemRoot refuses nothing.
  for (const Case& c : cases) EXPECT_EQ(FolderRefusal(c.path, c.programFiles, c.systemRoot), c.message) << c.path;
}

TEST(ShredRules, WhichListedThingsAreTaken) {
  // Any of the hidden, system, directory or volume label bits excludes an entry, while read-only
  // and archive pass.
  EXPECT_TRUE(TakenByAddFolder(0x20));                 // archive
  EXPECT_TRUE(TakenByAddFolder(kAttrReadOnly | 0x20));
  EXPECT_FALSE(TakenByAddFolder(kAttrHidden));
  EXPECT_FALSE(TakenByAddFolder(kAttrSystem));
  EXPECT_FALSE(TakenByAddFolder(kAttrDirectory));
  EXPECT_FALSE(TakenByAddFolder(kAttrVolumeLabel));

  // Hidden, system and read-only files are accepted, but directories and any reparse point are
  // refused, even one also marked archive.
  EXPECT_TRUE(ShreddableAttributes(0x80));             // normal
  EXPECT_TRUE(ShreddableAttributes(kAttrHidden | kAttrSystem | kAttrReadOnly));
  EXPECT_FALSE(ShreddableAttributes(kAttrDirectory));
  EXPECT_FALSE(ShreddableAttributes(kAttrReparsePoint | 0x20));  // a link to a file
  EXPECT_FALSE(ShreddableAttributes(kAttrReparsePoint | kAttrDirectory));
}

TEST(ShredRules, ListMessages) {
  EXPECT_EQ(AlreadyInListText("a.txt"), "File: a.txt already in list!");
  // In these questions "\r" breaks lines, and the remove question indents the name with ten
  // blanks.
  EXPECT_EQ(RemoveQuestionText("a.txt"), "Remove File: \r\r          a.txt\r\r from the list?");
  EXPECT_EQ(ReadOnlyQuestionText("T:\\r.txt"), "file: T:\\r.txt\ris marked Read Only, Continue?");
}

}  // namespace
}  // namespace zz
