// A JobUi that records every call in order and answers message boxes from a script.
#pragma once
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "jobs/job_ui.h"

namespace zz::test {

struct Event {
  std::string kind;  // "progress", "status", "pass", "ask", "cachewait", "cacheclose", "done",
                     // "state", "drivebutton", "openfolder", "shutdown", "list"
  std::string text;  // the text, or the number as text
  std::string caption;
  unsigned flags = 0;

  Event(std::string k = {}, std::string t = {}, std::string c = {}, unsigned f = 0)
      : kind(std::move(k)), text(std::move(t)), caption(std::move(c)), flags(f) {}
};

class Recorder : public JobUi {
 public:
  void SetProgress(int percent) override { Add({"progress", std::to_string(percent)}); }
  void SetStatusLine(const std::string& t) override { Add({"status", t}); }
  void SetPassLine(const std::string& t) override { Add({"pass", t}); }
  int Ask(const std::string& text, const std::string& caption, unsigned flags) override {
    Add({"ask", text, caption, flags});
    std::lock_guard<std::mutex> hold(lock_);
    if (answers_.empty()) return (flags & 0xF) == kBoxYesNo ? kAnswerNo : kAnswerOk;
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  void ShowCacheWait() override { Add({"cachewait"}); }
  void CloseCacheWait() override { Add({"cacheclose"}); }
  void PostWorkerDone() override { Add({"done"}); }
  void ShowJobState(int s) override { Add({"state", std::to_string(s)}); }
  void SetDriveButtonEnabled(bool e) override { Add({"drivebutton", e ? "1" : "0"}); }
  void OpenFolder(const std::string& f) override { Add({"openfolder", f}); }
  void RequestShutdown() override { Add({"shutdown"}); }
  bool ShutdownTicked() override { return shutdownTicked; }
  void FileListChanged(bool rows) override { Add({"list", rows ? "rows" : "texts"}); }

  // Check box 310 as the job finds it when it asks.
  std::atomic<bool> shutdownTicked{false};

  // Scripted answers for the next message boxes, in order.
  void Answer(int answer) {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.push_back(answer);
  }
  std::vector<Event> Events() const {
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
  }
  // The texts of one kind of event, in order.
  std::vector<std::string> Texts(const std::string& kind) const {
    std::vector<std::string> out;
    for (const Event& e : Events())
      if (e.kind == kind) out.push_back(e.text);
    return out;
  }
  int Count(const std::string& kind) const { return static_cast<int>(Texts(kind).size()); }

 protected:
  void Add(Event e) {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(std::move(e));
  }

 private:
  mutable std::mutex lock_;
  std::vector<Event> events_;
  std::deque<int> answers_;
};

}  // namespace zz::test
