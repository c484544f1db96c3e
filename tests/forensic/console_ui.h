// The JobUi of the console drivers: prints every text a job shows, one line each as
// "kind: text", and answers every message box with OK (No for a Yes/No question).
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "jobs/job_control.h"
#include "jobs/job_ui.h"

namespace zz::forensic {

inline std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = '|';
  return text;
}

class ConsoleUi : public JobUi {
 public:
  explicit ConsoleUi(bool quiet) : quiet_(quiet) {}

  bool shutdownTicked = false;  // check box 310 as the job finds it at its end

  // Called with every status line, on the job's thread.
  std::function<void(const std::string&)> onStatus;
  // Called when the job starts its cache wait (its writing is over), on the job's thread.
  std::function<void()> onCacheWait;

  void SetProgress(int percent) override {
    if (!quiet_) std::printf("progress: %d\n", percent);
  }
  void SetStatusLine(const std::string& text) override {
    lastStatus_ = text;
    if (!quiet_ || text == "100% Complete") std::printf("status: %s\n", OneLine(text).c_str());
    if (onStatus) onStatus(text);
  }
  void SetPassLine(const std::string& text) override {
    std::printf("pass: %s\n", OneLine(text).c_str());
  }
  int Ask(const std::string& text, const std::string& caption, unsigned flags) override {
    std::printf("box: %s: %s\n", OneLine(caption).c_str(), OneLine(text).c_str());
    if ((flags & 0xF0) == kIconStop) stopBoxes_++;
    return (flags & 0xF) == kBoxYesNo ? kAnswerNo : kAnswerOk;
  }
  void ShowCacheWait() override {
    if (onCacheWait) onCacheWait();
    std::printf("cachewait: show\n");
  }
  void CloseCacheWait() override { std::printf("cachewait: close\n"); }
  void PostWorkerDone() override { std::printf("done: posted\n"); }
  void ShowJobState(int state) override { std::printf("state: %d\n", state); }
  void SetDriveButtonEnabled(bool enabled) override {
    std::printf("drivebutton: %d\n", enabled ? 1 : 0);
  }
  void OpenFolder(const std::string& folder) override {
    std::printf("openfolder: %s\n", folder.c_str());
  }
  void RequestShutdown() override {
    std::printf("shutdown: requested\n");
    zz::RequestShutdown();
  }
  bool ShutdownTicked() override { return shutdownTicked; }
  void FileListChanged(bool) override {}

  int stopBoxes() const { return stopBoxes_; }
  const std::string& lastStatus() const { return lastStatus_; }

 private:
  bool quiet_;
  int stopBoxes_ = 0;
  std::string lastStatus_;
};

}  // namespace zz::forensic
