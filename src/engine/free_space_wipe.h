// The free-space wipe: fills a drive's free space with work files, pass by pass; the drive
// check, the clean-up of an interrupted run's work files, and their wildcard deletion.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/patterns.h"
#include "jobs/job_control.h"
#include "jobs/job_ui.h"

namespace zz {

inline constexpr const char* kWorkFolderName = "\\ZEZIZODO\\";
inline constexpr int kWorkFileBlocks = 2048;  // 1 GiB of 512 KiB blocks

// What the free-space wipe takes at its start.
struct DriveJobOptions {
  std::string drive;        // two characters, e.g. "D:"
  int wipeType = 1;         // 1 Normal .. 5 Custom
  std::string patternList;  // preset list, or CustomPat for Custom
  std::string customText;   // CustomTxt for Custom, else empty
  bool writeLog = false;    // check box 300; 310 is read at the job's end (JobUi::ShutdownTicked)
};

// The job body for job kind 1; runs on the worker thread. The pattern list is
// options.patternList, or the preset of options.wipeType when that is empty.
void RunFreeSpaceWipe(JobUi& ui, const DriveJobOptions& options);

// What one pass needs; the block is built by the caller and stays unchanged during the pass.
struct PassPlan {
  std::string drive;       // "T:"
  std::string workFolder;  // "T:\ZEZIZODO\"
  int pass = 1;
  int passCount = 1;
  int code = 1;            // PatternCode, a verify code reads every work file back
};

// Writes one pass over the whole drive.
void RunPass(JobUi& ui, const FillBlock& block, const PassPlan& plan);

bool DriveCheck(const std::string& drive);  // drive = "T:"
void LeftoverCheck(JobUi& ui, const std::string& drive);
void DeleteWorkFiles(const std::string& wildcard);

std::string WorkFolderOf(const std::string& drive);                  // "T:\ZEZIZODO\"
std::string WorkFilePath(const std::string& workFolder, int index);  // ...\Morvo_00001.tmp
std::string WorkFileWildcard(const std::string& workFolder);         // ...\Morvo_*.tmp

// Free bytes of the whole volume (not the user's quota); 0 when it cannot be read.
std::uint64_t FreeBytes(const std::string& drive);

// What FreeBytesOf gives when the reading fails, with the reason in the last error: a pass
// takes it for an error, not for a full drive.
inline constexpr std::uint64_t kFreeBytesUnreadable = ~std::uint64_t{0};

// Fixed waits and sizes, real by default; tests shorten them.
extern std::atomic<int> CacheWaitMs;      // after each completed pass, 10000
extern std::atomic<int> WorkFileWaitMs;   // after each work file and its verification, 100
extern std::atomic<int> WorkFileBlocks;   // blocks per work file, kWorkFileBlocks

// The job's disk calls, replaceable so tests can give a drive another file system's habits
// (a write refused whole when it does not fit, free space that never reads 0). WriteBlock
// follows WriteFile: FALSE and the last error on failure.
extern std::uint64_t (*FreeBytesOf)(const std::string& drive);
extern BOOL (*WriteBlock)(HANDLE file, const void* data, DWORD size, DWORD* written);

}  // namespace zz
