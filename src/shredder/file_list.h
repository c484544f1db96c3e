// The list of files to destroy and the list control that shows it.
#pragma once
#include <windows.h>

#include <string>

namespace zz {

extern HWND FileListView;  // the list control, id 200

void CreateFileListView(HWND mainWindow);  // creates control 200 and stores FileListView
void AddFiles(HWND mainWindow);
void AddFolder(HWND mainWindow, const std::string& driveRoot);  // driveRoot like "D:\"
void ClearFileList();
void RemoveFileEntry(HWND mainWindow, int row);  // row -1: the double-click missed the rows
void SortFileList(int column);                   // 1..3
// Copies the text of a cell into buf for the list's paint request (LVN_GETDISPINFO).
void FileListCellText(int row, int column, char* buf, int size);
bool FileListEmpty();

}  // namespace zz
