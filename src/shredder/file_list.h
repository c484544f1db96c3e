// The list of files to destroy and the list control that shows it.
#pragma once
#include <windows.h>

#include <string>

namespace zz {

extern HWND FileListView;  // the list control

void CreateFileListView(HWND mainWindow, int id);  // creates control `id`, stores FileListView
void AddFiles(HWND mainWindow);
void AddFolder(HWND mainWindow, const std::string& driveRoot);  // driveRoot like "D:\"
void ClearFileList();
void RemoveFileEntry(HWND mainWindow, int row);  // row -1: the double-click missed the rows
void SortFileList(int column);                   // 1..3
// Copies the text of a cell, as UTF-16, into the buffer of the list's cell request
// (LVN_GETDISPINFOW); a text longer than the buffer is cut, never inside a character.
void FileListCellText(int row, int column, wchar_t* buf, int size);
bool FileListEmpty();

// Tells the control the row count (rowsChanged) and repaints it; safe from the worker thread.
// The main window's JobUi::FileListChanged calls this.
void RefreshFileListView(bool rowsChanged);

// The "Add Folder" steps after the browser: refuses the folder with its message (true when
// refused), else adds the folder's plain top-level files. Returns the number added.
bool RefuseFolder(HWND mainWindow, const std::string& path);
int AddFolderFiles(const std::string& folder);

}  // namespace zz
