// A listed file as the file wipe job opens it: by its exact \\?\ path (no trailing dot or blank
// stripped, no device name reached, no length limit), never through a link, and only while it
// is the file the job validated.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "shredder/shred_rules.h"
#include "win/win_handles.h"

namespace zz {

struct ListedFile {
  FileHandle file;               // open only when the file passed every check
  DWORD error = 0;               // the open's platform error when it failed
  std::string problem;           // why the opened file must not be used ("" when it may)
  FileIdentity id;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;

  bool usable() const { return file.valid(); }
};

// Opens an existing file by the listed full path (UTF-8) with this access and sharing, without
// following a link. The file is used only when it is a plain file with one name, reached by
// its own name, and (when `expected` is given) the very file noted then; otherwise it is
// closed again at once and `problem` holds the status that says why.
// `folders`, when given, remembers the volume of each folder whose files passed, so the next
// file of that folder need not ask for it (where that holds: see the definition).
using FolderVolumes = std::unordered_map<std::string, std::uint32_t>;
ListedFile OpenListedFile(const std::string& path, DWORD access, DWORD share,
                          const FileIdentity* expected = nullptr, FolderVolumes* folders = nullptr);

// Gives an open file (opened with DELETE access) the new full path, never replacing another
// file: 0, or the platform error (ERROR_ALREADY_EXISTS when the name is taken).
DWORD RenameOpenFile(HANDLE file, const std::string& newPath);
// Deletes an open file (opened with DELETE access) when its handle closes: 0 or the error.
DWORD DeleteOpenFile(HANDLE file);
// Takes every attribute off an open file (opened with FILE_WRITE_ATTRIBUTES): 0 or the error.
DWORD ClearOpenFileAttributes(HANDLE file);

}  // namespace zz
