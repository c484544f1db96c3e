// Files and free space on the harness's small drives, for the job tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zz::test {

inline std::uint64_t FreeOf(const std::string& drive) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExA((drive.substr(0, 2) + "\\").c_str(), &available, &total, &free)) return 0;
  return free.QuadPart;
}

inline bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool WriteWhole(const std::string& path, const std::string& content) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == content.size();
}

inline std::string ReadWhole(const std::string& path) {
  std::string content;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return content;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) content.append(buf, got);
  CloseHandle(f);
  return content;
}

inline std::uint64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Names of the entries matching a wildcard, in listing order.
inline std::vector<std::string> ListNames(const std::string& wildcard) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(wildcard.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

// Removes everything inside a folder (not the folder itself).
inline void EmptyFolder(const std::string& folder) {
  for (const std::string& name : ListNames(folder + "*")) {
    std::string path = folder + name;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      EmptyFolder(path + "\\");
      RemoveDirectoryA(path.c_str());
    } else {
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(path.c_str());
    }
  }
}

// Writes a filler file so that exactly `targetFree` bytes stay free; false when it cannot.
inline bool FillTo(const std::string& drive, std::uint64_t targetFree) {
  std::uint64_t free = FreeOf(drive);
  if (free < targetFree) return false;
  std::uint64_t size = free - targetFree;
  HANDLE f = CreateFileA((drive.substr(0, 2) + "\\filler.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  std::string chunk(1 << 20, 'f');
  while (size > 0) {
    DWORD n = static_cast<DWORD>(size < chunk.size() ? size : chunk.size());
    DWORD written = 0;
    if (!WriteFile(f, chunk.data(), n, &written, nullptr) || written == 0) break;
    size -= written;
  }
  CloseHandle(f);
  return FreeOf(drive) == targetFree;
}

// The entry texts of an activity log; every line must be a 12-digit stamp, ": ", the text,
// CR LF. A malformed line is returned as "<malformed>" + the line.
inline std::vector<std::string> LogEntries(const std::string& content) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = content.find("\r\n", at);
    std::string line = content.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? content.size() : end + 2;
    bool stamped = line.size() >= 14 && line[12] == ':' && line[13] == ' ' && end != std::string::npos;
    for (int i = 0; stamped && i < 12; ++i) stamped = line[i] >= '0' && line[i] <= '9';
    entries.push_back(stamped ? line.substr(14) : "<malformed>" + line);
  }
  return entries;
}

// "HH:MM:SS on MM-DD-YYYY" in the shape the log writes it.
inline bool IsTimeOnDate(const std::string& s) {
  const char* shape = "dd:dd:dd on dd-dd-dddd";
  if (s.size() != 22) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (shape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i]) return false;
  }
  return true;
}

}  // namespace zz::test
