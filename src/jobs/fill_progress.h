// The progress seam of the random block build; the jobs' seam extends it, so a job hands its
// seam straight to the build.
#pragma once
#include <string>

namespace zz {

// Receives the random build's progress: the bar position and the status/pass texts.
class FillProgress {
 public:
  virtual ~FillProgress() = default;
  virtual void SetProgress(int percent) = 0;
  virtual void SetStatusLine(const std::string& text) = 0;
  virtual void SetPassLine(const std::string& text) = 0;
};

}  // namespace zz
