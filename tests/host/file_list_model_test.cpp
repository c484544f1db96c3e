#include "shredder/file_list_model.h"

#include <gtest/gtest.h>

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
