// The free-space wipe job, the drive check and the clean-up of leftover work files.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/activity_log.h"
#include "engine/estimate.h"
#include "engine/free_space_rules.h"
#include "engine/free_space_wipe.h"
#include "engine/progress_text.h"
#include "jobs/run_values.h"
#include "win/wide_text_win.h"
#include "win/win_handles.h"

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
constexpr std::uint32_t kSmallestTailWrite = 512;  // a sector, the smallest allocation unit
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

// The volume's size figures through the root held for the pass (or one opened for the call).
bool QueryFullSize(char letter, FsFullSize& size) {
  QueryVolumeFn query = QueryVolume();
  if (query == nullptr) return false;
  FileHandle opened;
  HANDLE root = gHeldRoot.letter != 0 && gHeldRoot.letter == letter ? gHeldRoot.handle : INVALID_HANDLE_VALUE;
  if (root == INVALID_HANDLE_VALUE) {
    opened = FileHandle(OpenRoot(letter));
    root = opened.get();
  }
  IoStatus io{};
  return root != INVALID_HANDLE_VALUE && query(root, &io, &size, sizeof size, kFileFsFullSizeInformation) >= 0;
}

std::uint64_t VolumeFreeBytes(const std::string& drive) {
  const char letter = DriveLetter(drive);
  FsFullSize size{};
  if (QueryFullSize(letter, size))
    return static_cast<std::uint64_t>(size.actualAvailableUnits.QuadPart) * size.sectorsPerUnit *
           size.bytesPerSector;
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

// Names of the files (not folders) matching the wildcard, in listing order. Wide, and on long
// names only: a file-table file of an interrupted pass carries a name made of its pattern, and
// a user's own file whose short name happens to match is not a work file.
std::vector<std::string> ListFiles(const std::string& wildcard, bool firstOnly) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileExW(WideExactPath(wildcard).c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0));
  if (!find.valid()) return names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    names.push_back(Narrow(found.cFileName));
    if (firstOnly) break;
  } while (FindNextFileW(find.get(), &found));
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

// The volume's allocation unit (bytes per cluster), from the same query as the free bytes;
// 0 when it cannot be read.
std::uint32_t AllocationUnitOf(const std::string& drive) {
  const char letter = DriveLetter(drive);
  FsFullSize size{};
  if (QueryFullSize(letter, size)) return size.sectorsPerUnit * size.bytesPerSector;
  const char path[4] = {letter, ':', '\\', '\0'};
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(path, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return 0;
  return sectorsPerCluster * bytesPerSector;
}

// Writes `size` bytes of the block again and again while each is stored whole; whether one was.
bool WriteWhileStored(HANDLE file, const FillBlock& block, std::uint32_t size) {
  bool stored = false;
  DWORD written = 0;
  while (StopRequested == 0 && WriteBlock(file, block.data(), size, &written) && written == size) {
    stored = true;
    written = 0;
  }
  return stored;
}

// Fills what is left after a block did not fit: writes of 256 KiB, then halving down to the
// volume's allocation unit (a file system with smaller units than 4 KiB keeps up to three of
// them unwritten otherwise), each size again while it is stored whole. A volume may have
// smaller units than it reports (Wine reports 4 KiB for every volume, a 1 KiB ext4 too): when
// 512 bytes are still stored after the unit was refused, the halving goes on below it. Ends on
// a stop. The refused block has already been counted, so these writes add nothing to the
// bytes written (together they store less than that block).
void FillTail(HANDLE file, const FillBlock& block) {
  const char drive[3] = {gHeldRoot.letter, ':', '\0'};
  const std::uint32_t unit = AllocationUnitOf(drive);
  const std::vector<std::uint32_t> sizes = TailWriteSizes(unit);
  for (std::uint32_t size : sizes) WriteWhileStored(file, block, size);
  const std::uint32_t last = sizes.empty() ? FillBlockSize : sizes.back();
  if (last <= kSmallestTailWrite || !WriteWhileStored(file, block, kSmallestTailWrite)) return;
  for (std::uint32_t size : TailWriteSizes(kSmallestTailWrite))
    if (size < last) WriteWhileStored(file, block, size);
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

bool IsNtfs(const std::string& drive) {
  const std::wstring root = Wide(drive.substr(0, 2)) + L"\\";
  wchar_t name[MAX_PATH + 1] = {};
  return GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1) &&
         std::wstring(name) == L"NTFS";
}

// NTFS keeps a small file's data inside its file record, and a deleted file's record keeps its
// data and name until the record is used again: no work file reaches them. Once the work files
// have filled the drive, small files of the pass's pattern take over the free records, each
// holding as much of the block as stays inside its record and created under a long name made
// of the pattern, then numbered on from the work files, so the pass's deletion and the
// leftover check find them.
// The drive being full, the work folder's index cannot grow for their names: the step gives
// back space from the end of a work file, a little at a time, for as long as that space goes
// to index entries and not to the file table growing (which would only add empty records), and
// fills again at the end whatever of it is still free.
class FileTableFill {
 public:
  FileTableFill(const FillBlock& block, const PassPlan& plan, int lastWorkFile)
      : block_(block),
        plan_(plan),
        lastWorkFile_(lastWorkFile),
        longPath_(WideExactPath(plan.workFolder) + TableNameAsWide(block)) {}

  void Run() {
    if (!IsNtfs(plan_.drive)) return;
    giveBack_ = TableGiveBack(AllocationUnitOf(plan_.drive));
    if (Startable()) {
      size_ = LargestFitting(kLargestFileRecord, [this](std::uint32_t size) { return Fits(size); });
      if (size_ != 0 && !probeBroken_) Fill();
    }
    TopUp();
  }

 private:
  enum class Made { kFile, kNoSpace, kFailed };

  static std::wstring TableNameAsWide(const FillBlock& block) {
    const std::u16string name = TableFileLongName(block);
    return std::wstring(name.begin(), name.end());
  }

  std::wstring NumberedPath(int index) const { return WideExactPath(WorkFilePath(plan_.workFolder, index)); }
  // The name a file is created under; the first numbered one when long names are refused.
  std::wstring FirstPath() const { return longName_ ? longPath_ : NumberedPath(lastWorkFile_ + 1); }
  std::uint64_t Free() const { return VolumeFreeBytes(plan_.drive); }

  // Whether a file can be created at all, making room or dropping the long name if need be.
  bool Startable() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      FileHandle file(CreateFileW(FirstPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
      const DWORD error = GetLastError();
      if (file.valid()) {
        file.Close();
        DeleteFileW(FirstPath().c_str());
        return true;
      }
      if (IsDiskFull(error)) {
        if (!GiveBack()) return false;
      } else if (longName_) {
        longName_ = false;
      } else {
        return false;
      }
    }
    return false;
  }

  // Whether `size` bytes of the block stay inside a new file's record: the write takes no
  // space of the volume (on a full drive, one that leaves the record is refused outright).
  bool Fits(std::uint32_t size) {
    if (probeBroken_) return false;
    bool fits = false;
    {
      FileHandle file(CreateFileW(FirstPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file.valid()) {
        probeBroken_ = true;
        return false;
      }
      const std::uint64_t before = Free();
      DWORD written = 0;
      const BOOL ok = WriteFile(file.get(), block_.data(), size, &written, nullptr);
      fits = ok && written == size && Free() >= before;
    }
    DeleteFileW(FirstPath().c_str());
    return fits;
  }

  Made Make(int index) {
    const std::wstring path = NumberedPath(index);
    {
      FileHandle file(CreateFileW((longName_ ? longPath_ : path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file.valid()) return IsDiskFull(GetLastError()) ? Made::kNoSpace : Made::kFailed;
      DWORD written = 0;
      WriteFile(file.get(), block_.data(), size_, &written, nullptr);
      FlushFileBuffers(file.get());
    }
    if (!longName_ || MoveFileExW(longPath_.c_str(), path.c_str(), 0)) return Made::kFile;
    const DWORD error = GetLastError();
    DeleteFileW(longPath_.c_str());
    return IsDiskFull(error) ? Made::kNoSpace : Made::kFailed;
  }

  void Fill() {
    int index = lastWorkFile_ + 1;
    std::uint64_t files = 0;
    bool roomUnused = false;  // space was given back and no file has been made since
    checkFree_ = Free();
    givenBack_ = 0;
    while (StopRequested == 0 && files < kTableFileLimit) {
      const Made made = Make(index);
      if (made == Made::kFile) {
        ++index;
        ++files;
        roomUnused = false;
        if (++sinceCheck_ == kTableCheckFiles && !Affordable()) return;
        continue;
      }
      if (made == Made::kFailed || roomUnused || !GiveBack()) return;
      roomUnused = true;
    }
  }

  // Checks the space used since the last check against the files made since, and starts anew.
  // Over a run of files, not file by file: one file can cost several index blocks at once when
  // the index splits, which the following files then fill.
  bool Affordable() {
    const std::uint64_t now = Free();
    const std::uint64_t had = checkFree_ + givenBack_;
    const bool affordable = TableSpaceAffordable(had > now ? had - now : 0, sinceCheck_);
    checkFree_ = now;
    givenBack_ = 0;
    sinceCheck_ = 0;
    return affordable;
  }

  // Frees the next piece at the end of the last work file that holds one.
  bool GiveBack() {
    for (int index = lastWorkFile_; !donor_.valid() && index >= 1; --index) {
      FileHandle file(CreateFileW(NumberedPath(index).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      LARGE_INTEGER length{};
      if (file.valid() && GetFileSizeEx(file.get(), &length) &&
          static_cast<std::uint64_t>(length.QuadPart) >= giveBack_)
        donor_ = std::move(file);
    }
    LARGE_INTEGER length{};
    if (!donor_.valid() || !GetFileSizeEx(donor_.get(), &length) ||
        static_cast<std::uint64_t>(length.QuadPart) < giveBack_)
      return false;
    LARGE_INTEGER end{};
    end.QuadPart = length.QuadPart - static_cast<LONGLONG>(giveBack_);
    if (!SetFilePointerEx(donor_.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(donor_.get()))
      return false;
    givenBack_ += giveBack_;
    return true;
  }

  // Fills what is still free of the space given back, as the work files' tail.
  void TopUp() {
    if (!donor_.valid()) return;
    LARGE_INTEGER zero{};
    if (SetFilePointerEx(donor_.get(), zero, nullptr, FILE_END)) FillTail(donor_.get(), block_);
    FlushFileBuffers(donor_.get());
    donor_.Close();
  }

  const FillBlock& block_;
  const PassPlan& plan_;
  const int lastWorkFile_;
  const std::wstring longPath_;
  bool longName_ = true;
  bool probeBroken_ = false;
  std::uint64_t giveBack_ = 0;
  DWORD size_ = 0;
  FileHandle donor_;
  std::uint64_t checkFree_ = 0, givenBack_ = 0, sinceCheck_ = 0;
};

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
  for (const std::string& name : ListFiles(wildcard, false)) DeleteFileW(WideExactPath(folder + name).c_str());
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

  if (StopRequested == 0) FileTableFill(block, plan, index).Run();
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
