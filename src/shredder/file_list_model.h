// The files to destroy: the entries behind the list control, shared by the user-interface
// thread (painting, the list operations) and the file wipe job. Every access takes the lock,
// so a cell text is always copied whole while the job replaces an entry.
#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zz {

struct FileEntry {
  std::string name;    // with its extension, without folder
  std::string folder;  // ends with a backslash
  std::string status;  // empty outside a job

  std::string Path() const { return folder + name; }
  // The entry as one text: name TAB folder TAB status.
  std::string Text() const { return name + '\t' + folder + '\t' + status; }
};

class FileListModel {
 public:
  std::size_t Count() const;
  bool Empty() const { return Count() == 0; }

  // True when no entry has this name and folder (letter case counting).
  bool IsNotInList(std::string_view name, std::string_view folder) const;
  bool IsNotInList(std::string_view path) const;
  // Appends name TAB folder TAB unless the pair is listed already; true when added.
  bool Add(std::string_view name, std::string_view folder);

  // A copy of row r; an empty entry for a row that does not exist.
  FileEntry Entry(std::size_t row) const;
  void SetStatus(std::size_t row, std::string_view status);
  // The entry of row r takes a new name and status (after renaming), keeping its folder.
  void Rename(std::size_t row, std::string_view name, std::string_view status);
  void RemoveEntryAt(std::size_t row);
  // Removes every row whose flag is set, in one sweep (validation drops many at once).
  void RemoveMarked(const std::vector<bool>& remove);
  void Clear();
  void ClearStatuses();

  // Flips the one shared direction (ascending at start, so the first sort is descending) and
  // sorts by field `column` (1..3), letter case ignored (accented, Greek and Cyrillic letters
  // too); equal keys keep their order.
  void Sort(int column);

  // Field column+1 of row r (column 0..2), "" outside the list.
  std::string CellText(std::size_t row, int column) const;

 private:
  static std::string Key(std::string_view name, std::string_view folder);

  mutable std::mutex lock_;
  std::vector<FileEntry> entries_;
  std::unordered_set<std::string> keys_;  // name TAB folder TAB of every entry
  bool ascending_ = true;
};

// The program's one list.
extern FileListModel FileList;

}  // namespace zz
