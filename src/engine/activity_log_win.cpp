// Appending to the activity log; every failure is silent, the job goes on without its log.
#include <windows.h>

#include "engine/activity_log.h"
#include "jobs/run_values.h"
#include "win/win_handles.h"

namespace zz {

LocalTime LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

namespace {

bool WriteAll(HANDLE file, const std::string& data) {
  DWORD written = 0;
  return WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
         written == data.size();
}

void ApplySizeLimit(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || static_cast<std::uint64_t>(size.QuadPart) <= kLogLimit) return;
  std::uint64_t tail = static_cast<std::uint64_t>(size.QuadPart) - kLogCutFrom;
  if (tail > 0x7FFFFFFF) return;  // not a log this program keeps; leave it alone
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(kLogCutFrom);
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return;
  std::string read(static_cast<std::size_t>(tail), '\0');
  DWORD got = 0;
  if (!ReadFile(file, read.data(), static_cast<DWORD>(read.size()), &got, nullptr)) return;
  read.resize(got);
  std::string kept = KeptAfterCut(read);
  at.QuadPart = 0;
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return;
  if (!WriteAll(file, kept)) return;
  SetEndOfFile(file);
}

}  // namespace

void AppendLogLine(const std::string& text) {
  // A log that cannot be written or trimmed (even one too large to trim in memory) must
  // never end the job that is logging.
  try {
    std::string path = GetLogPath();
    if (path.empty()) return;
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return;
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_END)) return;
    if (!WriteAll(file.get(), LogLine(LocalNow(), text))) return;
    ApplySizeLimit(file.get());
  } catch (...) {
  }
}

}  // namespace zz
