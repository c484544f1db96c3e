// The drive selector: an owner-drawn drop-down list subclassed inside an outer window that
// forwards the list's notifications to the dialog.
#include "controls/drive_selector.h"

#include <shellapi.h>

#include <cctype>
#include <vector>

#include "controls/drive_rules.h"

namespace zz {
namespace {

constexpr const char* kSystemMessageCaption = "System message";
// Minimum item height, applied after the font is set; it leaves room for the 16x15 icon that
// DrawEntry puts at top + 1.
constexpr int kMinItemHeight = 20;
constexpr int kIconGap = 21;  // text starts this far right of the margin, past the icon

// Kept in the outer window's extra slot from creation to destruction.
struct SelectorRecord {
  // The list's window procedure before InnerProc replaced it; InnerProc calls it for every message
  // it does not draw itself, and WM_DESTROY puts it back.
  WNDPROC previousListProc;
};

SelectorRecord* RecordOf(HWND outer) {
  // Slot 0 of the extra bytes that RegisterSelectorClass reserves; null until CreateDriveSelector
  // stores the record and again after WM_DESTROY clears it.
  return reinterpret_cast<SelectorRecord*>(GetWindowLongPtrA(outer, 0));
}

// The outer window and the list are created with the same id, so the list is the outer window's
// child under that id.
HWND InnerList(HWND outer, int id) { return outer ? GetDlgItem(outer, id) : nullptr; }

std::string ItemText(HWND list, int index) {
  LRESULT len = SendMessageA(list, CB_GETLBTEXTLEN, index, 0);
  if (len == CB_ERR) return "";
  // One extra byte for the NUL that CB_GETLBTEXT writes; the string is then cut to the length
  // returned.
  std::string text(static_cast<size_t>(len) + 1, '\0');
  len = SendMessageA(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(len == CB_ERR ? 0 : static_cast<size_t>(len));
  return text;
}

void FillList(HWND list, const std::string& initialDrive) {
  // Zero matches no entry text, so an empty start leaves entry 0 selected.
  int wanted = initialDrive.empty() ? 0 : std::toupper(static_cast<unsigned char>(initialDrive[0]));
  DWORD needed = GetLogicalDriveStringsA(0, nullptr);
  std::vector<char> buf(needed + 2, '\0');
  DWORD got = GetLogicalDriveStringsA(needed, buf.data());
  // A return above needed means the buffer was too small for the second call, so no drive is
  // listed.
  if (got > needed) got = 0;
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  int remembered = -1;
  for (const std::string& root : ListedDriveRoots(std::string_view(buf.data(), got))) {
    SHFILEINFOA info{};
    // The icon returned here belongs to the list item from now on; DestroyIcons frees it, or the
    // next lines do at once when the item cannot be added.
    SHGetFileInfoA(root.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME);
    std::string text = DriveEntryText(root, info.szDisplayName);
    LRESULT index = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) {
      if (info.hIcon) DestroyIcon(info.hIcon);
      continue;
    }
    SendMessageA(list, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(info.hIcon));
    // The first entry whose leading letter equals the wanted upper-case drive letter wins; text[0]
    // is the root's upper-cased first character.
    if (remembered < 0 && static_cast<unsigned char>(text[0]) == wanted) remembered = static_cast<int>(index);
  }
  SendMessageA(list, CB_SETCURSEL, remembered < 0 ? 0 : remembered, 0);
}

void DestroyIcons(HWND list) {
  LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    HICON icon = reinterpret_cast<HICON>(SendMessageA(list, CB_GETITEMDATA, i, 0));
    // A null icon, or CB_ERR returned for a bad index, is skipped.
    if (icon && reinterpret_cast<LRESULT>(icon) != CB_ERR) DestroyIcon(icon);
  }
}

void DrawEntry(HWND list, const DRAWITEMSTRUCT& d) {
  // itemID -1 comes for an empty list; the next line also skips requests that only change focus.
  if (static_cast<int>(d.itemID) == -1) return;
  if (!(d.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  // Greyed when the item, the list or the outer window is disabled.
  bool enabled = !(d.itemState & ODS_DISABLED) && IsWindowEnabled(list) && IsWindowEnabled(GetParent(list));
  // The closed control's selection field keeps the window colours even when selected; only the
  // open list shows the highlight.
  bool inSelectionField = (d.itemState & ODS_COMBOBOXEDIT) != 0;
  bool selected = (d.itemState & ODS_SELECTED) != 0;
  int fill = COLOR_WINDOW, ink = COLOR_WINDOWTEXT;
  if (!enabled) {
    fill = COLOR_BTNFACE;
  } else if (selected && !inSelectionField) {
    fill = COLOR_HIGHLIGHT;
    ink = COLOR_HIGHLIGHTTEXT;
  }
  HDC dc = d.hDC;
  FillRect(dc, &d.rcItem, GetSysColorBrush(fill));
  COLORREF oldInk = SetTextColor(dc, GetSysColor(ink));
  COLORREF oldBack = SetBkColor(dc, GetSysColor(fill));

  // The icon sits at this margin and the text starts kIconGap pixels further right.
  int margin = inSelectionField ? 6 : 4;
  std::string text = ItemText(list, static_cast<int>(d.itemID));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // For an item from 0 to 20 and a 13-pixel font: 0 + 20 - 13 = 7, and 3.5 rounds to 4.
  int y = CentredTextTop(d.rcItem.top, d.rcItem.bottom, tm.tmHeight);
  UINT state = enabled ? DSS_NORMAL : DSS_DISABLED;
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()), static_cast<WPARAM>(text.size()),
             d.rcItem.left + margin + kIconGap, y, 0, 0, DST_PREFIXTEXT | state);
  if (d.itemData && static_cast<LRESULT>(d.itemData) != CB_ERR) {
    HICON icon = reinterpret_cast<HICON>(d.itemData);
    if (enabled)
      DrawIconEx(dc, d.rcItem.left + margin, d.rcItem.top + 1, icon, 16, 15, 0, nullptr, DI_NORMAL);
    else
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, d.rcItem.left + margin,
                 d.rcItem.top + 1, 16, 15, DST_ICON | DSS_DISABLED);
  }
  if (selected) DrawFocusRect(dc, &d.rcItem);
  SetTextColor(dc, oldInk);
  SetBkColor(dc, oldBack);
}

LRESULT CALLBACK InnerProc(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    // A WM_DRAWITEM reaching the list is the owner-draw request the list first sent to its parent,
    // sent back by OuterProc.
    if (msg == WM_DRAWITEM) {
      DrawEntry(list, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return TRUE;
    }
    // The record lives in the list's parent, the outer window; without it messages go to
    // DefWindowProcA.
    SelectorRecord* rec = RecordOf(GetParent(list));
    WNDPROC previous = rec ? rec->previousListProc : nullptr;
    if (previous) return CallWindowProcA(previous, list, msg, wp, lp);
    return DefWindowProcA(list, msg, wp, lp);
  } catch (...) {
    // No exception leaves the window procedure; the message then returns 0.
    return 0;
  }
}

// True when the user chose inside the opened list or with Enter; false when the list was only
// closed (a click elsewhere, Esc).
bool ChoiceWasConfirmed(HWND list) {
  // The high bit of GetKeyState is set while the key is down as the selection-end notification is
  // handled.
  if (GetKeyState(VK_ESCAPE) & 0x8000) return false;
  if (GetKeyState(VK_RETURN) & 0x8000) return true;
  RECT open{};
  SendMessageA(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
  RECT closed{};
  GetWindowRect(list, &closed);
  // The dropped rectangle includes the closed field; moving its top down by the field's height
  // leaves just the list part.
  open.top += closed.bottom - closed.top;
  int itemHeight = static_cast<int>(SendMessageA(list, CB_GETITEMHEIGHT, 0, 0));
  int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
  int rows = itemHeight > 0 ? (open.bottom - open.top) / itemHeight : 0;
  // With fewer entries than fit, the target shrinks to the filled rows: item height 20, room for 8
  // rows and 3 drives give a 60-pixel area.
  if (count < rows) rows = count;
  open.bottom = open.top + rows * itemHeight;
  POINT cursor{};
  GetCursorPos(&cursor);
  return PtInRect(&open, cursor) != FALSE;
}

void Confirm(HWND outer, WPARAM wp, LPARAM lp) {
  HWND list = reinterpret_cast<HWND>(lp);
  if (!ChoiceWasConfirmed(list)) return;
  HWND dialog = GetParent(outer);
  // LOWORD(wp) is the id the list and the outer window share, and GetDlgItem on the dialog finds
  // the outer window; an empty drive only reads the current entry's root.
  std::string root = DriveSelection(dialog, LOWORD(wp), "");
  // The chosen drive becomes the process's current directory before the dialog hears of the
  // choice; when that fails the dialog is not told.
  if (!SetCurrentDirectoryA(root.c_str())) {
    DWORD error = GetLastError();
    char text[301] = "";
    // One byte is held back so the message stays NUL-terminated.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof text - 1, nullptr);
    MessageBoxA(dialog, text, kSystemMessageCaption, MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  // The dialog gets the list's own wp and lp, so the list handle appears as the sender.
  SendMessageA(dialog, WM_COMMAND, wp, lp);
}

LRESULT CALLBACK OuterProc(HWND outer, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    switch (msg) {
      case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // The list asks its parent, the outer window, to draw items; the request goes back to the
        // list, where InnerProc draws it.
        SendMessageA(d->hwndItem, WM_DRAWITEM, wp, lp);
        return TRUE;
      }
      case WM_COMMAND:
        // Only a choice that closes the list goes through Confirm; every other notification passes
        // straight to the dialog.
        if (HIWORD(wp) == CBN_SELENDOK)
          Confirm(outer, wp, lp);
        else
          SendMessageA(GetParent(outer), WM_COMMAND, wp, lp);
        return 0;
      case WM_SETFOCUS: {
        // The list is the outer window's only child, so focus given to the tab-stop outer window
        // moves on to it.
        HWND list = GetWindow(outer, GW_CHILD);
        if (list) SetFocus(list);
        return 0;
      }
      case WM_DESTROY: {
        SelectorRecord* rec = RecordOf(outer);
        HWND list = GetWindow(outer, GW_CHILD);
        // The outer window's WM_DESTROY comes before its children's, so the list and its item data
        // still exist here.
        if (list) DestroyIcons(list);
        if (rec) {
          // The list's original procedure is put back before the record that holds it is freed.
          if (list && rec->previousListProc)
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(rec->previousListProc));
          // Cleared before freeing, so a later RecordOf reads null instead of the freed record.
          SetWindowLongPtrA(outer, 0, 0);
          HeapFree(GetProcessHeap(), 0, rec);
        }
        return 0;
      }
    }
    return DefWindowProcA(outer, msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

bool RegisterSelectorClass(HINSTANCE instance) {
  WNDCLASSA existing{};
  // Registered once per module instance; later calls find the class and succeed.
  if (GetClassInfoA(instance, kDriveSelectorClass, &existing)) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = OuterProc;
  // Room for the SelectorRecord pointer in slot 0.
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = instance;
  wc.lpszClassName = kDriveSelectorClass;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

HWND CreateDriveSelector(HWND dialog, int id, int x, int y, int w, int h, bool dialogUnits,
                         const std::string& initialDrive) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  if (!RegisterSelectorClass(instance)) return nullptr;
  if (dialogUnits) {
    RECT r{x, y, x + w, y + h};
    // Dialog units become pixels of this dialog's font.
    MapDialogRect(dialog, &r);
    x = r.left;
    y = r.top;
    w = r.right - r.left;
    h = r.bottom - r.top;
  }
  HMENU menuId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  // The outer window takes the requested size at first and is shrunk to the list's real window
  // size below.
  HWND outer = CreateWindowExA(0, kDriveSelectorClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, w, h,
                               dialog, menuId, instance, nullptr);
  if (!outer) return nullptr;
  HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "COMBOBOX", "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST |
                                  CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_DISABLENOSCROLL,
                              0, 0, w, h, outer, menuId, instance, nullptr);
  if (!list) return nullptr;
  auto* rec = static_cast<SelectorRecord*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(SelectorRecord)));
  if (!rec) return nullptr;
  SetWindowLongPtrA(outer, 0, reinterpret_cast<LONG_PTR>(rec));

  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), FALSE);
  // wParam 0 sets the height of the list items; the selection field keeps its own.
  if (SendMessageA(list, CB_GETITEMHEIGHT, 0, 0) < kMinItemHeight) SendMessageA(list, CB_SETITEMHEIGHT, 0, kMinItemHeight);
  RECT taken{};
  GetWindowRect(list, &taken);
  // A drop-down list's window is as tall as its closed field, so the outer window ends up covering
  // just that field.
  SetWindowPos(outer, nullptr, 0, 0, taken.right - taken.left, taken.bottom - taken.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Subclassing comes after the record is stored, so InnerProc finds the record from its first
  // message.
  rec->previousListProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InnerProc)));

  std::string start = initialDrive;
  if (start.empty()) {
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, cwd);
    // FillList uses only the first character of this path, the drive letter.
    start = cwd;
  }
  FillList(list, start);
  // The inner list is returned, not the outer window that holds the id in the dialog.
  return list;
}

std::string DriveSelection(HWND dialog, int id, const std::string& drive) {
  // GetDlgItem on the dialog yields the outer window; the list is found inside it under the same
  // id.
  HWND list = InnerList(GetDlgItem(dialog, id), id);
  if (!drive.empty() && list) {
    char prefix[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0]))), '\0'};
    // CB_FINDSTRING with -1 searches the whole list for an entry beginning with the one-letter
    // prefix, ignoring case.
    LRESULT found = SendMessageA(list, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix));
    if (found != CB_ERR) SendMessageA(list, CB_SETCURSEL, found, 0);
  }
  // Without a list the given text itself becomes the root, so "e" gives "e:\".
  std::string text = drive;
  if (list) {
    LRESULT sel = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // With no selection, CB_GETCURSEL returns CB_ERR and the given text is kept.
    if (sel != CB_ERR) text = ItemText(list, static_cast<int>(sel));
  }
  return DriveRootOfEntry(text);
}

}  // namespace zz
