// The file wipe job.
#pragma once
#include "jobs/job_control.h"
#include "jobs/job_ui.h"

namespace zz {

void FileShred(JobUi& ui, const FileJobOptions& options);

}  // namespace zz
