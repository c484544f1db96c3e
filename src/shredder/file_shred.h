// The file wipe job: validates the listed files, optionally renames them, overwrites each once
// per pass (reading passes back when asked) and deletes them unless "Overwrite Only" is set.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/patterns.h"
#include "jobs/job_control.h"
#include "jobs/job_ui.h"

namespace zz {

// The worker's body for StartJob(2).
void FileShred(JobUi& ui, const FileJobOptions& options);

// Hands FileShred and the list's emptiness test to job control; called once at start-up.
void RegisterFileJob();

// What one run of the job carries from stage to stage.
struct ShredRun {
  FileJobOptions options;
  FillBuildState build;
  // Per row: the platform error of a failed write of the file's own bytes (0: none). Such a
  // file was not wholly overwritten and is therefore not deleted.
  std::vector<std::uint32_t> writeError;
};

// The stages, in the order FileShred runs them.
bool ValidateFiles(JobUi& ui);
void RenameFiles(JobUi& ui);
void OverwritePass(JobUi& ui, ShredRun& run, const FillBlock& block, int pass, int code, int count);
void DeleteFiles(JobUi& ui, const ShredRun& run);
void ClearFileStatuses(JobUi& ui);

// How often a rename that fails for another reason than an existing name is tried.
inline constexpr int kRenameAttempts = 100;

}  // namespace zz
