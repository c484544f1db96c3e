#include "shredder/file_list_model.h"

#include <algorithm>
#include <numeric>

#include "shredder/shred_rules.h"
#include "win/wide_text.h"

namespace zz {

FileListModel FileList;

namespace {

// The lower-case partner of an upper-case letter, for sorting with letter case ignored: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic, so that "Éclair" sorts next to "éclair".
// Letters outside these blocks compare as they are.
char16_t Folded(char16_t c) {
  auto evenUpper = [](char16_t u) { return static_cast<char16_t>(u | 1); };  // pairs U+xxx0/U+xxx1
  auto oddUpper = [](char16_t u) { return static_cast<char16_t>((u & 1) ? u + 1 : u); };
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);  // Latin-1, not the sign
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return evenUpper(c);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return oddUpper(c);
  if (c == 0x386) return 0x3AC;  // Greek with tonos
  if (c >= 0x388 && c <= 0x38A) return static_cast<char16_t>(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return static_cast<char16_t>(c + 63);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c == 0x3C2) return 0x3C3;  // final sigma is a sigma
  if (c >= 0x3D8 && c <= 0x3EF) return evenUpper(c);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);  // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) return evenUpper(c);
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE) return oddUpper(c);
  return c;
}

// The sort key of a field: its UTF-16 text with every letter folded. UTF-16 order is the order
// of the names' code units, as the platform compares names.
std::u16string SortKey(const std::string& field) {
  std::u16string key = Utf16FromUtf8(field);
  for (char16_t& c : key) c = Folded(c);
  return key;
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
  std::vector<std::u16string> keys;
  keys.reserve(entries_.size());
  for (const FileEntry& e : entries_) keys.push_back(SortKey(Field(e, column)));
  std::vector<std::size_t> order(entries_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const bool up = ascending_;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return up ? keys[a] < keys[b] : keys[b] < keys[a]; });
  std::vector<FileEntry> sorted;
  sorted.reserve(entries_.size());
  for (std::size_t from : order) sorted.push_back(std::move(entries_[from]));
  entries_ = std::move(sorted);
}

std::string FileListModel::CellText(std::size_t row, int column) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (row >= entries_.size() || column < 0 || column > 2) return "";
  return Field(entries_[row], column + 1);
}

}  // namespace zz
