// The file wipe job: validates the listed files, optionally renames them, overwrites each once
// per pass (reading passes back when asked) and deletes them unless "Overwrite Only" is set.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/patterns.h"
#include "jobs/job_control.h"
#include "jobs/job_ui.h"
#include "shredder/shred_rules.h"

namespace zz {

// What the file wipe takes at its start.
struct FileJobOptions {
  int wipeType = 1;
  std::string patternList;
  std::string customText;
  bool rename = false;         // 170
  bool haltOnError = false;    // 180
  bool overwriteOnly = false;  // 190
};

// The worker's body for StartJob(2).
void FileShred(JobUi& ui, const FileJobOptions& options);

// What the job knows of one row of the list.
struct ShredTarget {
  FileIdentity id;         // the file validation found under the listed name
  std::uint64_t size = 0;  // its length then
  bool work = false;       // validated and still the same file: written in every pass
  std::string kept;        // why it is not destroyed ("" while nothing stands in the way)
  bool destroyed = false;  // deleted
};

// What one run of the job carries from stage to stage.
struct ShredRun {
  FileJobOptions options;
  FillBuildState build;
  std::vector<ShredTarget> files;  // one per row of the list, in its order
  bool completed = false;          // went to its end (no stop, no halt)
};

// The stages, in the order FileShred runs them.
bool ValidateFiles(JobUi& ui, ShredRun& run);
void RenameFiles(JobUi& ui, ShredRun& run);
void OverwritePass(JobUi& ui, ShredRun& run, const FillBlock& block, int pass, int code, int count);
void DeleteFiles(JobUi& ui, ShredRun& run);
// Empties the statuses; after a completed run the files kept keep the status that says why.
void ClearFileStatuses(JobUi& ui, const ShredRun& run);

// How often a rename that fails for another reason than an existing name is tried, and how
// many numbers one file tries at most (a folder full of earlier work files ends the search).
inline constexpr int kRenameAttempts = 100;
inline constexpr int kRenameNumbers = 100000;

}  // namespace zz
