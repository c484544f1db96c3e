#include "shredder/file_list_model.h"

#include <algorithm>

#include "shredder/shred_rules.h"

namespace zz {

FileListModel FileList;

namespace {

unsigned char Folded(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}

const std::string& Field(const FileEntry& e, int column) {
  switch (column) {
    case 1:
      return e.name;
    case 2:
      return e.folder;
    default:
      return e.status;
  }
}

}  // namespace

std::string FileListModel::Key(std::string_view name, std::string_view folder) {
  std::string key;
  key.reserve(name.size() + folder.size() + 2);
  key.append(name).append(1, '\t').append(folder).append(1, '\t');
  return key;
}

std::size_t FileListModel::Count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_.size();
}

bool FileListModel::IsNotInList(std::string_view name, std::string_view folder) const {
  std::string key = Key(name, folder);
  std::lock_guard<std::mutex> hold(lock_);
  return keys_.find(key) == keys_.end();
}

bool FileListModel::IsNotInList(std::string_view path) const {
  SplitName split = SplitPath(path);
  return IsNotInList(split.name, split.folder);
}

bool FileListModel::Add(std::string_view name, std::string_view folder) {
  std::string key = Key(name, folder);
  std::lock_guard<std::mutex> hold(lock_);
  if (!keys_.insert(std::move(key)).second) return false;
  entries_.push_back({std::string(name), std::string(folder), ""});
  return true;
}

FileEntry FileListModel::Entry(std::size_t row) const {
  std::lock_guard<std::mutex> hold(lock_);
  return row < entries_.size() ? entries_[row] : FileEntry{};
}

void FileListModel::SetStatus(std::size_t row, std::string_view status) {
  std::lock_guard<std::mutex> hold(lock_);
  if (row < entries_.size()) entries_[row].status = status;
}

void FileListModel::Rename(std::size_t row, std::string_view name, std::string_view status) {
  std::lock_guard<std::mutex> hold(lock_);
  if (row >= entries_.size()) return;
  FileEntry& e = entries_[row];
  keys_.erase(Key(e.name, e.folder));
  e.name = name;
  e.status = status;
  keys_.insert(Key(e.name, e.folder));
}

void FileListModel::RemoveEntryAt(std::size_t row) {
  std::lock_guard<std::mutex> hold(lock_);
  if (row >= entries_.size()) return;
  keys_.erase(Key(entries_[row].name, entries_[row].folder));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(row));
}

void FileListModel::RemoveMarked(const std::vector<bool>& remove) {
  std::lock_guard<std::mutex> hold(lock_);
  std::size_t kept = 0;
  for (std::size_t r = 0; r < entries_.size(); ++r) {
    if (r < remove.size() && remove[r]) {
      keys_.erase(Key(entries_[r].name, entries_[r].folder));
      continue;
    }
    if (kept != r) entries_[kept] = std::move(entries_[r]);
    ++kept;
  }
  entries_.resize(kept);
}

void FileListModel::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  entries_.clear();
  keys_.clear();
}

void FileListModel::ClearStatuses() {
  std::lock_guard<std::mutex> hold(lock_);
  for (FileEntry& e : entries_) e.status.clear();
}

void FileListModel::Sort(int column) {
  std::lock_guard<std::mutex> hold(lock_);
  ascending_ = !ascending_;
  if (ascending_) {
    std::stable_sort(entries_.begin(), entries_.end(), [column](const FileEntry& a, const FileEntry& b) {
      return LessIgnoringCase(Field(a, column), Field(b, column));
    });
  } else {
    std::stable_sort(entries_.begin(), entries_.end(), [column](const FileEntry& a, const FileEntry& b) {
      return LessIgnoringCase(Field(b, column), Field(a, column));
    });
  }
}

std::string FileListModel::CellText(std::size_t row, int column) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (row >= entries_.size() || column < 0 || column > 2) return "";
  return Field(entries_[row], column + 1);
}

}  // namespace zz
