// The main window as built: its controls, their order, texts, places and states, and the
// settings that fill it at start and are stored when it closes.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "controls/drive_rules.h"
#include "driver/app_driver.h"
#include "settings/ini_rules.h"
#include "win/dialog_units.h"

namespace zz::e2e {
namespace {

// How much of a control's rectangle the layout test compares. kFull checks place, width and
// height. kNoHeight skips the height. kLooseSize allows one pixel on the width, and on the height
// only for the file list. kPlaceOnly checks only the top-left corner.
enum Check { kFull, kNoHeight, kPlaceOnly, kLooseSize };

// One expected child control. x, y, w and h are in dialog units and are turned into pixels with
// the measured base units. A row with id -1 expects the control to read back as 0xFFFF.
struct Row {
  int id;
  const char* cls;
  const char* text;  // null: not compared
  int x, y, w, h;
  Check check;
};

// The window's controls in creation (tab) order.
const Row kRows[] = {
    {-1, "Button", "", 5, 0, 445, 60, kFull},
    {100, "msctls_progress32", "", 25, 15, 400, 15, kFull},
    {110, "Static", "Status", 25, 35, 400, 10, kFull},
    {120, "Static", "Idle", 25, 45, 400, 10, kFull},
    {-1, "Button", "", 5, 60, 445, 205, kFull},
    {-1, "Button", "Hard Disk Free Space Morvobing", 15, 70, 180, 90, kFull},
    {-1, "Static", "Drive to Morvo:", 25, 85, 65, 10, kFull},
    {130, "ZQDRIVEX", "", 25, 95, 160, 230, kLooseSize},
    {-1, "Static", "Priority:", 25, 115, 50, 10, kFull},
    {140, "ComboBox", "Normal", 25, 125, 105, 65, kNoHeight},
    {150, "Button", "Morvo Drive", 135, 125, 50, 15, kFull},
    {300, "Button", "Write Log File", 25, 145, 55, 10, kFull},
    {310, "Button", "Shutdown PC on Completion", 85, 145, 105, 10, kFull},
    {-1, "Button", "Morvo (Overwrite) Type", 15, 165, 180, 90, kFull},
    {161, "Button", "Normal (Random Pattern Only)", 25, 180, 155, 10, kFull},
    {162, "Button", "Heavy (3-Stage Pattern, 0s+1s+Rnd)", 25, 194, 155, 10, kFull},
    {163, "Button", "Super (5-Stage, 0s+1s+Chk1+Chk0+Rnd)", 25, 208, 155, 10, kFull},
    {164, "Button", "Ultra (9-Stage, DoD recomended spec w/Vfy)", 25, 222, 155, 10, kFull},
    {165, "Button", "Custom (user definable pattern)", 25, 236, 115, 10, kFull},
    {168, "Button", "Edit", 142, 234, 40, 14, kFull},
    {170, "Button", "Rename Files", 215, 70, 65, 10, kFull},
    {180, "Button", "Halt on Verify Error", 286, 70, 75, 10, kFull},
    {190, "Button", "Overwrite Only", 370, 70, 65, 10, kFull},
    {200, "SysListView32", nullptr, 211, 85, 230, 150, kLooseSize},
    {210, "Button", "Add Files", 210, 240, 50, 15, kFull},
    {220, "Button", "Add Folder", 270, 240, 50, 15, kFull},
    {230, "Button", "Clear List", 330, 240, 50, 15, kFull},
    {240, "Button", "Morvo Files", 390, 240, 50, 15, kFull},
    {-1, "Button", "", 5, 265, 445, 45, kFull},
    {250, "Static", nullptr, 18, 277, 30, 25, kPlaceOnly},
    {260, "Static", "Zevo Ziririro v3.3", 97, 275, 260, 20, kFull},
    {270, "Static", nullptr, 98, 295, 260, 10, kFull},
};

// Class names are compared in lower case, so the system's spelling of a class such as "ComboBox"
// need not match the table's case. The cast to unsigned char keeps tolower's argument in range for
// bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Verdana base units at the point size MainFontPoints returns for the work area's width. Every
// expected position and size in dialog units is scaled by these.
BaseUnits MainUnits() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return MeasureBaseUnits("Verdana", MainFontPoints(work.right - work.left));
}

// Renders icon 800 of the program at the small size and looks for it, pixel for pixel where the
// icon is opaque, in the left part of the window's caption on the screen.
bool CaptionShowsProgramIcon(HWND w) {
  // Loaded as a data file so the icon resource can be read without running the program. If loading
  // fails, the check reports false.
  HMODULE exe = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!exe) return false;
  int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  HICON icon = static_cast<HICON>(LoadImageA(exe, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, cx, cy, 0));
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  std::vector<COLORREF> onWhite, onBlack;
  // Each pixel is drawn once on white and once on black. A pixel that comes out the same on both
  // belongs to the opaque icon. One that differs is transparent or blended and is left out of the
  // comparison.
  for (COLORREF back : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
    HBITMAP bmp = CreateCompatibleBitmap(screen, cx, cy);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, cx, cy};
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    DrawIconEx(mem, 0, 0, icon, cx, cy, 0, nullptr, DI_NORMAL);
    // back is nonzero only for white, so the first pass fills onWhite and the second onBlack. Each
    // vector holds cx*cy pixels in row order, read back below at index y*cx+x.
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x) (back ? onWhite : onBlack).push_back(GetPixel(mem, x, y));
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  RECT frame{};
  GetWindowRect(w, &frame);
  // The band is the caption height plus 8 pixels, leaving room for the frame above the caption.
  // The search slides the icon over every offset in that band and within the first 48 pixels from
  // the window's left edge.
  int band = GetSystemMetrics(SM_CYCAPTION) + 8;
  bool found = false;
  for (int oy = 0; oy + cy <= band && !found; ++oy)
    for (int ox = 0; ox + cx <= 48 && !found; ++ox) {
      int opaque = 0, same = 0;
      for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
          size_t i = static_cast<size_t>(y * cx + x);
          // Skip pixels that differ between the two backgrounds; they are not part of the opaque
          // icon.
          if (onWhite[i] != onBlack[i]) continue;
          ++opaque;
          same += GetPixel(screen, frame.left + ox + x, frame.top + oy + y) == onWhite[i];
        }
      // A match needs more than half the icon to be opaque, so a nearly empty comparison cannot
      // pass. For a 16x16 icon that is over 128 pixels, and every one of them must equal the
      // screen pixel.
      found = opaque > cx * cy / 2 && same == opaque;
    }
  // Release the device contexts, the icon and the module whether or not the icon was found.
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  DestroyIcon(icon);
  FreeLibrary(exe);
  return found;
}

class MainWindowTest : public ::testing::Test {
 protected:
  // The ini text is handed to App; the tests pass an empty string when no settings file is wanted.
  void StartWith(const std::string& ini) {
    app_ = std::make_unique<App>(ini);
    ASSERT_TRUE(app_->Start());
    // The start-up notification has run once the drive button follows the drive test.
    ASSERT_TRUE(WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); }));
  }
  std::unique_ptr<App> app_;
};

TEST_F(MainWindowTest, ControlsStandInTableOrderWithTheirIdsTextsClassesAndPlaces) {
  StartWith("");
  BaseUnits u = MainUnits();
  std::vector<HWND> children;
  // Walks the children in Z order from the first child. The test expects this to be the table's
  // creation order.
  for (HWND c = GetWindow(app_->Window(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  // Checking the count first keeps the indexing into kRows in range.
  ASSERT_EQ(children.size(), std::size(kRows));
  for (size_t i = 0; i < children.size(); ++i) {
    const Row& row = kRows[i];
    HWND c = children[i];
    SCOPED_TRACE("row " + std::to_string(i) + " id " + std::to_string(row.id));
    // A control created with id -1 reads back as 0xFFFF here, so table rows with -1 expect that
    // value.
    EXPECT_EQ(GetDlgCtrlID(c), row.id == -1 ? 0xFFFF : row.id);
    char cls[64] = "";
    GetClassNameA(c, cls, sizeof cls);
    EXPECT_EQ(Lower(cls), Lower(row.cls));
    if (row.text) {
      EXPECT_EQ(WindowText(c), row.text);
    }
    RECT r{};
    GetWindowRect(c, &r);
    // Maps the two screen corners into the main window's client coordinates, so left and top
    // compare with offsets from the client origin.
    MapWindowPoints(nullptr, app_->Window(), reinterpret_cast<POINT*>(&r), 2);
    // The divisors 4 and 8 follow the dialog-unit definition: a quarter of the base width
    // horizontally and an eighth of the base height vertically. With a base width of 8, x 25 is 50
    // pixels.
    EXPECT_EQ(r.left, UnitsToPixels(row.x, u.x, 4));
    EXPECT_EQ(r.top, UnitsToPixels(row.y, u.y, 8));
    int w = UnitsToPixels(row.w, u.x, 4), h = UnitsToPixels(row.h, u.y, 8);
    switch (row.check) {
      case kFull:
        EXPECT_EQ(r.right - r.left, w);
        EXPECT_EQ(r.bottom - r.top, h);
        break;
      case kNoHeight:
        EXPECT_EQ(r.right - r.left, w);
        break;
      case kLooseSize:  // placed through the dialog's rectangle mapping: a pixel either way
        EXPECT_NEAR(r.right - r.left, w, 1);
        // The drive control's table height is not compared; only the file list's height is held to
        // a pixel.
        if (row.id == ID_FILE_LIST) {
          EXPECT_NEAR(r.bottom - r.top, h, 1);
        }
        break;
      case kPlaceOnly:
        break;
    }
  }
}

TEST_F(MainWindowTest, StylesMakeTheTabStopsGroupsAndKinds) {
  StartWith("");
  // Reads the style afresh on each call, so checks follow the live window of the other process.
  auto style = [&](int id) { return static_cast<DWORD>(GetWindowLongA(app_->Item(id), GWL_STYLE)); };
  // A group of ids sharing one expected type within typeMask, plus a tab-stop flag. Button types
  // sit in the low four bits, hence 0xF; the combo box type sits in the low two bits, hence 0x3.
  struct Kind {
    std::vector<int> ids;
    DWORD typeMask, type;
    bool tabStop;
  } kinds[] = {
      {{300, 310, 170, 180, 190}, 0xF, BS_AUTOCHECKBOX, true},
      {{168, 210, 220, 230}, 0xF, BS_PUSHBUTTON, true},
      {{150, 240}, 0xF, BS_OWNERDRAW, true},  // themed buttons draw themselves
      {{110, 120, 260, 270}, SS_TYPEMASK, SS_CENTER, false},
      {{250}, SS_TYPEMASK, SS_ICON, false},
      {{140}, 0x3, CBS_DROPDOWNLIST, true},
  };
  for (const Kind& k : kinds)
    for (int id : k.ids) {
      EXPECT_EQ(style(id) & k.typeMask, k.type) << id;
      EXPECT_EQ((style(id) & WS_TABSTOP) != 0, k.tabStop) << id;
    }
  // Radio buttons: the selected one of the group is the tab stop.
  for (int id = ID_RADIO_NORMAL; id <= ID_RADIO_CUSTOM; ++id) {
    EXPECT_EQ(style(id) & 0xF, static_cast<DWORD>(BS_AUTORADIOBUTTON)) << id;
    // Only the checked radio carries WS_TABSTOP, so tabbing lands on the current choice.
    EXPECT_EQ((style(id) & WS_TABSTOP) != 0, app_->Checked(id)) << id;
  }
  EXPECT_TRUE(style(ID_DRIVE) & WS_TABSTOP);
  // The group starts at the Normal radio, and the Edit button starts the next group. The five
  // radios therefore form one group for arrow-key movement.
  EXPECT_TRUE(style(ID_RADIO_NORMAL) & WS_GROUP);
  EXPECT_TRUE(style(ID_EDIT) & WS_GROUP);
  for (int id = ID_RADIO_HEAVY; id <= ID_RADIO_CUSTOM; ++id) EXPECT_FALSE(style(id) & WS_GROUP) << id;
  EXPECT_FALSE(style(ID_PROGRESS) & WS_BORDER);
  // PBM_GETRANGE with FALSE returns the high limit and with TRUE the low one, so the bar runs from
  // 0 to 100.
  EXPECT_EQ(SendMessageA(app_->Item(ID_PROGRESS), PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(SendMessageA(app_->Item(ID_PROGRESS), PBM_GETRANGE, TRUE, 0), 0);

  HWND list = app_->DriveList();
  DWORD listStyle = static_cast<DWORD>(GetWindowLongA(list, GWL_STYLE));
  // Only these bits must be present; other style bits are allowed.
  DWORD want = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_DISABLENOSCROLL | WS_TABSTOP;
  EXPECT_EQ(listStyle & want, want);
  EXPECT_EQ(GetDlgCtrlID(list), ID_DRIVE);
  // Owner-drawn rows at least 20 pixels high.
  EXPECT_GE(SendMessageA(list, CB_GETITEMHEIGHT, 0, 0), 20);
  // The outer window takes the size the inner list took.
  RECT outer{}, inner{};
  GetWindowRect(app_->Item(ID_DRIVE), &outer);
  GetWindowRect(list, &inner);
  EXPECT_EQ(outer.right - outer.left, inner.right - inner.left);
  EXPECT_EQ(outer.bottom - outer.top, inner.bottom - inner.top);
}

TEST_F(MainWindowTest, FrameIsAFixedCentredUnownedDialogWithItsIcon) {
  StartWith("");
  HWND w = app_->Window();
  EXPECT_EQ(app_->Caption(), "Zevo Ziririro v3.3");
  DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  // No maximise box and no thick frame, so the frame cannot be resized.
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);

  BaseUnits u = MainUnits();
  RECT client{};
  GetClientRect(w, &client);
  // A client area of 460 by 335 dialog units, scaled by the same base units as the controls.
  EXPECT_EQ(client.right, UnitsToPixels(460, u.x, 4));
  EXPECT_EQ(client.bottom, UnitsToPixels(335, u.y, 8));

  RECT frame{}, work{};
  GetWindowRect(w, &frame);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Centres are compared within 2 pixels to allow for halving odd widths and heights.
  EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 2);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 2);

  // The window's icon cannot be asked for across processes here: look for it in the caption.
  EXPECT_TRUE(CaptionShowsProgramIcon(w));
  // A nonzero STM_GETICON means the title static holds an icon.
  EXPECT_NE(SendMessageA(app_->Item(ID_TITLE_ICON), STM_GETICON, 0, 0), 0);
  std::string notice = app_->Text(ID_NOTICE);
  EXPECT_FALSE(notice.empty());
  // The notice is shown as one line: no carriage return.
  EXPECT_EQ(notice.find('\r'), std::string::npos);
}

TEST_F(MainWindowTest, ListsHoldThePrioritiesAndTheDrivesWithTheirLabels) {
  StartWith("");
  // Five priorities, with Normal (index 2) selected when there are no settings.
  EXPECT_EQ(app_->ListItems(app_->Item(ID_PRIORITY)),
            (std::vector<std::string>{"Low", "Below Normal", "Normal", "Above Normal", "High"}));
  EXPECT_EQ(app_->ListSelection(app_->Item(ID_PRIORITY)), 2);

  // Same prefix, same shell: the entries the program shows can be composed here as well.
  char buf[512] = {};
  // Passing two bytes less than the buffer leaves room for the list's terminators. got is the
  // length without the final null, so the string_view spans exactly the listed roots.
  DWORD got = GetLogicalDriveStringsA(sizeof buf - 2, buf);
  std::vector<std::string> want;
  for (const std::string& root : ListedDriveRoots(std::string_view(buf, got))) {
    SHFILEINFOA info{};
    SHGetFileInfoA(root.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    want.push_back(DriveEntryText(root, info.szDisplayName));
  }
  std::vector<std::string> shown = app_->ListItems(app_->DriveList());
  EXPECT_EQ(shown, want);
  ASSERT_FALSE(shown.empty());
  bool hasT = false;
  // rfind at position 0 is a starts-with test.
  for (const std::string& s : shown) hasT |= s.rfind("T:", 0) == 0;
  EXPECT_TRUE(hasT);
  int sel = app_->ListSelection(app_->DriveList());
  ASSERT_GE(sel, 0);
  EXPECT_EQ(shown[static_cast<size_t>(sel)].substr(0, 2), "C:");
}

// Font handles do not cross processes: the fonts are checked by what they draw. The width of
// the ink of a one-line text in its colour is the text's width in the expected font.
struct Ink {
  // width runs from the leftmost to the rightmost pixel of the colour; count is the number of such
  // pixels.
  int width = 0;
  int count = 0;
};
Ink InkOf(HWND control, COLORREF colour) {
  RECT r{};
  GetWindowRect(control, &r);
  HDC screen = GetDC(nullptr);
  // left starts past the right edge and right before the left edge. With no matching pixel, the
  // width comes out as r.left - r.right (for example -100 for a 100-pixel control), and count
  // stays 0.
  int left = r.right, right = r.left - 1, count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(screen, x, y) == colour) {
        left = std::min(left, x);
        right = std::max(right, x);
        ++count;
      }
  ReleaseDC(nullptr, screen);
  return {right - left + 1, count};
}

struct Measured {
  int width;
  int height;
};
// Measures a text's advance width and the font's cell height in Verdana at the given point size.
Measured Measure(const std::string& text, int points) {
  HDC screen = GetDC(nullptr);
  // Points become a negative logical height, which requests the character height. At 96 dots per
  // inch, 10 points gives -MulDiv(10, 96, 72) = -13.
  HFONT font = CreateFontA(-MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                           FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "Verdana");
  HGDIOBJ old = SelectObject(screen, font);
  SIZE size{};
  GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICA tm{};
  GetTextMetricsA(screen, &tm);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return {size.cx, tm.tmHeight};
}

TEST_F(MainWindowTest, TitleNoticeAndPriorityListDrawInTheirFontsAndColours) {
  StartWith("");
  struct Want {
    int id;
    int points;
    COLORREF colour;
  } wants[] = {{ID_TITLE, 18, RGB(0, 0, 255)}, {ID_NOTICE, 10, RGB(153, 0, 0)}};
  for (const Want& w : wants) {
    Ink ink = InkOf(app_->Item(w.id), w.colour);
    // Over 50 pixels in the colour shows the text was drawn in it at all.
    EXPECT_GT(ink.count, 50) << w.id;
    // Side bearings and smoothed edges make the ink a little narrower than the advance width;
    // a point less would make it some 10 % narrower.
    int width = Measure(app_->Text(w.id), w.points).width;
    EXPECT_LE(ink.width, width) << w.id;
    // The lower bound allows about 4 %: a width of 300 gives 300 - 12 - 2 = 286. That is well
    // inside the roughly 10 % a point less would cost.
    EXPECT_GE(ink.width, width - width / 25 - 2) << w.id;
  }
  // The priority list's rows are as high as its font.
  EXPECT_EQ(SendMessageA(app_->Item(ID_PRIORITY), CB_GETITEMHEIGHT, 0, 0), Measure("Normal", 10).height);
}

TEST_F(MainWindowTest, StartsIdleWithEveryControlEnabledButTheCustomType) {
  StartWith("");
  for (const Row& row : kRows) {
    // Rows with -1 are skipped because they have no id to look up.
    if (row.id == -1) continue;
    EXPECT_EQ(app_->Enabled(row.id), row.id != ID_RADIO_CUSTOM) << row.id;
  }
  EXPECT_TRUE(app_->Checked(ID_RADIO_NORMAL));
  EXPECT_EQ(app_->Text(ID_STATUS), "Status");
  EXPECT_EQ(app_->Text(ID_PASSLINE), "Idle");
}

TEST_F(MainWindowTest, EnterAndEscapeDoNothing) {
  StartWith("");
  HWND focus = app_->Item(ID_WRITE_LOG);
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    PostMessageA(focus, WM_KEYDOWN, key, 0);
    // 0xC0000001 marks a release: repeat count 1, with the previous-state and transition bits set.
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
  }
  // The commands that Enter and Escape can produce are posted directly too, in case the keys alone
  // are not turned into them.
  PostMessageA(app_->Window(), WM_COMMAND, IDOK, 0);
  PostMessageA(app_->Window(), WM_COMMAND, IDCANCEL, 0);
  // A click answered after the keys shows the queue went past them.
  app_->Click(ID_WRITE_LOG);
  EXPECT_TRUE(app_->Checked(ID_WRITE_LOG));
  EXPECT_TRUE(app_->Running());
  EXPECT_TRUE(IsWindowVisible(app_->Window()));
  EXPECT_EQ(app_->Caption(), "Zevo Ziririro v3.3");
  // Preset to a nonzero value so a code of 0 can only come from the process's real exit.
  DWORD code = 99;
  EXPECT_TRUE(app_->Close(&code));
  EXPECT_EQ(code, 0u);
}

SettingsValues Values(int wipeType, int priority, const char* drive, int rename, int overwrite, int halt, int log,
                      const char* customPat) {
  SettingsValues v;
  v.wipeType = wipeType;
  v.priority = priority;
  v.diskDrive = drive;
  v.rename = rename;
  v.overwrite = overwrite;
  v.haltOnErr = halt;
  v.writeToLog = log;
  v.customPat = customPat;
  // The custom type is marked enabled only when a pattern is given.
  v.customEnabled = *customPat ? 1 : 0;
  return v;
}

TEST_F(MainWindowTest, SettingsFillTheWindowAndTheChoicesAreStoredOnClose) {
  // Wipe type 5 checks the custom radio. Priority 5 selects list index 4, so stored priorities are
  // one more than the index. The drive is given in lower case.
  SettingsValues before = Values(5, 5, "t:\\", 1, 0, 1, 1, "3,13,6");
  before.customTxt = "Gone for good";
  StartWith(ComposeSettingsFile(before));
  EXPECT_TRUE(app_->Checked(ID_RADIO_CUSTOM));
  EXPECT_TRUE(app_->Enabled(ID_RADIO_CUSTOM));
  EXPECT_EQ(app_->ListSelection(app_->Item(ID_PRIORITY)), 4);
  EXPECT_EQ(app_->Text(ID_PRIORITY), "High");
  int sel = app_->ListSelection(app_->DriveList());
  ASSERT_GE(sel, 0);
  EXPECT_EQ(app_->ListItems(app_->DriveList())[static_cast<size_t>(sel)].substr(0, 2), "T:");
  EXPECT_TRUE(app_->Checked(ID_RENAME));
  EXPECT_FALSE(app_->Checked(ID_OVERWRITE_ONLY));
  EXPECT_TRUE(app_->Checked(ID_HALT));
  EXPECT_TRUE(app_->Checked(ID_WRITE_LOG));
  EXPECT_FALSE(app_->Checked(ID_SHUTDOWN));

  app_->Click(ID_RADIO_SUPER);
  EXPECT_FALSE(app_->Checked(ID_RADIO_CUSTOM));  // one radio at a time
  app_->Click(ID_OVERWRITE_ONLY);
  app_->Click(ID_RENAME);
  app_->Click(ID_SHUTDOWN);  // never stored
  DWORD code = 99;
  ASSERT_TRUE(app_->Close(&code));
  EXPECT_EQ(code, 0u);

  // Clicking Super stores wipe type 3. The drive comes back upper case. Rename and overwrite are
  // swapped, and the shutdown click leaves no trace.
  SettingsValues after = Values(3, 5, "T:\\", 0, 1, 1, 1, "3,13,6");
  after.customTxt = "Gone for good";
  EXPECT_EQ(app_->IniBytes(), ComposeSettingsFile(after));
}

TEST_F(MainWindowTest, AMissingDriveKeepsTheInitialChoiceWhichIsStored) {
  // Drive q: is not in the list, so the initial C: selection stays. The empty pattern leaves the
  // custom radio disabled.
  StartWith(ComposeSettingsFile(Values(2, 1, "q:\\", 0, 1, 0, 0, "")));
  EXPECT_TRUE(app_->Checked(ID_RADIO_HEAVY));
  EXPECT_EQ(app_->Text(ID_PRIORITY), "Low");
  EXPECT_FALSE(app_->Enabled(ID_RADIO_CUSTOM));
  ASSERT_TRUE(app_->Close());
  EXPECT_EQ(app_->IniBytes(), ComposeSettingsFile(Values(2, 1, "C:\\", 0, 1, 0, 0, "")));
}

TEST_F(MainWindowTest, WithoutASettingsFileClosingWritesTheDefaults) {
  StartWith("");
  ASSERT_TRUE(app_->Close());
  // Defaults: wipe type 1, priority 3 (Normal, index 2), drive C: and every flag off.
  EXPECT_EQ(app_->IniBytes(), ComposeSettingsFile(Values(1, 3, "C:\\", 0, 0, 0, 0, "")));
}

TEST_F(MainWindowTest, MinimisingWhileIdleKeepsTheCaptionAndRestoringShowsIt) {
  StartWith("");
  // SendMessage returns after the window has handled the command, so the state can be read at
  // once.
  SendMessageA(app_->Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(app_->Window()));
  EXPECT_EQ(app_->Caption(), "Zevo Ziririro v3.3");
  SendMessageA(app_->Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(app_->Window()));
  EXPECT_EQ(app_->Caption(), "Zevo Ziririro v3.3");
}

}  // namespace
}  // namespace zz::e2e
