#include "shredder/file_list_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

namespace zz {
namespace {

std::vector<std::string> Column(const FileListModel& list, int column) {
  std::vector<std::string> out;
  for (std::size_t r = 0; r < list.Count(); ++r) out.push_back(list.CellText(r, column));
  return out;
}

TEST(FileListModel, AddSkipsOnlyTheExactNameAndFolder) {
  FileListModel list;
  EXPECT_TRUE(list.Add("a.txt", "C:\\Data\\"));
  EXPECT_FALSE(list.Add("a.txt", "C:\\Data\\"));  // same name and folder
  EXPECT_TRUE(list.Add("A.txt", "C:\\Data\\"));   // letter case counts
  EXPECT_TRUE(list.Add("a.txt", "C:\\data\\"));
  EXPECT_TRUE(list.Add("a.txt", "C:\\Data\\Old\\"));
  // The tab separates the fields: a name that ends where the folder begins is not confused.
  EXPECT_TRUE(list.Add("a.txt\tC:", "\\Data\\"));
  EXPECT_EQ(list.Count(), 5u);
  EXPECT_FALSE(list.IsNotInList("C:\\Data\\a.txt"));
  EXPECT_TRUE(list.IsNotInList("C:\\Data\\b.txt"));
  EXPECT_TRUE(list.IsNotInList("C:\\DATA\\a.txt"));
}

// Names that narrow text would turn into the same "?" name, or that lose a trailing dot or blank,
// stay apart: the key is the exact name.
TEST(FileListModel, NamesDifferingOnlyOutsideAsciiOrInATrailingDotStayApart) {
  FileListModel list;
  for (const char* n : {"\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x8E.txt", "report.txt", "report.txt.", "notes.txt",
                        "notes.txt ", "\xC3\x89" "clair", "\xC3\xA9" "clair"})
    EXPECT_TRUE(list.Add(n, "T:\\n\\")) << n;
  EXPECT_EQ(list.Count(), 8u);
  EXPECT_FALSE(list.Add("\xF0\x9F\x98\x8E.txt", "T:\\n\\"));
  EXPECT_FALSE(list.IsNotInList("T:\\n\\report.txt."));
  EXPECT_TRUE(list.IsNotInList("T:\\n\\report.txt.."));
}

TEST(FileListModel, NewEntryIsNameTabFolderTabWithEmptyStatus) {
  FileListModel list;
  list.Add("report.doc", "C:\\");
  EXPECT_EQ(list.Entry(0).Text(), "report.doc\tC:\\\t");
  EXPECT_EQ(list.Entry(0).Path(), "C:\\report.doc");
}

TEST(FileListModel, CellTextIsTheFieldOfTheColumnAndEmptyOutside) {
  FileListModel list;
  list.Add("x.bin", "D:\\Old\\");
  list.SetStatus(0, "writing...");
  EXPECT_EQ(list.CellText(0, 0), "x.bin");
  EXPECT_EQ(list.CellText(0, 1), "D:\\Old\\");
  EXPECT_EQ(list.CellText(0, 2), "writing...");
  EXPECT_EQ(list.CellText(0, 3), "");
  EXPECT_EQ(list.CellText(0, -1), "");
  EXPECT_EQ(list.CellText(1, 0), "");
}

TEST(FileListModel, RemovalMovesLaterRowsUpAndFreesTheName) {
  FileListModel list;
  for (const char* n : {"1", "2", "3", "4", "5"}) list.Add(n, "C:\\");
  list.RemoveEntryAt(1);  // row 2 of 5
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "3", "4", "5"}));
  EXPECT_TRUE(list.Add("2", "C:\\"));  // its key went with it
  list.RemoveEntryAt(99);              // outside: nothing happens
  EXPECT_EQ(list.Count(), 5u);

  list.RemoveMarked({true, false, true, false, true});
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"3", "5"}));
  EXPECT_TRUE(list.Add("1", "C:\\"));
  EXPECT_FALSE(list.Add("5", "C:\\"));

  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.Add("5", "C:\\"));
}

TEST(FileListModel, RenameReplacesNameAndStatusAndItsKey) {
  FileListModel list;
  list.Add("secret.doc", "C:\\A\\");
  list.Rename(0, "Morvo_00001.tmp", "renamed");
  EXPECT_EQ(list.Entry(0).Text(), "Morvo_00001.tmp\tC:\\A\\\trenamed");
  EXPECT_TRUE(list.IsNotInList("C:\\A\\secret.doc"));
  EXPECT_FALSE(list.IsNotInList("C:\\A\\Morvo_00001.tmp"));
  list.ClearStatuses();
  EXPECT_EQ(list.CellText(0, 2), "");
}

TEST(FileListModel, SortDirectionIsOneFlagForAllColumnsAndIgnoresCase) {
  FileListModel list;
  list.Add("b.txt", "C:\\Z\\");
  list.Add("A.txt", "C:\\y\\");
  list.Add("c.txt", "C:\\X\\");
  list.Sort(1);  // first click: descending
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"c.txt", "b.txt", "A.txt"}));
  list.Sort(1);  // second: ascending
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"A.txt", "b.txt", "c.txt"}));
  list.Sort(1);  // descending again, then a click on "In folder" sorts ascending
  list.Sort(2);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"C:\\X\\", "C:\\y\\", "C:\\Z\\"}));
}

TEST(FileListModel, SortKeepsTheOrderOfEqualKeysInBothDirections) {
  FileListModel list;
  for (const char* n : {"one", "two", "three", "four"}) list.Add(n, "C:\\");
  list.Sort(3);  // every status is empty
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"one", "two", "three", "four"}));
  list.Sort(2);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"one", "two", "three", "four"}));
  list.Add("ONE", "C:\\");
  list.Sort(1);  // descending; "one" and "ONE" compare equal and keep their order
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"two", "three", "one", "ONE", "four"}));
}

// Names whose first letters differ only in case sort side by side, in both directions, for
// accented Latin, Greek and Cyrillic letters as for ASCII; equal keys keep their order. A byte-wise
// comparison puts "\u00c9" (C3 89) and "\u00e9" (C3 A9) apart with "\u00d1" (C3 91) between them.
TEST(FileListModel, SortIgnoresTheCaseOfAccentedGreekAndCyrillicLetters) {
  struct Case {
    const char* what;
    std::vector<std::string> added;      // in this order
    std::vector<std::string> ascending;  // after the second click
  } cases[] = {
      {"Latin-1",
       {"\xC3\xA9" "clair", "\xC3\x91u", "\xC3\x89" "clair", "\xC3\xB1u"},
       {"\xC3\xA9" "clair", "\xC3\x89" "clair", "\xC3\x91u", "\xC3\xB1u"}},
      {"Latin Extended-A",  // \u0160 \u0161 (even upper), \u0141 \u0142 (odd upper), \u0178 with \u00ff
       {"\xC5\xA1" "a", "\xC5\x82" "b", "\xC5\xA0" "a", "\xC5\x81" "b", "\xC3\xBF" "c", "\xC5\xB8" "c"},
       {"\xC3\xBF" "c", "\xC5\xB8" "c", "\xC5\x82" "b", "\xC5\x81" "b", "\xC5\xA1" "a", "\xC5\xA0" "a"}},
      {"Greek",  // \u03a9\u03bc\u03b5\u03b3\u03b1 / \u03c9..., \u0394\u03ad\u03bb\u03c4\u03b1 / \u03b4...
       {"\xCF\x89\xCE\xBC\xCE\xB5\xCE\xB3\xCE\xB1", "\xCE\x94\xCE\xAD\xCE\xBB\xCF\x84\xCE\xB1",
        "\xCE\xA9\xCE\x9C\xCE\x95\xCE\x93\xCE\x91", "\xCE\xB4\xCE\x88\xCE\x9B\xCE\xA4\xCE\x91"},
       {"\xCE\x94\xCE\xAD\xCE\xBB\xCF\x84\xCE\xB1", "\xCE\xB4\xCE\x88\xCE\x9B\xCE\xA4\xCE\x91",
        "\xCF\x89\xCE\xBC\xCE\xB5\xCE\xB3\xCE\xB1", "\xCE\xA9\xCE\x9C\xCE\x95\xCE\x93\xCE\x91"}},
      {"Cyrillic",  // \u042f / \u044f, \u0416 / \u0436, \u0401 / \u0451
       {"\xD1\x8F", "\xD0\x96", "\xD0\xAF", "\xD0\xB6", "\xD1\x91", "\xD0\x81"},
       {"\xD0\x96", "\xD0\xB6", "\xD1\x8F", "\xD0\xAF", "\xD1\x91", "\xD0\x81"}},
  };
  for (const Case& c : cases) {
    FileListModel list;
    for (const std::string& n : c.added) list.Add(n, "C:\\");
    list.Sort(1);  // descending: each pair keeps its order of adding
    std::vector<std::string> descending = c.ascending;
    for (std::size_t k = 0; k + 1 < descending.size(); k += 2) std::swap(descending[k], descending[k + 1]);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Column(list, 0), descending) << c.what;
    list.Sort(1);
    EXPECT_EQ(Column(list, 0), c.ascending) << c.what;
  }
}

// ASCII keeps its order: capitals fold to small letters, so "[" and "_" (between the two in the
// code) sort before every letter; digits and signs stay where they are.
TEST(FileListModel, SortOfAsciiNamesIsUnchanged) {
  FileListModel list;
  for (const char* n : {"b", "_x", "B2", "a", "1", "~", "A", "[z"}) list.Add(n, "C:\\");
  list.Sort(1);
  list.Sort(1);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "[z", "_x", "a", "A", "b", "B2", "~"}));
}

TEST(FileListModel, CellTextsStayWholeWhileAnotherThreadRewritesThem) {
  FileListModel list;
  list.Add("f", "C:\\");
  const std::string a(300, 'a'), b(500, 'b');
  std::thread writer([&] {
    for (int k = 0; k < 20000; ++k) list.SetStatus(0, k % 2 ? a : b);
  });
  for (int k = 0; k < 20000; ++k) {
    std::string t = list.CellText(0, 2);
    ASSERT_TRUE(t.empty() || t == a || t == b);
  }
  writer.join();
}

}  // namespace
}  // namespace zz
