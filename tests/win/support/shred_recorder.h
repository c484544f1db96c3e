// The recorder of the file wipe job's tests: every call in order, the status of every row at
// each repaint (by row and by entry name), and a hook that runs when the pass line changes, to
// act on the files between the job's stages.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "recorder.h"
#include "shredder/file_list_model.h"

namespace zz::test {

class ShredRecorder : public Recorder {
 public:
  void FileListChanged(bool rows) override {
    Recorder::FileListChanged(rows);
    for (std::size_t r = 0; r < FileList.Count(); ++r) {
      if (seen.size() <= r) seen.resize(r + 1);
      std::string status = FileList.CellText(r, 2);
      if (seen[r].empty() || seen[r].back() != status) seen[r].push_back(status);
      std::vector<std::string>& named = seenByName[FileList.CellText(r, 0)];
      if (!status.empty() && (named.empty() || named.back() != status)) named.push_back(status);
    }
  }
  void SetPassLine(const std::string& t) override {
    Recorder::SetPassLine(t);
    if (onPassLine) onPassLine(t);
  }
  bool HasStatus(const std::string& t) const {
    for (const std::string& s : Texts("status"))
      if (s == t) return true;
    return false;
  }
  std::vector<Event> Asks() const {
    std::vector<Event> out;
    for (const Event& e : Events())
      if (e.kind == "ask") out.push_back(e);
    return out;
  }
  // Row statuses seen at repaints, without empty ones and repeats.
  std::vector<std::string> Seen(std::size_t row) const {
    std::vector<std::string> out;
    if (row < seen.size())
      for (const std::string& s : seen[row])
        if (!s.empty()) out.push_back(s);
    return out;
  }
  // The same by the entry's name, for jobs whose rows leave the list at the end.
  std::vector<std::string> SeenFor(const std::string& name) const {
    auto found = seenByName.find(name);
    return found == seenByName.end() ? std::vector<std::string>() : found->second;
  }
  std::vector<std::vector<std::string>> seen;
  std::map<std::string, std::vector<std::string>> seenByName;
  std::function<void(const std::string&)> onPassLine;
};

}  // namespace zz::test
