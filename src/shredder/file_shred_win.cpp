#include "shredder/file_shred.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "engine/estimate.h"
#include "engine/progress_text.h"
#include "engine/win_handles.h"
#include "jobs/run_values.h"
#include "shredder/file_list_model.h"
#include "shredder/shred_rules.h"

namespace zz {

namespace {

constexpr const char* kNothingToDo = "All Files removed from list during validation process.  Nothing to do!";
constexpr const char* kNothingToDoCaption = "No Files Selected!";
constexpr const char* kReadOnlyCaption = "Read Only File!";
constexpr const char* kReadOnlyFailed = "Cannot remove Read-Only Flag!";
constexpr const char* kReadOnlyFailedCaption = "ERROR!";
constexpr const char* kOpenFailed = "ERROR: Opening File:\r\r";
constexpr const char* kOverwriteSkipped = "\r\rOverwrite Pass Skipped!";
constexpr const char* kVerifySkipped = "\r\rVerify Pass Skipped!";
constexpr const char* kCriticalCaption = "Critical Error!";
constexpr const char* kVerifyErrorsCaption = "Verify Errors!";
constexpr const char* kCheckingLine = "Checking Files...";
constexpr const char* kRenamingLine = "Renaming Files...";
constexpr const char* kDeletingLine = "Deleting Files...";

constexpr std::uint64_t kRepaintAbove = 1048576;  // longer files repaint around their writes
constexpr int kBlocksPerStatus = 10;

// Read and write, shared with no one, contents kept; a file that vanished since validation
// comes back empty (as the passes have always done).
FileHandle OpenForOverwrite(const std::string& path, DWORD disposition = OPEN_ALWAYS) {
  return FileHandle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::uint64_t FileLength(HANDLE h) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(h, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

bool SeekTo(HANDLE h, std::uint64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) != 0;
}

// Writes `size` bytes of the block; 0 or the platform error.
DWORD WriteBytes(HANDLE h, const FillBlock& block, DWORD size) {
  DWORD done = 0;
  if (!WriteFile(h, block.data(), size, &done, nullptr)) return GetLastError();
  return done == size ? 0 : ERROR_DISK_FULL;
}

// The job halts itself: the main window lets go of the worker on this notice.
void HaltJob(JobUi& ui) {
  StopRequested = 1;
  ui.PostWorkerDone();
}

void ShowFileProgress(JobUi& ui, std::uint64_t i, std::uint64_t n) {
  int p = FilePercent(i, n);
  ui.SetProgress(p);
  ui.SetStatusLine(FileProgressText(i, n, p));
  CurrentPercent = p;
}

// One file of a pass. Returns 0, or the platform error when the file's own bytes could not all
// be written (the file is then not wholly overwritten).
DWORD OverwriteFile(JobUi& ui, HANDLE h, std::uint64_t size, const FillBlock& block, std::uint64_t f,
                    std::uint64_t n, std::uint64_t perPass, int& q) {
  if (size > 0 && size < kShredBlock) {
    // A short file first gets its own length, on the disk, before the block that follows
    // may fail for want of space.
    if (DWORD err = WriteBytes(h, block, static_cast<DWORD>(size))) return err;
    FlushFileBuffers(h);
    SeekTo(h, 0);
  }
  std::uint64_t written = 0;
  int k = 0;
  while (written < size) {
    if (DWORD err = WriteBytes(h, block, static_cast<DWORD>(kShredBlock))) {
      if (written + kShredBlock <= size) return err;
      // The block reaches past the file's end and the disk is full: the file's own remaining
      // bytes are what must be overwritten.
      if (!SeekTo(h, written)) return GetLastError();
      if (DWORD tail = WriteBytes(h, block, static_cast<DWORD>(size - written))) return tail;
    }
    written += kShredBlock;
    BytesWritten += kShredBlock;
    if (++k == kBlocksPerStatus) {
      q = PassPercent(BytesWritten, perPass);
      CurrentPercent = q;
      ui.SetProgress(q);
      ui.SetStatusLine(FileProgressText(f, n, q) + ", " + EstimateNow(0));
      k = 0;
    }
    if (StopRequested == 1) break;
  }
  return 0;
}

// The writing part of a pass; false when the job halted inside it.
bool WritePart(JobUi& ui, ShredRun& run, const FillBlock& block, int pass, std::uint64_t n,
               std::uint64_t perPass, int& q) {
  for (std::uint64_t f = 1; f <= n; ++f) {
    const std::size_t row = static_cast<std::size_t>(f - 1);
    q = PassPercent(BytesWritten, perPass);
    CurrentPercent = q;
    ui.SetProgress(q);
    ui.SetStatusLine(FileProgressText(f, n, q) + ", " + EstimateNow(0));

    const FileEntry entry = FileList.Entry(row);
    FileHandle file = OpenForOverwrite(entry.Path());
    if (!file.valid()) {
      if (ui.Ask(kOpenFailed + entry.name + kOverwriteSkipped, kCriticalCaption, kBoxOkCancel | kIconStop) ==
          kAnswerCancel) {
        HaltJob(ui);
        return false;
      }
      continue;
    }
    const std::uint64_t size = FileLength(file.get());
    FileList.SetStatus(row, kStatusWriting);
    if (size > kRepaintAbove) ui.FileListChanged(false);

    DWORD err = OverwriteFile(ui, file.get(), size, block, f, n, perPass, q);
    // Each pass must reach the disk, not only the cache; a pass that could not is not done.
    if (!FlushFileBuffers(file.get()) && err == 0) err = GetLastError();
    if (!file.Close() && err == 0) err = GetLastError();

    if (err != 0) {
      // Counted like a verify error: the end message tells the user, "Halt on Verify Error"
      // stops, and the file is kept.
      if (row < run.writeError.size()) run.writeError[row] = err;
      ++VerifyErrorCount;
      FileList.SetStatus(row, "Err " + std::to_string(err));
    } else {
      FileList.SetStatus(row, OverwriteStatus(entry.status, pass));
    }
    if (f % 2 == 1 || size > kRepaintAbove) ui.FileListChanged(false);
    if (err != 0 && run.options.haltOnError) {
      HaltJob(ui);
      return false;
    }
    if (StopRequested == 1) return false;
  }
  return true;
}

void ReadBackPart(JobUi& ui, const FillBlock& block, const std::string& name, std::uint64_t n, int q,
                  bool halt) {
  ui.SetPassLine(VerifyPassLine(name));
  Sleep(100);
  std::vector<unsigned char> buffer(kShredBlock);
  for (std::uint64_t f = 1; f <= n; ++f) {
    const std::size_t row = static_cast<std::size_t>(f - 1);
    CurrentPercent = q;
    ui.SetStatusLine(FileProgressText(f, n, q) + ", " + EstimateNow(2));
    const FileEntry entry = FileList.Entry(row);
    FileHandle file = OpenForOverwrite(entry.Path());
    if (!file.valid()) {
      if (ui.Ask(kOpenFailed + entry.name + kVerifySkipped, kCriticalCaption, kBoxOkCancel | kIconStop) ==
          kAnswerCancel) {
        HaltJob(ui);
        return;
      }
      ++VerifyErrorCount;
      continue;
    }
    const std::uint64_t length = FileLength(file.get());
    FileList.SetStatus(row, kStatusVerifying);
    if (length > kRepaintAbove) ui.FileListChanged(false);
    for (std::uint64_t b = length / kShredBlock; b > 0; --b) {
      DWORD got = 0;
      if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(kShredBlock), &got, nullptr) ||
          got != kShredBlock || std::memcmp(buffer.data(), block.data(), kShredBlock) != 0)
        ++VerifyErrorCount;
    }
    file.Close();
    if (VerifyErrorCount != 0 && halt) {
      HaltJob(ui);
      return;
    }
    FileList.SetStatus(row, VerifyStatus(entry.status));
    if (f % 2 == 1 || length > kRepaintAbove) ui.FileListChanged(false);
    if (StopRequested == 1) return;
  }
}

// Validation's checks of one entry; true when it stays. `size` receives its length.
bool CheckEntry(JobUi& ui, const std::string& path, std::uint64_t& size) {
  if (HasWildcard(path)) return false;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !ShreddableAttributes(attributes)) return false;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    if (ui.Ask(ReadOnlyQuestionText(path), kReadOnlyCaption, kBoxYesNo | kIconQuestion) != kAnswerYes)
      return false;
    if (!SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL)) {
      ui.Ask(kReadOnlyFailed, kReadOnlyFailedCaption, kBoxOk | kIconStop);
      return false;
    }
  }
  FileHandle file = OpenForOverwrite(path, OPEN_EXISTING);
  if (!file.valid()) return false;
  size = FileLength(file.get());
  return true;
}

void RunStages(JobUi& ui, ShredRun& run) {
  if (!ValidateFiles(ui)) {
    ui.Ask(kNothingToDo, kNothingToDoCaption, kBoxOk | kIconExclamation);
    return;
  }
  if (run.options.rename) RenameFiles(ui);
  std::string patterns = run.options.patternList;
  if (patterns.empty()) patterns = PresetFor(run.options.wipeType);
  run.writeError.assign(FileList.Count(), 0);
  CurrentPercent = -1;
  const int count = PassCount(patterns);
  FillBlock block;
  for (int p = 1; p <= count; ++p) {
    const int code = PassCode(patterns, p);
    BuildFillBlock(code, run.options.customText, ui, run.build, block);
    if (StopRequested == 1) break;
    OverwritePass(ui, run, block, p, code, count);
    if (StopRequested == 1) break;
  }
}

}  // namespace

bool ValidateFiles(JobUi& ui) {
  BytesPlanned = 0;
  ui.SetPassLine(kCheckingLine);
  const std::size_t total = FileList.Count();
  std::vector<bool> drop(total, false);
  std::uint64_t n = total, i = 1;
  bool removed = false;
  // Removals are marked and swept once at the end, so a long list of vanished files does not
  // shift the list again for every one of them; the numbers shown are the same.
  for (std::size_t row = 0; row < total; ++row) {
    if (StopRequested == 1) break;
    ShowFileProgress(ui, i, n);
    std::uint64_t size = 0;
    if (CheckEntry(ui, FileList.Entry(row).Path(), size)) {
      BytesPlanned += PlannedBytes(size);
      ++i;
    } else {
      drop[row] = true;
      --n;
      removed = true;
    }
  }
  if (removed) {
    FileList.RemoveMarked(drop);
    ui.FileListChanged(true);
  }
  return !(removed && FileList.Empty());
}

void RenameFiles(JobUi& ui) {
  ui.SetPassLine(kRenamingLine);
  std::uint64_t s = 0;
  const std::size_t n = FileList.Count();
  for (std::size_t i = 1; i <= n; ++i) {
    ShowFileProgress(ui, i, n);
    const FileEntry entry = FileList.Entry(i - 1);
    const std::string from = entry.Path();
    const std::uint64_t first = s;
    int otherFailures = 0;
    bool renamed = false;
    std::string name;
    while (!renamed) {
      name = RenamedName(++s);
      if (MoveFileA(from.c_str(), (entry.folder + name).c_str())) {
        renamed = true;
        break;
      }
      const DWORD err = GetLastError();
      if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES) break;  // nothing left to rename
      if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) continue;
      // Not a name clash (no rights, in use): give up after a bounded number of attempts and
      // leave the file under its old name.
      if (++otherFailures >= kRenameAttempts) break;
    }
    if (renamed) {
      FileList.Rename(i - 1, name, kStatusRenamed);
      ui.FileListChanged(false);
    } else {
      s = first;  // the numbers tried stay free for the next file
    }
    if (StopRequested == 1) break;
  }
}

void OverwritePass(JobUi& ui, ShredRun& run, const FillBlock& block, int pass, int code, int count) {
  const bool verify = IsVerifyCode(code);
  code = BaseCode(code);
  const bool halt = run.options.haltOnError;
  const std::string name = PatternName(code);
  if (pass == 1) {
    BytesPlanned = BytesPlanned * static_cast<std::uint64_t>(count);
    BytesWritten = 0;
  } else {
    EstimateNow(2);
  }
  const std::uint64_t perPass = BytesPlanned / static_cast<std::uint64_t>(count);
  const std::uint64_t n = FileList.Count();
  if (BytesWritten == 0) {
    ui.SetProgress(0);
    ui.SetStatusLine(FileProgressText(0, n, 0));
  }
  ui.SetPassLine(OverwritePassLine(pass, count, name));
  if (run.writeError.size() < n) run.writeError.resize(static_cast<std::size_t>(n), 0);
  int q = 0;
  if (WritePart(ui, run, block, pass, n, perPass, q) && verify && StopRequested == 0)
    ReadBackPart(ui, block, name, n, q, halt);
  ui.FileListChanged(false);
}

void DeleteFiles(JobUi& ui, const ShredRun& run) {
  ui.SetPassLine(kDeletingLine);
  const std::size_t n = FileList.Count();
  for (std::size_t i = 1; i <= n; ++i) {
    ShowFileProgress(ui, i, n);
    const std::size_t row = i - 1;
    const DWORD kept = row < run.writeError.size() ? run.writeError[row] : 0;
    if (kept != 0) {
      // Not wholly overwritten: its remains must not be handed back to the free space.
      FileList.SetStatus(row, "Err " + std::to_string(kept));
    } else if (DeleteFileA(FileList.Entry(row).Path().c_str())) {
      FileList.SetStatus(row, kStatusDeleted);
    } else {
      FileList.SetStatus(row, DeleteErrorStatus(GetLastError()));
    }
    ui.FileListChanged(false);
  }
  FileList.Clear();
  ui.FileListChanged(true);
}

void ClearFileStatuses(JobUi& ui) {
  FileList.ClearStatuses();
  ui.FileListChanged(false);
}

void FileShred(JobUi& ui, const FileJobOptions& options) {
  int idle = 0;
  if (!JobState.compare_exchange_strong(idle, 2)) return;
  try {
    ui.ShowJobState(2);
    ShredRun run;
    run.options = options;
    try {
      RunStages(ui, run);
    } catch (...) {
      HaltJob(ui);  // out of memory or the like: end as a stopped job, files kept
      ReportJobFailure(ui);
    }
    if (StopRequested == 0) {
      if (!options.overwriteOnly) DeleteFiles(ui, run);
      ui.PostWorkerDone();
    }
    JobState = 0;
    StopRequested = 0;
    CurrentPercent = 0;
    if (VerifyErrorCount != 0)
      ui.Ask(VerifyErrorsText(VerifyErrorCount), kVerifyErrorsCaption, kBoxOk | kIconExclamation);
    if (!FileList.Empty()) ClearFileStatuses(ui);
    BytesPlanned = 0;
    BytesWritten = 0;
    EstimatePaused = 0;
    ui.ShowJobState(0);
  } catch (...) {
    throw;  // the worker entry ends a failed job: its notice, a box and the idle display
  }
}

namespace {
bool ListIsEmpty() { return FileList.Empty(); }
}  // namespace

void RegisterFileJob() {
  FileJobBody = FileShred;
  FileListIsEmpty = ListIsEmpty;
}

}  // namespace zz
