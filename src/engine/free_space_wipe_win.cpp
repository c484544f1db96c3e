// The free-space wipe job, the drive check and the clean-up of leftover work files.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/activity_log.h"
#include "engine/estimate.h"
#include "engine/free_space_wipe.h"
#include "engine/progress_text.h"
#include "engine/win_handles.h"
#include "jobs/run_values.h"

namespace zz {

std::atomic<int> CacheWaitMs{10000};
std::atomic<int> WorkFileWaitMs{100};
std::atomic<int> WorkFileBlocks{kWorkFileBlocks};

namespace {

constexpr const char* kWorkFilePrefix = "Morvo_";
constexpr const char* kWorkFileSuffix = ".tmp";
constexpr const char* kTestFileName = "\\MORVO_TEST.DAT";
constexpr const char* kCannotContinueCaption = "Cannot Continue!";
constexpr const char* kCannotContinueText = "Error Writing to Drive ";
constexpr const char* kVerifyErrorsCaption = "Verify Errors!";
constexpr const char* kLeftoverText = "FreeSpace overwritten on previous session, Restore it?";
constexpr const char* kLeftoverCaption = "Info Needed for Drive ";
constexpr const char* kRemoveFailedCaption = "Error Removing Folder";
constexpr DWORD kBlockSize = static_cast<DWORD>(FillBlockSize);
constexpr DWORD kTailMinimum = 4096;  // the smallest allocation unit of common file systems
constexpr std::uint32_t kUnreadableFileErrors = 2048;
constexpr DWORD kErrorDiskQuotaExceeded = 1295;  // not in every SDK's headers

// The reply to FileFsFullSizeInformation (7): its actual free units are the volume's, where
// GetDiskFreeSpaceExA under Wine gives the caller's share only (0 inside ext4's root reserve).
struct FsFullSize {
  LARGE_INTEGER totalUnits;
  LARGE_INTEGER callerAvailableUnits;
  LARGE_INTEGER actualAvailableUnits;
  ULONG sectorsPerUnit;
  ULONG bytesPerSector;
};
struct IoStatus {
  union {
    LONG status;
    PVOID pointer;
  };
  ULONG_PTR information;
};
using QueryVolumeFn = LONG(WINAPI*)(HANDLE, IoStatus*, PVOID, ULONG, int);
constexpr int kFileFsFullSizeInformation = 7;

QueryVolumeFn QueryVolume() {
  static const QueryVolumeFn query = reinterpret_cast<QueryVolumeFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryVolumeInformationFile")));
  return query;
}

char DriveLetter(const std::string& drive) {
  char c = drive.empty() ? '\0' : drive[0];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

HANDLE OpenRoot(char letter) {
  const char root[4] = {letter, ':', '\\', '\0'};
  return CreateFileA(root, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool QueryFree(HANDLE root, std::uint64_t& free) {
  QueryVolumeFn query = QueryVolume();
  if (query == nullptr || root == INVALID_HANDLE_VALUE) return false;
  IoStatus io{};
  FsFullSize size{};
  if (query(root, &io, &size, sizeof size, kFileFsFullSizeInformation) < 0) return false;
  free = static_cast<std::uint64_t>(size.actualAvailableUnits.QuadPart) * size.sectorsPerUnit *
         size.bytesPerSector;
  return true;
}

// The root of the drive a pass fills stays open for the pass: a reading is then one call on
// the handle (about 1 us under Wine) instead of a path lookup (60 us to 1 ms).
struct HeldRoot {
  char letter = 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
};
thread_local HeldRoot gHeldRoot;

class RootHold {
 public:
  explicit RootHold(const std::string& drive) : root_(OpenRoot(DriveLetter(drive))) {
    if (root_.valid()) gHeldRoot = HeldRoot{DriveLetter(drive), root_.get()};
  }
  RootHold(const RootHold&) = delete;
  RootHold& operator=(const RootHold&) = delete;
  ~RootHold() { gHeldRoot = HeldRoot{}; }

 private:
  FileHandle root_;
};

std::uint64_t VolumeFreeBytes(const std::string& drive) {
  const char letter = DriveLetter(drive);
  std::uint64_t free = 0;
  if (gHeldRoot.letter != 0 && gHeldRoot.letter == letter) {
    if (QueryFree(gHeldRoot.handle, free)) return free;
  } else {
    FileHandle root(OpenRoot(letter));
    if (QueryFree(root.get(), free)) return free;
  }
  const char root[4] = {letter, ':', '\\', '\0'};
  ULARGE_INTEGER available{}, total{}, totalFree{};
  if (!GetDiskFreeSpaceExA(root, &available, &total, &totalFree)) return kFreeBytesUnreadable;
  return totalFree.QuadPart;
}

BOOL PlainWrite(HANDLE file, const void* data, DWORD size, DWORD* written) {
  return WriteFile(file, data, size, written, nullptr);
}

void Wait(const std::atomic<int>& ms) {
  int value = ms;
  if (value > 0) Sleep(static_cast<DWORD>(value));
}

// The same wait, answering this thread's messages meanwhile: the cache-wait window belongs to
// the job thread, and the main thread's synchronous messages to it (sent when the main window
// is minimised or activated) would otherwise hang the main window for the whole wait.
void PumpingWait(const std::atomic<int>& ms) {
  int value = ms;
  if (value <= 0) return;
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(value);
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// Errors after which a write cannot store anything until space is freed.
bool IsDiskFull(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
         error == kErrorDiskQuotaExceeded;
}

bool FolderExists(const std::string& folder) {
  DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Names of the files (not folders) matching the wildcard, in listing order.
std::vector<std::string> ListFiles(const std::string& wildcard, bool firstOnly) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  FindHandle find(FindFirstFileA(wildcard.c_str(), &found));
  if (!find.valid()) return names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    names.emplace_back(found.cFileName);
    if (firstOnly) break;
  } while (FindNextFileA(find.get(), &found));
  return names;
}

bool HoldsWorkFile(const std::string& workFolder) {
  return FolderExists(workFolder) && !ListFiles(WorkFileWildcard(workFolder), true).empty();
}

bool ValidDrive(const std::string& drive) {
  if (drive.size() < 2 || drive[1] != ':') return false;
  char c = drive[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The running values of one pass.
struct PassProgress {
  std::string drive;
  std::uint64_t freeAtStart = 0;
  std::uint64_t lastFree = 0;
  int percent = 0;

  std::uint64_t Used() const { return freeAtStart - lastFree; }

  // A later reading above the first one (someone freed space) raises the base, so the
  // used amount never turns negative and the percentage never passes 100. False, with the
  // values unchanged, when the reading fails.
  bool ReadFree() {
    const std::uint64_t reading = FreeBytesOf(drive);
    if (reading == kFreeBytesUnreadable) return false;
    lastFree = reading;
    if (lastFree > freeAtStart) freeAtStart = lastFree;
    percent = freeAtStart == 0 ? 0 : static_cast<int>(Used() * 100 / freeAtStart);
    return true;
  }
};

// Fills what is left after a block did not fit: writes of 256 KiB, then halving down to
// 4 KiB, each size again while it is stored whole. Ends when a 4 KiB write fails or on a
// stop. The refused block has already been counted, so these writes add nothing to the
// bytes written (together they store less than that block).
void FillTail(HANDLE file, const FillBlock& block) {
  for (DWORD size = kBlockSize / 2; size >= kTailMinimum && StopRequested == 0; size /= 2) {
    DWORD written = 0;
    while (WriteBlock(file, block.data(), size, &written) && written == size) {
      if (StopRequested) return;
      written = 0;
    }
  }
}

void VerifyWorkFile(JobUi& ui, const std::string& path, const FillBlock& block,
                    const PassPlan& plan, const std::string& name, const PassProgress& progress,
                    std::vector<unsigned char>& readBuffer) {
  ui.SetStatusLine(WritingStatus(progress.percent, progress.Used(), EstimateNow(2)));
  ui.SetPassLine(VerifyPassLine(name));
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) {
    VerifyErrorCount += kUnreadableFileErrors;
  } else {
    LARGE_INTEGER length{};
    GetFileSizeEx(file.get(), &length);
    std::uint64_t blocks = static_cast<std::uint64_t>(length.QuadPart) / FillBlockSize;
    if (readBuffer.size() != FillBlockSize) readBuffer.resize(FillBlockSize);
    for (std::uint64_t k = 0; k < blocks; ++k) {
      DWORD got = 0;
      BOOL ok = ReadFile(file.get(), readBuffer.data(), kBlockSize, &got, nullptr);
      if (!ok || got != kBlockSize || std::memcmp(readBuffer.data(), block.data(), FillBlockSize) != 0)
        ++VerifyErrorCount;
      if (StopRequested) break;
    }
    file.Close();
    Wait(WorkFileWaitMs);
  }
  ui.SetPassLine(PassLine(plan.pass, plan.passCount, name));
}

// The error of a call that failed; never 0, so the log always names a number.
DWORD FailedCallError() {
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;
}

// Ends the pass on a drive error the job cannot get past (a work file that cannot be created
// or written, a free-space reading that fails): logged with its number, told in a box, and
// the job stops as if the user had stopped it.
void HaltOnDriveError(JobUi& ui, const PassPlan& plan, DWORD error) {
  AppendLogLine(CreationErrorEntry(error));
  ui.Ask(kCannotContinueText + plan.drive.substr(0, 1) + ":", kCannotContinueCaption, kBoxOk | kIconStop);
  StopRequested = 1;
  ui.PostWorkerDone();
}

}  // namespace

std::uint64_t (*FreeBytesOf)(const std::string& drive) = VolumeFreeBytes;
BOOL (*WriteBlock)(HANDLE file, const void* data, DWORD size, DWORD* written) = PlainWrite;

std::uint64_t FreeBytes(const std::string& drive) {
  const std::uint64_t free = FreeBytesOf(drive);
  return free == kFreeBytesUnreadable ? 0 : free;
}

std::string WorkFolderOf(const std::string& drive) { return drive.substr(0, 2) + kWorkFolderName; }

std::string WorkFilePath(const std::string& workFolder, int index) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", index);
  return workFolder + kWorkFilePrefix + number + kWorkFileSuffix;
}

std::string WorkFileWildcard(const std::string& workFolder) {
  return workFolder + kWorkFilePrefix + "*" + kWorkFileSuffix;
}

void DeleteWorkFiles(const std::string& wildcard) {
  std::string folder = wildcard.substr(0, wildcard.find_last_of('\\') + 1);
  for (const std::string& name : ListFiles(wildcard, false)) DeleteFileA((folder + name).c_str());
}

void RunPass(JobUi& ui, const FillBlock& block, const PassPlan& plan) {
  const bool verify = IsVerifyCode(plan.code);
  const std::string name = PatternName(BaseCode(plan.code));
  const std::string wildcard = WorkFileWildcard(plan.workFolder);
  RootHold root(plan.drive);

  if (FolderExists(plan.workFolder)) {
    if (HoldsWorkFile(plan.workFolder)) DeleteWorkFiles(wildcard);
  } else {
    CreateDirectoryA(plan.workFolder.c_str(), nullptr);
  }

  if (plan.pass == 1) {
    BytesPlanned = FreeBytes(plan.drive) * static_cast<std::uint64_t>(plan.passCount);
    BytesWritten = 0;
  } else {
    EstimateNow(2);  // the time between passes does not count against the rate
  }

  ui.SetProgress(0);
  ui.SetStatusLine(PassStartStatus(0, EstimateNow(0)));
  ui.SetPassLine(PassLine(plan.pass, plan.passCount, name));
  AppendLogLine(PassBeginEntry(plan.pass, plan.passCount, name));

  PassProgress progress;
  progress.drive = plan.drive;
  DWORD creationError = 0;  // or any other drive error that ended the pass
  const std::uint64_t startFree = FreeBytesOf(plan.drive);
  if (startFree == kFreeBytesUnreadable) {
    creationError = FailedCallError();
    HaltOnDriveError(ui, plan, creationError);
  } else {
    progress.freeAtStart = startFree;
  }
  progress.lastFree = progress.freeAtStart;
  // Bytes the drive took in this pass. A drive whose free space never shrinks (a compressing
  // file system) would otherwise be filled for ever: past twice the start, it counts as full.
  std::uint64_t passWritten = 0;
  bool writtenTwice = false;
  int index = 0;
  bool noRoomLeft = false;  // the tail fill has run: the drive takes no more
  std::vector<unsigned char> readBuffer;

  while (StopRequested == 0) {
    ++index;
    const std::string path = WorkFilePath(plan.workFolder, index);
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
      creationError = GetLastError();
      HaltOnDriveError(ui, plan, creationError);
      break;
    }

    DWORD driveError = 0;
    const int blocks = WorkFileBlocks;
    for (int b = 1; b <= blocks; ++b) {
      DWORD written = 0;
      BOOL ok = WriteBlock(file.get(), block.data(), kBlockSize, &written);
      DWORD error = ok ? 0 : GetLastError();
      BytesWritten += FillBlockSize;
      if (ok) passWritten += written;
      if (b % 5 == 0) {
        if (!progress.ReadFree()) {
          driveError = FailedCallError();
          break;
        }
        CurrentPercent = progress.percent;
        ui.SetProgress(progress.percent);
        ui.SetStatusLine(WritingStatus(progress.percent, progress.Used(), EstimateNow(0)));
      }
      if (StopRequested) break;
      // Only a full drive is an expected failure; any other (a drive turned read-only, a
      // device error) would fail every later write too.
      if (!ok && !IsDiskFull(error)) {
        driveError = error != 0 ? error : ERROR_GEN_FAILURE;
        break;
      }
      if (passWritten > 2 * progress.freeAtStart) {
        writtenTwice = true;
        break;
      }
      if ((!ok && IsDiskFull(error)) || (ok && written < kBlockSize)) {
        progress.ReadFree();
        // Neither the free-space reading nor one tail write decides when the drive is full: a
        // file system may refuse a write whole that does not fit, and under Wine the reading
        // can be 0 while space is left.
        FillTail(file.get(), block);
        noRoomLeft = StopRequested == 0;
        break;
      }
    }

    // The data must be on the disk before the pass deletes the file.
    FlushFileBuffers(file.get());
    file.Close();
    Wait(WorkFileWaitMs);

    if (driveError != 0) {
      creationError = driveError;
      HaltOnDriveError(ui, plan, driveError);
      break;
    }

    if (verify && StopRequested == 0)
      VerifyWorkFile(ui, path, block, plan, name, progress, readBuffer);

    if (progress.lastFree == 0 || noRoomLeft || writtenTwice) {
      ui.SetProgress(100);
      ui.SetStatusLine(kFullStatus);
      break;
    }
  }

  if (StopRequested == 0) {
    AppendLogLine(PassCompletedEntry(plan.pass, plan.passCount, name));
    // Give the drive's write cache time before the files go.
    if (MainWindowMinimized == 0) {
      ui.ShowCacheWait();
      PumpingWait(CacheWaitMs);
      ui.CloseCacheWait();
    } else {
      PumpingWait(CacheWaitMs);
    }
  } else if (creationError == 0) {
    AppendLogLine(PassInterruptedEntry(plan.pass, plan.passCount, name));
  }

  DeleteWorkFiles(wildcard);
}

void RunFreeSpaceWipe(JobUi& ui, const DriveJobOptions& options) {
  if (!ValidDrive(options.drive)) {
    ui.PostWorkerDone();  // nothing to do; lets the main thread release the worker
    return;
  }
  int idle = 0;
  if (!JobState.compare_exchange_strong(idle, 1)) return;
  ui.ShowJobState(1);

  const std::string list =
      options.patternList.empty() ? PresetFor(options.wipeType) : options.patternList;
  const std::string drive = options.drive.substr(0, 2);
  const char letter = drive[0];
  const std::string workFolder = WorkFolderOf(drive);

  if (options.writeLog) {
    SetLogPath(LogPathFor(letter));
    AppendLogLine(JobBeginEntry(letter));
    AppendLogLine(JobStartEntry(WipeTypeName(options.wipeType), LocalNow()));
  }
  CurrentPercent = -1;

  const int passCount = PassCount(list);
  FillBlock block;
  FillBuildState buildState;
  for (int pass = 1; pass <= passCount; ++pass) {
    const int code = PassCode(list, pass);
    BuildFillBlock(code, options.customText, ui, buildState, block);
    // A code without a block of its own writes the previous pass's block; with none at
    // all there is nothing to write.
    if (block.size() == FillBlockSize) RunPass(ui, block, PassPlan{drive, workFolder, pass, passCount, code});
    if (StopRequested) break;
  }

  std::string result;
  if (StopRequested == 0) {
    ui.PostWorkerDone();
    result = EndedNormallyText(LocalNow());
    if (ui.ShutdownTicked()) ui.RequestShutdown();  // as the box is now, not as it was at the start
  } else {
    result = StoppedByUserText(LocalNow());
  }

  RemoveDirectoryA(workFolder.c_str());
  JobState = 0;
  StopRequested = 0;
  CurrentPercent = 0;

  const std::uint32_t verifyErrors = VerifyErrorCount;
  if (verifyErrors != 0)
    ui.Ask("Errors During Verification Process = " + Grouped(verifyErrors) + " verify error(s)",
           kVerifyErrorsCaption, kBoxOk | kIconExclamation);
  AppendLogLine(ResultEntry(result, verifyErrors));
  AppendLogLine(kJobEndEntry);
  AppendLogLine(kSeparatorEntry);

  SetLogPath("");
  BytesWritten = 0;
  BytesPlanned = 0;
  EstimatePaused = 0;
  ui.ShowJobState(0);
}

bool DriveCheck(const std::string& drive) {
  if (!ValidDrive(drive) || FreeBytes(drive) == 0) return false;
  const std::string path = drive.substr(0, 2) + kTestFileName;
  bool written = false;
  {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) {
      const std::string line = drive.substr(0, 2) + "\r\n";
      DWORD count = 0;
      written = WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &count, nullptr) &&
                count == line.size();
      if (!file.Close()) written = false;
    }
  }
  DeleteFileA(path.c_str());
  return written;
}

void LeftoverCheck(JobUi& ui, const std::string& drive) {
  const std::string d = drive.substr(0, 2);
  const std::string folder = d + kWorkFolderName;
  if (ValidDrive(d) && HoldsWorkFile(folder)) {
    if (ui.Ask(kLeftoverText, kLeftoverCaption + d, kBoxYesNo | kIconQuestion) == kAnswerYes) {
      DeleteWorkFiles(WorkFileWildcard(folder));
      if (!RemoveDirectoryA(folder.c_str())) {
        const std::string text = "Folder Not Empty, Could Not Remove:\r\rYou can delete all of the "
                                 "Morvo... .tmp files in the\rfolder " +
                                 folder + "   manually...\r\rNow opening " + folder;
        ui.Ask(text, kRemoveFailedCaption, kBoxOk | kIconStop);
        ui.OpenFolder(folder);
      }
    }
  }
  ui.SetDriveButtonEnabled(DriveCheck(d));
}

}  // namespace zz
