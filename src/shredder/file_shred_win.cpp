#include "shredder/file_shred.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "engine/estimate.h"
#include "engine/progress_text.h"
#include "jobs/run_values.h"
#include "shredder/file_list_model.h"
#include "shredder/listed_file_win.h"
#include "shredder/shred_rules.h"
#include "win/wide_text_win.h"
#include "win/win_handles.h"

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
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file of the job for a pass or its read-back: read and write, shared with no one (a holder
// with any sharing keeps the job out), never created anew, and only while it is the file that
// validation found under the listed name.
ListedFile OpenForOverwrite(const std::string& path, const FileIdentity& id, DWORD extraAccess = 0) {
  return OpenListedFile(path, GENERIC_READ | GENERIC_WRITE | extraAccess, 0, &id);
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

// The rows the job still writes, in list order.
std::vector<std::size_t> WorkRows(const ShredRun& run) {
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < run.files.size(); ++r)
    if (run.files[r].work) rows.push_back(r);
  return rows;
}

// A file that is no longer the validated one (or never was) is not touched again: it stays
// in the list with the status that says why.
void KeepUntouched(JobUi& ui, ShredRun& run, std::size_t row, const std::string& why) {
  ShredTarget& t = run.files[row];
  t.work = false;
  t.kept = why;
  FileList.SetStatus(row, why);
  ui.FileListChanged(false);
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

// The writing part of a pass over `rows`; false when the job halted inside it. `written`
// marks the files written whole.
bool WritePart(JobUi& ui, ShredRun& run, const std::vector<std::size_t>& rows, const FillBlock& block, int pass,
               std::uint64_t perPass, int& q, std::vector<bool>& written) {
  const std::uint64_t n = rows.size();
  for (std::uint64_t f = 1; f <= n; ++f) {
    const std::size_t row = rows[static_cast<std::size_t>(f - 1)];
    ShredTarget& target = run.files[row];
    q = PassPercent(BytesWritten, perPass);
    CurrentPercent = q;
    ui.SetProgress(q);
    ui.SetStatusLine(FileProgressText(f, n, q) + ", " + EstimateNow(0));

    const FileEntry entry = FileList.Entry(row);
    ListedFile file = OpenForOverwrite(entry.Path(), target.id);
    if (!file.problem.empty()) {
      KeepUntouched(ui, run, row, file.problem);
      continue;
    }
    if (!file.usable()) {
      if (ui.Ask(kOpenFailed + entry.name + kOverwriteSkipped, kCriticalCaption, kBoxOkCancel | kIconStop) ==
          kAnswerCancel) {
        HaltJob(ui);
        return false;
      }
      // Not written in this pass: it must not be deleted as if it had been.
      target.kept = KeptStatus(file.error);
      continue;
    }
    const std::uint64_t size = file.size;
    FileList.SetStatus(row, kStatusWriting);
    if (size > kRepaintAbove) ui.FileListChanged(false);

    DWORD err = OverwriteFile(ui, file.file.get(), size, block, f, n, perPass, q);
    // Each pass must reach the disk, not only the cache; a pass that could not is not done.
    if (!FlushFileBuffers(file.file.get()) && err == 0) err = GetLastError();
    if (!file.file.Close() && err == 0) err = GetLastError();

    if (err != 0) {
      // Not wholly overwritten: kept, and its status says why (a full disk is no verify error).
      target.kept = KeptStatus(err);
      FileList.SetStatus(row, target.kept);
    } else {
      FileList.SetStatus(row, OverwriteStatus(entry.status, pass));
      written[static_cast<std::size_t>(f - 1)] = true;
    }
    if (f % 2 == 1 || size > kRepaintAbove) ui.FileListChanged(false);
    if (StopRequested == 1) return false;
  }
  return true;
}

// The read-back of a pass; a file the pass could not write whole is not read: it is kept and
// its status already says why, a read-back would only count that again as verify errors.
void ReadBackPart(JobUi& ui, ShredRun& run, const std::vector<std::size_t>& rows, const std::vector<bool>& written,
                  const FillBlock& block, const std::string& name, int q, bool halt) {
  ui.SetPassLine(VerifyPassLine(name));
  Sleep(100);
  std::vector<unsigned char> buffer(kShredBlock);
  const std::uint64_t n = rows.size();
  for (std::uint64_t f = 1; f <= n; ++f) {
    const std::size_t row = rows[static_cast<std::size_t>(f - 1)];
    if (!run.files[row].work || !written[static_cast<std::size_t>(f - 1)]) continue;
    CurrentPercent = q;
    ui.SetStatusLine(FileProgressText(f, n, q) + ", " + EstimateNow(2));
    const FileEntry entry = FileList.Entry(row);
    ListedFile file = OpenForOverwrite(entry.Path(), run.files[row].id);
    if (!file.problem.empty()) {
      KeepUntouched(ui, run, row, file.problem);
      continue;
    }
    if (!file.usable()) {
      if (ui.Ask(kOpenFailed + entry.name + kVerifySkipped, kCriticalCaption, kBoxOkCancel | kIconStop) ==
          kAnswerCancel) {
        HaltJob(ui);
        return;
      }
      ++VerifyErrorCount;
      continue;
    }
    const std::uint64_t length = file.size;
    FileList.SetStatus(row, kStatusVerifying);
    if (length > kRepaintAbove) ui.FileListChanged(false);
    for (std::uint64_t b = length / kShredBlock; b > 0; --b) {
      DWORD got = 0;
      if (!ReadFile(file.file.get(), buffer.data(), static_cast<DWORD>(kShredBlock), &got, nullptr) ||
          got != kShredBlock || std::memcmp(buffer.data(), block.data(), kShredBlock) != 0)
        ++VerifyErrorCount;
    }
    file.file.Close();
    if (VerifyErrorCount != 0 && halt) {
      HaltJob(ui);
      return;
    }
    FileList.SetStatus(row, VerifyStatus(entry.status));
    if (f % 2 == 1 || length > kRepaintAbove) ui.FileListChanged(false);
    if (StopRequested == 1) return;
  }
}

enum class Verdict { Work, Keep, Drop };

// Validation's checks of one entry: Work (its identity and length noted in `target`), Keep
// (target.kept says why) or Drop (the user chose to keep a read-only file).
Verdict CheckEntry(JobUi& ui, const std::string& path, ShredTarget& target, FolderVolumes& folders) {
  auto keep = [&target](std::string why) {
    target.kept = std::move(why);
    return Verdict::Keep;
  };
  auto askReadOnly = [&ui, &path](HANDLE file) {
    if (ui.Ask(ReadOnlyQuestionText(path), kReadOnlyCaption, kBoxYesNo | kIconQuestion) != kAnswerYes)
      return Verdict::Drop;
    if (ClearOpenFileAttributes(file) != 0) {
      ui.Ask(kReadOnlyFailed, kReadOnlyFailedCaption, kBoxOk | kIconStop);
      return Verdict::Keep;
    }
    return Verdict::Work;
  };
  if (HasWildcard(path)) return keep(kStatusNotFound);
  const DWORD attributes = GetFileAttributesW(WideExactPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return keep(KeptStatus(GetLastError()));
  if (attributes & (kAttrDirectory | kAttrVolumeLabel)) return keep(kStatusNotAFile);

  // The open the passes make: nobody else may hold the file. It checks too that this is a
  // plain file with one name reached by its own name, before any question about it.
  ListedFile file = OpenListedFile(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, &folders);
  if (!file.problem.empty()) return keep(file.problem);
  if (file.usable()) {
    if (file.attributes & kAttrReadOnly) {
      const Verdict answer = askReadOnly(file.file.get());
      if (answer == Verdict::Drop) return answer;
      if (answer == Verdict::Keep) return keep(kStatusReadOnly);
    }
  } else {
    // Refused: a first look that any holder allows tells a read-only file (whose question
    // comes first) from one in use; the flag is cleared only on the listed file itself.
    ListedFile look = OpenListedFile(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll);
    if (!look.problem.empty()) return keep(look.problem);
    if (!look.usable()) return keep(KeptStatus(look.error));
    if (!(look.attributes & kAttrReadOnly)) return keep(KeptStatus(file.error));
    const Verdict answer = askReadOnly(look.file.get());
    if (answer == Verdict::Drop) return answer;
    if (answer == Verdict::Keep) return keep(kStatusReadOnly);
    const FileIdentity id = look.id;
    look.file.Close();
    file = OpenForOverwrite(path, id);
    if (!file.problem.empty()) return keep(file.problem);
    if (!file.usable()) return keep(KeptStatus(file.error));
  }
  target.id = file.id;
  target.size = file.size;
  target.work = true;
  return Verdict::Work;
}

// A file shorter than one block is overwritten at its own length before it is renamed: on
// NTFS a small file lies inside its file record, which the rename rewrites, leaving the old
// bytes behind where no later pass reaches them. The rename rewrites the record where this
// write went, so the order is what counts; the passes flush.
void OverwriteInPlace(HANDLE h, std::uint64_t size) {
  if (size == 0 || size >= kShredBlock) return;
  std::vector<unsigned char> zeros(static_cast<std::size_t>(size), 0);
  DWORD done = 0;
  if (SeekTo(h, 0)) WriteFile(h, zeros.data(), static_cast<DWORD>(size), &done, nullptr);
}

void RunStages(JobUi& ui, ShredRun& run) {
  if (!ValidateFiles(ui, run)) {
    // Entries still listed say why they stay; the message is reported with them at the end.
    if (FileList.Empty()) ui.Ask(kNothingToDo, kNothingToDoCaption, kBoxOk | kIconExclamation);
    return;
  }
  if (run.options.rename) RenameFiles(ui, run);
  std::string patterns = run.options.patternList;
  if (patterns.empty()) patterns = PresetFor(run.options.wipeType);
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

// Takes the marked rows out of the list and out of the job's own rows alike, in one sweep.
void RemoveRows(ShredRun& run, const std::vector<bool>& remove) {
  FileList.RemoveMarked(remove);
  std::size_t at = 0;
  for (std::size_t r = 0; r < run.files.size(); ++r) {
    if (r < remove.size() && remove[r]) continue;
    if (at != r) run.files[at] = std::move(run.files[r]);
    ++at;
  }
  run.files.resize(at);
}

// After a completed run every kept file shows why; returns how many there are.
std::uint64_t ShowKeptFiles(JobUi& ui, const ShredRun& run) {
  std::uint64_t kept = 0;
  for (std::size_t r = 0; r < run.files.size(); ++r) {
    if (run.files[r].kept.empty()) continue;
    FileList.SetStatus(r, run.files[r].kept);
    ++kept;
  }
  if (kept != 0) ui.FileListChanged(false);
  return kept;
}

}  // namespace

bool ValidateFiles(JobUi& ui, ShredRun& run) {
  BytesPlanned = 0;
  ui.SetPassLine(kCheckingLine);
  const std::size_t total = FileList.Count();
  run.files.assign(total, ShredTarget{});
  std::vector<bool> drop(total, false);
  std::uint64_t n = total, i = 1;
  bool dropped = false, kept = false;
  FolderVolumes folders;
  // Entries the user chose to keep are marked and swept once at the end, so that a long list
  // does not shift again for every one of them; the numbers shown are the same.
  for (std::size_t row = 0; row < total; ++row) {
    if (StopRequested == 1) break;
    ShowFileProgress(ui, i, n);
    ShredTarget& target = run.files[row];
    switch (CheckEntry(ui, FileList.Entry(row).Path(), target, folders)) {
      case Verdict::Work:
        BytesPlanned += PlannedBytes(target.size);
        ++i;
        break;
      case Verdict::Keep:
        FileList.SetStatus(row, target.kept);
        kept = true;
        --n;
        break;
      case Verdict::Drop:
        drop[row] = true;
        dropped = true;
        --n;
        break;
    }
  }
  if (dropped) RemoveRows(run, drop);
  if (dropped || kept) ui.FileListChanged(dropped);
  return !((dropped || kept) && WorkRows(run).empty());
}

void RenameFiles(JobUi& ui, ShredRun& run) {
  ui.SetPassLine(kRenamingLine);
  std::uint64_t s = 0;
  const std::vector<std::size_t> rows = WorkRows(run);
  const std::size_t n = rows.size();
  for (std::size_t i = 1; i <= n; ++i) {
    ShowFileProgress(ui, i, n);
    const std::size_t row = rows[i - 1];
    const FileEntry entry = FileList.Entry(row);
    ListedFile file = OpenForOverwrite(entry.Path(), run.files[row].id, DELETE);
    if (!file.problem.empty()) {
      KeepUntouched(ui, run, row, file.problem);
    } else if (file.usable()) {
      OverwriteInPlace(file.file.get(), file.size);
      const std::uint64_t first = s;
      int otherFailures = 0;
      bool renamed = false;
      std::string name;
      for (int attempt = 0; attempt < kRenameNumbers && !renamed; ++attempt) {
        name = RenamedName(++s);
        const DWORD err = RenameOpenFile(file.file.get(), entry.folder + name);
        if (err == 0) {
          renamed = true;
        } else if (err != ERROR_ALREADY_EXISTS && err != ERROR_FILE_EXISTS && ++otherFailures >= kRenameAttempts) {
          break;  // not a name clash (no rights, say): the file keeps its old name
        }
      }
      if (renamed) {
        FileList.Rename(row, name, kStatusRenamed);
        ui.FileListChanged(false);
      } else {
        s = first;  // the numbers tried stay free for the next file
      }
    }
    // A file that cannot be opened now keeps its name; the passes tell the user about it.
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
  const std::vector<std::size_t> rows = WorkRows(run);
  const std::uint64_t n = rows.size();
  if (BytesWritten == 0) {
    ui.SetProgress(0);
    ui.SetStatusLine(FileProgressText(0, n, 0));
  }
  ui.SetPassLine(OverwritePassLine(pass, count, name));
  int q = 0;
  std::vector<bool> written(rows.size(), false);
  if (WritePart(ui, run, rows, block, pass, perPass, q, written) && verify && StopRequested == 0)
    ReadBackPart(ui, run, rows, written, block, name, q, halt);
  ui.FileListChanged(false);
}

void DeleteFiles(JobUi& ui, ShredRun& run) {
  ui.SetPassLine(kDeletingLine);
  // Only files written whole in every pass are deleted; the others keep what they hold.
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < run.files.size(); ++r)
    if (run.files[r].work && run.files[r].kept.empty()) rows.push_back(r);
  const std::size_t n = rows.size();
  for (std::size_t i = 1; i <= n; ++i) {
    ShowFileProgress(ui, i, n);
    const std::size_t row = rows[i - 1];
    ShredTarget& target = run.files[row];
    // Exactly the validated name: opened without following a link, checked, and deleted
    // through that handle, so no other file can take its place in between.
    ListedFile file = OpenListedFile(FileList.Entry(row).Path(), DELETE | FILE_READ_ATTRIBUTES, 0, &target.id);
    DWORD err = file.usable() ? DeleteOpenFile(file.file.get()) : file.error;
    if (err == 0 && file.usable() && !file.file.Close()) err = GetLastError();
    if (!file.problem.empty()) {
      target.kept = file.problem;
    } else if (err != 0) {
      target.kept = DeleteErrorStatus(err);
    } else {
      target.destroyed = true;
    }
    FileList.SetStatus(row, target.destroyed ? kStatusDeleted : target.kept);
    ui.FileListChanged(false);
  }
  // The destroyed files leave the list; the kept ones stay with their statuses.
  std::vector<bool> gone(run.files.size(), false);
  for (std::size_t r = 0; r < run.files.size(); ++r) gone[r] = run.files[r].destroyed;
  RemoveRows(run, gone);
  ui.FileListChanged(true);
}

void ClearFileStatuses(JobUi& ui, const ShredRun& run) {
  if (!run.completed) {
    FileList.ClearStatuses();
  } else {
    for (std::size_t r = 0; r < run.files.size(); ++r)
      if (run.files[r].kept.empty()) FileList.SetStatus(r, "");
  }
  ui.FileListChanged(false);
}

void FileShred(JobUi& ui, const FileJobOptions& options) {
  int idle = 0;
  if (!JobState.compare_exchange_strong(idle, 2)) return;
  // A failure outside the stages reaches the worker entry, which ends the job: its notice, a
  // box and the idle display.
  ui.ShowJobState(2);
  ShredRun run;
  run.options = options;
  try {
    RunStages(ui, run);
  } catch (...) {
    HaltJob(ui);  // out of memory or the like: end as a stopped job, files kept
    ReportJobFailure(ui);
  }
  std::uint64_t kept = 0;
  if (StopRequested == 0) {
    if (!options.overwriteOnly) DeleteFiles(ui, run);
    ui.PostWorkerDone();
    run.completed = true;
    kept = ShowKeptFiles(ui, run);
  }
  JobState = 0;
  StopRequested = 0;
  CurrentPercent = 0;
  if (VerifyErrorCount != 0)
    ui.Ask(VerifyErrorsText(VerifyErrorCount), kVerifyErrorsCaption, kBoxOk | kIconExclamation);
  if (!FileList.Empty()) ClearFileStatuses(ui, run);
  if (kept != 0) ui.Ask(NotDestroyedText(kept), kNotDestroyedCaption, kBoxOk | kIconExclamation);
  BytesPlanned = 0;
  BytesWritten = 0;
  EstimatePaused = 0;
  ui.ShowJobState(0);
}

}  // namespace zz
