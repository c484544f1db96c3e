// Real files on the harness's drives for the Win32 tests: make, read and remove them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zz::test {

inline bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool DriveExists(char letter) {
  // Wine's drive mask may not know letters linked after the prefix started.
  const char root[] = {letter, ':', '\\', '\0'};
  return GetFileAttributesA(root) != INVALID_FILE_ATTRIBUTES;
}

// A file of `size` bytes, each `fill`.
inline bool MakeFile(const std::string& path, std::uint64_t size, unsigned char fill = 'x') {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<unsigned char> chunk(65536, fill);
  bool ok = true;
  for (std::uint64_t left = size; left > 0 && ok;) {
    DWORD part = static_cast<DWORD>(left < chunk.size() ? left : chunk.size()), done = 0;
    ok = WriteFile(h, chunk.data(), part, &done, nullptr) && done == part;
    left -= part;
  }
  CloseHandle(h);
  return ok;
}

// A file whose length is set without writing its bytes (sparse on the test drives).
inline bool MakeSparseFile(const std::string& path, std::uint64_t size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(size);
  bool ok = SetFilePointerEx(h, to, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  return ok;
}

inline std::uint64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return ~0ull;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// `count` bytes from `offset`.
inline std::vector<unsigned char> ReadPart(const std::string& path, std::uint64_t offset, std::uint32_t count) {
  std::vector<unsigned char> out;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  out.resize(count);
  DWORD got = 0;
  if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN) || !ReadFile(h, out.data(), count, &got, nullptr)) got = 0;
  out.resize(got);
  CloseHandle(h);
  return out;
}

inline std::vector<unsigned char> ReadAll(const std::string& path) {
  std::uint64_t size = SizeOf(path);
  return size == ~0ull ? std::vector<unsigned char>() : ReadPart(path, 0, static_cast<std::uint32_t>(size));
}

// Whether every byte of the file is `value` (false for a missing file).
inline bool AllBytes(const std::string& path, unsigned char value) {
  if (!Exists(path)) return false;
  for (unsigned char b : ReadAll(path))
    if (b != value) return false;
  return true;
}

// Writes `count` bytes of `value` at `offset` of an existing file.
inline bool Poke(const std::string& path, std::uint64_t offset, unsigned char value, DWORD count = 1) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  std::vector<unsigned char> bytes(count, value);
  DWORD done = 0;
  bool ok = SetFilePointerEx(h, to, nullptr, FILE_BEGIN) && WriteFile(h, bytes.data(), count, &done, nullptr) &&
            done == count;
  CloseHandle(h);
  return ok;
}

// Removes a folder and everything in it (attributes cleared first).
inline void RemoveTree(const std::string& folder) {
  if (folder.size() < 4 || folder[1] != ':') return;  // never a root or a relative path
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// Fills a drive until a write fails; the filler file's path is returned.
inline std::string FillDrive(const std::string& root) {
  std::string path = root + "filler.bin";
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return path;
  std::vector<unsigned char> chunk(65536, 0);
  for (int k = 0; k < 1 << 16; ++k) {  // bounded: 4 GiB at most
    DWORD done = 0;
    if (!WriteFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &done, nullptr) || done != chunk.size()) break;
  }
  // The last pages: byte by byte is too slow, 4 KiB pieces are enough on the test drives.
  for (int k = 0; k < 64; ++k) {
    DWORD done = 0;
    if (!WriteFile(h, chunk.data(), 4096, &done, nullptr) || done != 4096) break;
  }
  CloseHandle(h);
  return path;
}

}  // namespace zz::test
