// Themed push buttons: owner-drawn buttons with a translucent tint, an icon and a caption colour.
// The button's and its dialog's previous window procedures live in their GWLP_USERDATA slots.
#include "controls/themed_button.h"

#include <uxtheme.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controls/button_layout.h"

// The few GDI+ flat functions we need; gdiplus.dll exports them, libgdiplus imports them.
extern "C" {
// Laid out as the GDI+ startup input, declared here with the flat functions so no GDI+ header is
// needed; version 1 is asked for.
struct ZzGdiplusStartupInput {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};
int WINAPI GdiplusStartup(ULONG_PTR* token, const ZzGdiplusStartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
int WINAPI GdipCreateFromHDC(HDC hdc, void** graphics);
int WINAPI GdipDeleteGraphics(void* graphics);
int WINAPI GdipSetSmoothingMode(void* graphics, int mode);
int WINAPI GdipCreateSolidFill(UINT32 argb, void** brush);
int WINAPI GdipDeleteBrush(void* brush);
int WINAPI GdipFillRectangleI(void* graphics, void* brush, INT x, INT y, INT width, INT height);
}

namespace zz {
namespace {

// The GDI+ antialias smoothing mode.
constexpr int GDIP_SMOOTHING_ANTIALIAS = 4;
// Tint alpha: 127 of 255, about half opacity.
constexpr UINT32 TINT_ALPHA = 0x7F;
// The low four style bits hold the button type; 0, 1 and 11 are push, default push and owner-draw.
constexpr LONG BUTTON_TYPE_MASK = 15;
constexpr LONG BUTTON_PUSH = 0;
constexpr LONG BUTTON_DEFPUSH = 1;
constexpr LONG BUTTON_OWNERDRAW = 11;
// Captions longer than this are cut.
constexpr int MAX_CAPTION = 254;
// Icon ids from IDI_APPLICATION up are loaded from the system rather than the program's resources.
constexpr int SYSTEM_ICON_FIRST = 32512;
constexpr int BP_PUSH = 1;
// Part and state numbers of the push button in the visual styles' Button class.
constexpr int PBS_NORMAL_ = 1, PBS_HOT_ = 2, PBS_PRESSED_ = 3, PBS_DISABLED_ = 4, PBS_DEFAULTED_ = 5;

// ---- the table of registered buttons -------------------------------------------------------------
// Workers store colours into registered buttons while the UI thread draws: fields are atomic and the
// records never move (the table holds pointers), so a store and a drawing never tear.
struct ThemedButton {
  // Null marks a free slot, which AddButton reuses.
  std::atomic<HWND> window{nullptr};
  std::atomic<INT_PTR> textColor{0};
  std::atomic<INT_PTR> icon{0};
  std::atomic<INT_PTR> iconWidth{0};
  std::atomic<INT_PTR> iconHeight{0};
  std::atomic<INT_PTR> iconAlign{0};
  // COLORREF; 0 means no tint is drawn.
  std::atomic<INT_PTR> tintColor{0};
  // 1 while the mouse is over the button, from its first WM_MOUSEMOVE to WM_MOUSELEAVE.
  std::atomic<INT_PTR> hot{0};
  // Set while the dialog is inactive and this button held focus, so the face keeps its focused
  // look.
  std::atomic<INT_PTR> keepFocus{0};

  // Maps a TBP_* code to its field; TBP_DETACH, TBP_REGISTERED and unknown codes get null.
  std::atomic<INT_PTR>* Field(int code) {
    switch (code) {
      case TBP_TEXTCOLOR: return &textColor;
      case TBP_ICON: return &icon;
      case TBP_ICONWIDTH: return &iconWidth;
      case TBP_ICONHEIGHT: return &iconHeight;
      case TBP_ICONALIGN: return &iconAlign;
      case TBP_TINTCOLOR: return &tintColor;
      case TBP_HOT: return &hot;
      case TBP_KEEPFOCUS: return &keepFocus;
      default: return nullptr;
    }
  }
  // Resets every property but window.
  void Clear() {
    for (int code : {TBP_TEXTCOLOR, TBP_ICON, TBP_ICONWIDTH, TBP_ICONHEIGHT, TBP_ICONALIGN, TBP_TINTCOLOR,
                     TBP_HOT, TBP_KEEPFOCUS})
      Field(code)->store(0);
  }
};

std::mutex tableLock;
// Each record is its own heap object, so pointers from FindButton stay valid as the vector grows;
// records are cleared and reused, never removed.
std::vector<std::unique_ptr<ThemedButton>> buttonTable;

ThemedButton* FindButton(HWND button) {
  if (!button) return nullptr;
  std::lock_guard<std::mutex> hold(tableLock);
  // Searched newest first; the lock is dropped on return and the caller uses the record without
  // it.
  for (auto it = buttonTable.rbegin(); it != buttonTable.rend(); ++it)
    if ((*it)->window.load() == button) return it->get();
  return nullptr;
}

ThemedButton* AddButton(HWND button) {
  std::lock_guard<std::mutex> hold(tableLock);
  for (auto& entry : buttonTable) {
    if (entry->window.load() == nullptr) {
      // A slot freed by Detach is cleared before taking its new window, so no old property carries
      // over.
      entry->Clear();
      entry->window.store(button);
      return entry.get();
    }
  }
  // The table only grows; ThemedButtonSlots reports its size.
  buttonTable.push_back(std::make_unique<ThemedButton>());
  buttonTable.back()->window.store(button);
  return buttonTable.back().get();
}

// ---- per-dialog focus memory (UI thread only) -----------------------------------------------------
struct DialogFocus {
  HWND dialog = nullptr;
  HWND focus = nullptr;
};
std::vector<DialogFocus> focusTable;

// The dialog's own entry, else a free one, else a new one; a new entry starts with the current
// focus.
DialogFocus& FocusEntry(HWND dialog) {
  for (auto& e : focusTable)
    if (e.dialog == dialog) return e;
  for (auto& e : focusTable) {
    if (!e.dialog) {
      e = {dialog, GetFocus()};
      return e;
    }
  }
  focusTable.push_back({dialog, GetFocus()});
  return focusTable.back();
}

void FreeFocusEntry(HWND dialog) {
  for (auto& e : focusTable)
    if (e.dialog == dialog) e = {};
}

// ---- GDI+ -----------------------------------------------------------------------------------------
std::atomic<ULONG_PTR> gdiplusToken{0};
// The dialog whose WM_TB_INIT started GDI+ and whose WM_DESTROY shuts it down; gdiplusToken is
// nonzero only while GDI+ runs.
HWND gdiplusDialog = nullptr;

void FillTint(HDC dc, const RECT& r, COLORREF tint) {
  if (!gdiplusToken.load()) return;
  void* graphics = nullptr;
  // A graphics object wraps the button's DC for this one fill and is deleted before returning.
  GdipCreateFromHDC(dc, &graphics);
  if (!graphics) return;
  GdipSetSmoothingMode(graphics, GDIP_SMOOTHING_ANTIALIAS);
  void* brush = nullptr;
  // COLORREF keeps red in the low byte while GDI+ wants ARGB: RGB(210, 105, 30) becomes
  // 0x7FD2691E.
  const UINT32 argb = (TINT_ALPHA << 24) | (UINT32(GetRValue(tint)) << 16) | (UINT32(GetGValue(tint)) << 8) |
                      UINT32(GetBValue(tint));
  GdipCreateSolidFill(argb, &brush);
  if (brush) {
    GdipFillRectangleI(graphics, brush, r.left, r.top, r.right - r.left, r.bottom - r.top);
    GdipDeleteBrush(brush);
  }
  GdipDeleteGraphics(graphics);
}

// ---- visual styles, loaded at run time so a system without them gets the classic look ------------
HMODULE ThemeLibrary() {
  // Kept for the process; a failed load stores null, so the next call tries again.
  static std::atomic<HMODULE> lib{nullptr};
  HMODULE h = lib.load();
  if (!h) {
    h = LoadLibraryA("uxTheme.dll");
    lib.store(h);
  }
  return h;
}

template <typename Fn>
Fn ThemeFunction(const char* name) {
  HMODULE lib = ThemeLibrary();
  // Looked up on each call; with the library or export missing, every Vs* wrapper returns 0 or
  // null, which reads as no theme.
  return lib ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name))) : nullptr;
}

BOOL VsIsThemeActive() {
  auto fn = ThemeFunction<BOOL(WINAPI*)()>("IsThemeActive");
  return fn ? fn() : 0;
}
BOOL VsIsThemeDialogTextureEnabled(HWND dialog) {
  auto fn = ThemeFunction<BOOL(WINAPI*)(HWND)>("IsThemeDialogTextureEnabled");
  return fn ? fn(dialog) : 0;
}
HTHEME VsOpenThemeData(HWND window, LPCWSTR classes) {
  auto fn = ThemeFunction<HTHEME(WINAPI*)(HWND, LPCWSTR)>("OpenThemeData");
  return fn ? fn(window, classes) : nullptr;
}
HRESULT VsCloseThemeData(HTHEME theme) {
  auto fn = ThemeFunction<HRESULT(WINAPI*)(HTHEME)>("CloseThemeData");
  return fn ? fn(theme) : 0;
}
HRESULT VsDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  auto fn = ThemeFunction<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>("DrawThemeBackground");
  return fn ? fn(theme, dc, part, state, rect, clip) : 0;
}
BOOL VsIsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
  auto fn = ThemeFunction<BOOL(WINAPI*)(HTHEME, int, int)>("IsThemeBackgroundPartiallyTransparent");
  return fn ? fn(theme, part, state) : 0;
}
HRESULT VsDrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
  auto fn = ThemeFunction<HRESULT(WINAPI*)(HWND, HDC, const RECT*)>("DrawThemeParentBackground");
  return fn ? fn(window, dc, rect) : 0;
}
HRESULT VsGetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                        RECT* content) {
  auto fn = ThemeFunction<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, RECT*)>(
      "GetThemeBackgroundContentRect");
  return fn ? fn(theme, dc, part, state, bounds, content) : 0;
}

// ---- drawing --------------------------------------------------------------------------------------
struct IconHandle {
  HICON icon = nullptr;
  // Marks a system icon loaded with LR_SHARED, which must not be destroyed.
  bool shared = false;
  IconHandle() = default;
  IconHandle(const IconHandle&) = delete;
  IconHandle& operator=(const IconHandle&) = delete;
  ~IconHandle() {
    if (icon && !shared) DestroyIcon(icon);
  }
};

struct SelectedFont {
  HDC dc;
  HGDIOBJ old;
  // Selects f only when it is not null, and puts the previous object back on scope exit.
  SelectedFont(HDC d, HFONT f) : dc(d), old(f ? SelectObject(d, f) : nullptr) {}
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;
  ~SelectedFont() {
    if (old) SelectObject(dc, old);
  }
};

// Focused and not pushed gets a black outer frame and the rest is drawn one pixel inside it;
// pushed gets a flat shadow frame, otherwise a raised frame, and the focus rectangle goes 3 pixels
// further in.
void DrawClassicFace(HDC dc, RECT rc, UINT itemState, bool pushed, bool focused, bool flat) {
  const UINT frame = DFCS_BUTTONPUSH | (flat ? DFCS_MONO : 0);
  if (focused) {
    if (!pushed) FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWTEXT));
    InflateRect(&rc, -1, -1);
  }
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const bool focusRect = !(itemState & ODS_NOFOCUSRECT);
  if (pushed) {
    if (!flat) {
      FillRect(dc, &rc, face);
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
      DrawFrameControl(dc, &rc, DFC_BUTTON, frame);
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW));
      RECT in = rc;
      InflateRect(&in, -2, -2);
      FillRect(dc, &in, face);
    }
    if (focused && focusRect) {
      InflateRect(&rc, -3, -3);
      DrawFocusRect(dc, &rc);
    }
  } else {
    DrawFrameControl(dc, &rc, DFC_BUTTON, frame);
    RECT in = rc;
    if (!flat) {
      in = {rc.left + 1, rc.top + 1, rc.right - 2, rc.bottom - 2};
    } else {
      InflateRect(&in, -2, -2);
    }
    FillRect(dc, &in, face);
    // Here ODS_FOCUS alone decides, so a kept focus shows the black frame but no focus rectangle
    // while not pushed.
    if ((itemState & ODS_FOCUS) && focusRect) {
      InflateRect(&rc, -3, -3);
      DrawFocusRect(dc, &rc);
    }
  }
}

// Where the face put the content and the tint, and whether the tint may be drawn.
struct FaceArea {
  ButtonLook look = ButtonLook::Classic;
  RECT tint{};
  RECT content{};
  bool tintAllowed = true;
};

// The button's face in the classic or the themed look; the face decides where the rest goes.
FaceArea DrawFace(ThemedButton& tb, const DRAWITEMSTRUCT& di, LONG style, bool pushed, bool disabled) {
  HWND button = di.hwndItem;
  HDC dc = di.hDC;
  const bool keep = tb.keepFocus.load() != 0;
  FaceArea area;
  // Themed only when visual styles are on and the parent dialog uses the themed texture.
  area.look = VsIsThemeActive() && VsIsThemeDialogTextureEnabled(GetParent(button)) ? ButtonLook::Themed
                                                                                     : ButtonLook::Classic;
  area.content = di.rcItem;
  if (area.look == ButtonLook::Classic) {
    const bool focused = (di.itemState & ODS_FOCUS) || keep;
    DrawClassicFace(dc, di.rcItem, di.itemState, pushed, focused, (style & BS_FLAT) != 0);
    RECT client{};
    GetClientRect(button, &client);
    // Client 0,0,80,24 gives tint 1,1,78,22 and content 2,1,79,22, then 3,2,80,23 when pushed, so
    // icon and caption move as the button goes in.
    area.tint = {client.left + 1, client.top + 1, client.right - 2, client.bottom - 2};
    area.content = area.tint;
    OffsetRect(&area.content, 1, 0);
    if (pushed) OffsetRect(&area.content, 1, 1);
    return area;
  }
  const bool focused = GetFocus() == button || keep;
  HTHEME theme = VsOpenThemeData(button, L"Button");
  if (!theme) {
    // Without Button theme data no face is drawn and the tint is skipped; icon and caption use the
    // whole item rectangle.
    area.tintAllowed = false;
    return area;
  }
  int state = PBS_NORMAL_;
  if (pushed) state = PBS_PRESSED_;
  // Disabled outranks pushed; a normal button shows defaulted when focused and hot when hovered,
  // hot winning.
  if (disabled) state = PBS_DISABLED_;
  if (state == PBS_NORMAL_) {
    if (focused) state = PBS_DEFAULTED_;
    if (tb.hot.load()) state = PBS_HOT_;
  }
  RECT clip = di.rcItem;
  // The face is clipped one pixel inside the item.
  InflateRect(&clip, -1, -1);
  // The face's rounded corners let the old drawing show through; repaint what lies behind.
  if (VsIsThemeBackgroundPartiallyTransparent(theme, BP_PUSH, state))
    VsDrawThemeParentBackground(button, dc, &di.rcItem);
  VsDrawThemeBackground(theme, dc, BP_PUSH, state, &di.rcItem, &clip);
  RECT inner = di.rcItem;
  // The content rectangle comes from the theme's margins; on failure the whole item rectangle
  // stays.
  if (SUCCEEDED(VsGetThemeBackgroundContentRect(theme, dc, BP_PUSH, state, &di.rcItem, &inner)))
    area.content = inner;
  if ((di.itemState & ODS_FOCUS) && !(di.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(dc, &area.content);
  // In the themed look the tint covers only the content, not the rounded border.
  area.tint = area.content;
  VsCloseThemeData(theme);
  return area;
}

// The icon, loaded for this paint; an icon that cannot be loaded is dropped for good. Returns
// where the icon and the caption go.
IconLayout DrawButtonIcon(ThemedButton& tb, HDC dc, const FaceArea& area, bool disabled) {
  const RECT& content = area.content;
  IconHandle icon;
  const int iconId = static_cast<int>(tb.icon.load());
  if (iconId) {
    // Unset sizes take the system's large icon size and are stored, so later Get calls return
    // them.
    if (!tb.iconWidth.load()) tb.iconWidth.store(GetSystemMetrics(SM_CXICON));
    if (!tb.iconHeight.load()) tb.iconHeight.store(GetSystemMetrics(SM_CYICON));
    const int iw = static_cast<int>(tb.iconWidth.load());
    const int ih = static_cast<int>(tb.iconHeight.load());
    // Program icons are loaded afresh on each paint and destroyed by IconHandle when the paint
    // ends.
    if (iconId < SYSTEM_ICON_FIRST) {
      icon.icon = static_cast<HICON>(
          LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconId), IMAGE_ICON, iw, ih, 0));
    } else {
      icon.icon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(iconId), IMAGE_ICON, iw, ih, LR_SHARED));
      icon.shared = true;
    }
    // A failed load clears the icon id, so later paints and Get calls see no icon.
    if (!icon.icon) tb.icon.store(0);
  }
  const int iw = static_cast<int>(tb.iconWidth.load());
  const int ih = static_cast<int>(tb.iconHeight.load());
  const IconLayout layout = PlaceIcon(area.look, content.right - content.left, content.bottom - content.top,
                                      icon.icon != nullptr, iw, ih, static_cast<int>(tb.iconAlign.load()));
  if (icon.icon) {
    const int x = content.left + layout.ix;
    const int y = content.top + layout.iy;
    if (disabled)
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.icon), 0, x, y, iw, ih, DST_ICON | DSS_DISABLED);
    else
      DrawIconEx(dc, x, y, icon.icon, iw, ih, 0, nullptr, DI_NORMAL);
  }
  return layout;
}

// The caption, split into lines that fit and placed beside the icon; grey when disabled.
void DrawCaption(ThemedButton& tb, HWND button, HDC dc, const FaceArea& area, const IconLayout& layout,
                 LONG style, bool disabled) {
  // Zero-filled with one spare byte, so a caption cut at MAX_CAPTION stays terminated.
  char text[MAX_CAPTION + 1] = {};
  GetWindowTextA(button, text, MAX_CAPTION + 1);
  if (!text[0]) return;
  const RECT& content = area.content;
  const int w = content.right - content.left;
  const int h = content.bottom - content.top;
  // The button's font is selected for measuring and drawing alike, so widths match the drawn text;
  // the old font comes back at return.
  SelectedFont font(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
  auto measure = [dc](std::string_view s) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only computes the rectangle and draws nothing.
    DrawTextA(dc, s.data(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return static_cast<int>(r.right - r.left);
  };
  // Wrapping works against the content width; SplitCaption drops lines past MAX_CAPTION_LINES.
  const std::vector<std::string> lines = SplitCaption(text, (style & BS_MULTILINE) != 0, w, measure);
  std::vector<int> widths;
  widths.reserve(lines.size());
  for (const auto& line : lines) widths.push_back(measure(line));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int lineHeight = tm.tmHeight;
  // One place per line, relative to the content's top-left corner.
  const std::vector<LinePlace> places =
      PlaceLines(area.look, layout, w, h, static_cast<unsigned>(style), widths, lineHeight);

  // Transparent, so face and tint show between the letters.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, static_cast<COLORREF>(tb.textColor.load()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int x = content.left + places[i].x;
    const int y = content.top + places[i].y;
    if (!disabled) {
      RECT r{x, y, x + widths[i], y + lineHeight};
      DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &r, DT_SINGLELINE | DT_NOCLIP);
    } else if (area.look == ButtonLook::Themed) {
      DrawStateA(dc, GetSysColorBrush(COLOR_GRAYTEXT), nullptr, reinterpret_cast<LPARAM>(line.c_str()),
                 static_cast<WPARAM>(line.size()), x, y, widths[i], lineHeight, DST_PREFIXTEXT | DSS_MONO);
    } else {
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(line.c_str()), static_cast<WPARAM>(line.size()), x,
                 y, widths[i], lineHeight, DST_PREFIXTEXT | DSS_DISABLED);
    }
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

// Face, tint, icon, caption: each step draws over the one before.
void DrawButton(ThemedButton& tb, const DRAWITEMSTRUCT& di) {
  HWND button = di.hwndItem;
  const LONG style = static_cast<LONG>(GetWindowLongPtrW(button, GWL_STYLE));
  // BM_GETSTATE reports the pushed look while the mouse holds the button down.
  const bool pushed = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  const bool disabled = !IsWindowEnabled(button);
  const FaceArea area = DrawFace(tb, di, style, pushed, disabled);
  const COLORREF tint = static_cast<COLORREF>(tb.tintColor.load());
  // The tint goes over the face before icon and caption, which are then drawn on top in full
  // colour.
  if (tint != 0 && area.tintAllowed) FillTint(di.hDC, area.tint, tint);
  const IconLayout layout = DrawButtonIcon(tb, di.hDC, area, disabled);
  DrawCaption(tb, button, di.hDC, area, layout, style, disabled);
}

// ---- window procedures ----------------------------------------------------------------------------
WNDPROC PreviousProc(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

LRESULT CallPrevious(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC prev = PreviousProc(window);
  // Falls back to the default procedure when no previous procedure was stored.
  return prev ? CallWindowProcW(prev, window, msg, wp, lp) : DefWindowProcW(window, msg, wp, lp);
}

void Repaint(HWND window) {
  // Invalidated without erasing and painted at once, so the hot look changes straight away.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

LRESULT CALLBACK HoverProc(HWND button, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    if (msg == BM_SETSTYLE) {
      const LONG type = static_cast<LONG>(wp) & BUTTON_TYPE_MASK;
      if (type == BUTTON_PUSH || type == BUTTON_DEFPUSH) {
        if (ThemedButton* tb = FindButton(button)) tb->keepFocus.store(0);
      }
      // Whatever type is asked for, the button stays owner-drawn; a request for push or default
      // push, as the dialog manager makes when the default button moves, also ends any kept focus.
      wp = (wp & ~static_cast<WPARAM>(BUTTON_TYPE_MASK)) | BUTTON_OWNERDRAW;
    }
    // The previous procedure runs first; hot tracking below reacts after it.
    const LRESULT result = CallPrevious(button, msg, wp, lp);
    switch (msg) {
      case WM_MOUSEMOVE:
        // Only the first move after entering starts leave tracking and repaints; later moves find
        // hot already set.
        if (ThemedButton* tb = FindButton(button); tb && !tb->hot.load()) {
          TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
          TrackMouseEvent(&track);
          tb->hot.store(1);
          Repaint(button);
        }
        break;
      case WM_MOUSELEAVE:
        if (ThemedButton* tb = FindButton(button)) {
          tb->hot.store(0);
          Repaint(button);
        }
        break;
      case WM_DESTROY:
        // Id 0 makes Resolve take the button itself, so the button unregisters and gets its old
        // procedure back as it is destroyed.
        ButtonProperty(button, 0, TBP_DETACH);
        break;
      default:
        break;
    }
    return result;
  } catch (...) {
    return 0;
  }
}

LRESULT CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    switch (msg) {
      case WM_DESTROY: {
        WNDPROC prev = PreviousProc(dialog);
        // The dialog's old procedure is put back and its slot cleared before that procedure
        // handles WM_DESTROY.
        if (prev) SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
        SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
        // Only the dialog that started GDI+ shuts it down; exchange zeroes the token first, so
        // FillTint stops drawing.
        if (gdiplusDialog == dialog && gdiplusToken.load()) {
          GdiplusShutdown(gdiplusToken.exchange(0));
          gdiplusDialog = nullptr;
        }
        FreeFocusEntry(dialog);
        return prev ? CallWindowProcW(prev, dialog, msg, wp, lp) : DefWindowProcW(dialog, msg, wp, lp);
      }
      case WM_TB_INIT:
        // Started only while no token is held; a failed start leaves the token 0 and tints are not
        // drawn.
        if (!gdiplusToken.load()) {
          // Version 1, no debug callback, background thread and codecs left on.
          ZzGdiplusStartupInput input{1, nullptr, FALSE, FALSE};
          ULONG_PTR token = 0;
          if (GdiplusStartup(&token, &input, nullptr) == 0 && token) {
            gdiplusToken.store(token);
            gdiplusDialog = dialog;
          }
        }
        break;
      case WM_NCACTIVATE: {
        DialogFocus& entry = FocusEntry(dialog);
        // A nonzero wp means the dialog becomes active: the remembered control gets focus back and
        // loses its kept focus look.
        if (wp) {
          if (ThemedButton* tb = FindButton(entry.focus)) {
            tb->keepFocus.store(0);
            InvalidateRect(entry.focus, nullptr, FALSE);
          }
          // The remembered window is checked to still exist and belong to this dialog.
          if (entry.focus && IsWindow(entry.focus) && IsChild(dialog, entry.focus)) SetFocus(entry.focus);
        } else {
          HWND focus = GetFocus();
          // Focus outside the dialog leaves the remembered control unchanged; a themed button that
          // held focus keeps its focused look while inactive.
          if (focus && IsChild(dialog, focus)) {
            entry.focus = focus;
            if (ThemedButton* tb = FindButton(focus)) {
              tb->keepFocus.store(1);
              Repaint(focus);
            }
          }
        }
        break;
      }
      case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // Only buttons in the table are drawn here; other owner-drawn controls go to the previous
        // procedure.
        if (di && di->CtlType == ODT_BUTTON) {
          if (ThemedButton* tb = FindButton(di->hwndItem)) {
            DrawButton(*tb, *di);
            return TRUE;
          }
        }
        break;
      }
      default:
        break;
    }
    // WM_TB_INIT and every message not answered above also reach the previous procedure.
    return CallPrevious(dialog, msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

bool IsPushButton(HWND window) {
  char cls[16] = {};
  // Check boxes, radio buttons and group boxes share the button class; the type bits tell them
  // apart.
  if (!GetClassNameA(window, cls, sizeof cls) || lstrcmpiA(cls, "button") != 0) return false;
  const LONG type = static_cast<LONG>(GetWindowLongPtrW(window, GWL_STYLE)) & BUTTON_TYPE_MASK;
  return type == BUTTON_PUSH || type == BUTTON_DEFPUSH;
}

// Resolves the (dialog, id) pair to the button and its dialog; false when there is none.
bool Resolve(HWND& dialog, int id, HWND& button) {
  if (!dialog) return false;
  // With id 0, dialog is the button itself and its parent becomes the dialog; both come back
  // through the references.
  if (id == 0) {
    button = dialog;
    dialog = GetParent(button);
    if (!dialog) return false;
  } else {
    button = GetDlgItem(dialog, id);
  }
  return button != nullptr;
}

INT_PTR Detach(HWND button) {
  // The user data of a control we never registered is not ours to read as a procedure.
  ThemedButton* tb = FindButton(button);
  if (!tb) return 0;
  WNDPROC prev = PreviousProc(button);
  if (!prev) return 0;
  SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
  SetWindowLongPtrW(button, GWLP_USERDATA, 0);
  std::lock_guard<std::mutex> hold(tableLock);
  // Cleared under the lock, so AddButton never finds the slot free before its properties are
  // reset.
  tb->Clear();
  tb->window.store(nullptr);
  return 0;
}

}  // namespace

INT_PTR ButtonProperty(HWND dialog, int id, int code) {
  HWND button = nullptr;
  if (!Resolve(dialog, id, button)) return 0;
  // Detach comes before the lookup; it unregisters the button and restores its procedure.
  if (code == TBP_DETACH) return Detach(button);
  ThemedButton* tb = FindButton(button);
  // TBP_REGISTERED answers 1 or 0 without a field.
  if (code == TBP_REGISTERED) return tb ? 1 : 0;
  if (!tb) return 0;
  std::atomic<INT_PTR>* field = tb->Field(code);
  // Codes without a field return 0.
  return field ? field->load() : 0;
}

INT_PTR ButtonProperty(HWND dialog, int id, int code, INT_PTR value) {
  HWND button = nullptr;
  if (!Resolve(dialog, id, button)) return 0;
  ThemedButton* tb = FindButton(button);
  if (!tb) {
    // Only push buttons are adopted; any other control gets 0 and is left as it is.
    if (!IsPushButton(button)) return 0;
    tb = AddButton(button);
  }
  // A code without a field stores nothing, so a Set with TBP_REGISTERED only registers the button.
  if (std::atomic<INT_PTR>* stored = tb->Field(code)) stored->store(value);

  // Only touch the style when it changes: from a worker thread a style change is a cross-thread send.
  const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
  // A default push button of style 0x50010001 becomes 0x5001000B: the type bits become owner-draw,
  // the rest stays.
  const LONG_PTR owner = (style & ~static_cast<LONG_PTR>(BUTTON_TYPE_MASK)) | BUTTON_OWNERDRAW;
  if (owner != style) SetWindowLongPtrW(button, GWL_STYLE, owner);

  // A procedure in GWLP_USERDATA marks a subclassed window; the dialog is subclassed along with
  // the first of its buttons.
  if (!PreviousProc(button)) {
    const LONG_PTR prev = SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HoverProc));
    // PreviousProc reads the old procedure back from the button's user data.
    SetWindowLongPtrW(button, GWLP_USERDATA, prev);
    if (!PreviousProc(dialog)) {
      const LONG_PTR prevDialog =
          SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogProc));
      SetWindowLongPtrW(dialog, GWLP_USERDATA, prevDialog);
      // Sent after DialogProc is installed, so DialogProc receives it and starts GDI+.
      SendMessageW(dialog, WM_TB_INIT, 0, 0);
    }
  }
  // A Set with TBP_REGISTERED answers 1 once the button is registered.
  if (code == TBP_REGISTERED) return 1;
  std::atomic<INT_PTR>* field = tb->Field(code);
  return field ? field->load() : 0;
}

bool GdiplusRunning() { return gdiplusToken.load() != 0; }

int ThemedButtonSlots() {
  // Counts used and free slots alike.
  std::lock_guard<std::mutex> hold(tableLock);
  return static_cast<int>(buttonTable.size());
}

}  // namespace zz
