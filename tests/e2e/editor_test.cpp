// The custom pattern editor opened from the main window's "Edit": its layout, and what Save,
// Cancel Changes and Default INI do to the settings file and to the custom wipe type.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/control_ids.h"
#include "controls/pattern_editor_ids.h"
#include "controls/pattern_editor_text.h"
#include "driver/app_driver.h"
#include "settings/ini_rules.h"
#include "win/dialog_units.h"

namespace zz::e2e {
namespace {

SettingsValues Values(int wipeType, const char* customPat, const char* customTxt = kDefaultCustomText) {
  SettingsValues v;
  v.wipeType = wipeType;
  v.customPat = customPat;
  // The custom list counts as enabled exactly when the pattern text has at least one character.
  v.customEnabled = *customPat ? 1 : 0;
  v.customTxt = customTxt;
  return v;
}

class EditorTest : public ::testing::Test {
 protected:
  // Starts the program on a settings file and opens the editor from "Edit".
  HWND Open(const SettingsValues& v) {
    // The settings file is composed from the values, so each test starts from a known file.
    app_ = std::make_unique<App>(ComposeSettingsFile(v));
    if (!app_->Start()) return nullptr;
    // The Edit click is posted only once the drive button is enabled. A failed Start returns null,
    // and the caller's ASSERT_NE stops the test.
    WaitUntil([&] { return app_->Enabled(ID_DRIVE_BUTTON); });
    return OpenAgain();
  }
  HWND OpenAgain() {
    app_->PostClick(ID_EDIT);
    editor_ = app_->WaitForDialog(kEditorCaption);
    return editor_;
  }
  HWND Item(int id) const { return GetDlgItem(editor_, id); }
  std::string Text(int id) const { return WindowText(Item(id)); }
  void SetText(int id, const char* text) { SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
  // The editor's handle becomes invalid once the dialog is destroyed; waits up to kWaitMs.
  bool Closed() { return WaitUntil([&] { return !IsWindow(editor_); }); }
  // The editor's buttons end a modal dialog: their clicks are posted.
  void Press(int id) { PostMessageA(Item(id), BM_CLICK, 0, 0); }

  std::unique_ptr<App> app_;
  HWND editor_ = nullptr;
};

TEST_F(EditorTest, LayoutTextsAndFrame) {
  ASSERT_NE(Open(Values(1, "")), nullptr);
  struct Row {
    int id;
    const char* text;
    int x, y, w, h;
    bool tabStop;
  } rows[] = {
      {100, "Custom Pattern Enabled", 15, 10, 125, 10, true},
      {201, "Custom Morvo Settings", 15, 25, 395, 155, false},
      {202, "User Definable Overwrite Text Data: (Valid Chars: A~Z 0~9 and .,'?!)", 30, 40, 275, 10, false},
      {110, kDefaultCustomText, 30, 55, 365, 14, true},
      {203, "Pattern List", 30, 80, 365, 50, false},
      {204, "  1 = All Zeros                       2 = All Ones                        3 = Random  ", 35, 95, 345, 9,
       false},
      {205, "  4 = Checkerboard begin with 0       5 = Checkerboard begin with 1       6 = Custom  ", 35, 105, 345,
       9, false},
      {206, "                        +10 to any above pattern to verify after writing              ", 35, 115, 345,
       9, false},
      {207, "Pattern #s (separate with commas in between each number):", 30, 135, 245, 10, false},
      {120, "", 30, 150, 365, 14, true},
      {150, "Default INI", 20, 190, 95, 25, false},
      {2, "&Cancel Changes", 165, 190, 95, 25, false},
      {1, "&Save", 310, 190, 95, 25, false},
  };
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The editor's font size depends on the work area's width, so the expected pixels are measured
  // with the same font.
  BaseUnits u = MeasureBaseUnits("Courier New", EditorFontPoints(work.right - work.left));
  std::vector<HWND> children;
  for (HWND c = GetWindow(editor_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  // Checked first, so indexing rows by child position below stays in range; rows follow the
  // children's z-order.
  ASSERT_EQ(children.size(), std::size(rows));
  for (size_t i = 0; i < children.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.id);
    EXPECT_EQ(GetDlgCtrlID(children[i]), r.id);
    EXPECT_EQ(WindowText(children[i]), r.text);
    RECT rc{};
    GetWindowRect(children[i], &rc);
    MapWindowPoints(nullptr, editor_, reinterpret_cast<POINT*>(&rc), 2);
    // A horizontal dialog unit is a quarter of the x base unit and a vertical one an eighth of the
    // y one. With an x base unit of 8, x = 15 gives 30 pixels.
    EXPECT_EQ(rc.left, UnitsToPixels(r.x, u.x, 4));
    EXPECT_EQ(rc.top, UnitsToPixels(r.y, u.y, 8));
    EXPECT_EQ(rc.right - rc.left, UnitsToPixels(r.w, u.x, 4));
    EXPECT_EQ(rc.bottom - rc.top, UnitsToPixels(r.h, u.y, 8));
    EXPECT_EQ((GetWindowLongA(children[i], GWL_STYLE) & WS_TABSTOP) != 0, r.tabStop);
  }
  RECT client{};
  GetClientRect(editor_, &client);
  EXPECT_EQ(client.right, UnitsToPixels(423, u.x, 4));
  EXPECT_EQ(client.bottom, UnitsToPixels(227, u.y, 8));
  DWORD style = static_cast<DWORD>(GetWindowLongA(editor_, GWL_STYLE));
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_FALSE(style & WS_SYSMENU);
  // The editor is owned by the main window, and IDOK, the Save button, is its default.
  EXPECT_EQ(GetWindow(editor_, GW_OWNER), app_->Window());
  EXPECT_EQ(SendMessageA(editor_, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  // Custom list off: the box is clear and both edit boxes are off.
  EXPECT_EQ(SendMessageA(Item(ID_ENABLED), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(Item(ID_TEXT)));
  EXPECT_FALSE(IsWindowEnabled(Item(ID_LIST)));

  // The background colour, between the group box and the buttons.
  RECT group{};
  GetWindowRect(Item(201), &group);
  HDC screen = GetDC(nullptr);
  // Sampled from the screen, so the editor must be visible and uncovered here.
  COLORREF back = GetPixel(screen, group.left + 5, group.bottom + 3);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(back, RGB(245, 222, 179));
  // Id 2 is IDCANCEL, the Cancel Changes button.
  Press(2);
  EXPECT_TRUE(Closed());
}

TEST_F(EditorTest, SaveStoresFilteredTextAndNormalisedListAndOffersTheCustomType) {
  ASSERT_NE(Open(Values(1, "")), nullptr);
  EXPECT_FALSE(app_->Enabled(ID_RADIO_CUSTOM));
  SendMessageA(Item(ID_ENABLED), BM_CLICK, 0, 0);
  // Turning the list on fills the empty pattern box with the default pattern.
  EXPECT_EQ(Text(ID_LIST), kDefaultCustomPattern);
  EXPECT_TRUE(IsWindowEnabled(Item(ID_TEXT)));
  EXPECT_TRUE(IsWindowEnabled(Item(ID_LIST)));
  // The text carries quote marks and the list carries a semicolon, blanks, empty entries and
  // out-of-range numbers.
  SetText(ID_TEXT, "Don\"t \"panic!");
  SetText(ID_LIST, ",1;2, 7, 3,,17,");
  Press(IDOK);
  ASSERT_TRUE(Closed());
  EXPECT_TRUE(WaitUntil([&] { return app_->Enabled(ID_RADIO_CUSTOM); }));
  // The saved file must hold the text without quote marks and the list "12,3,1", with the wipe
  // type left at 1.
  EXPECT_EQ(app_->IniBytes(), ComposeSettingsFile(Values(1, "12,3,1", "Dont panic!")));
}

TEST_F(EditorTest, EditStoresTheWindowFirstAndCancelAfterDefaultsRestoresIt) {
  app_ = std::make_unique<App>(ComposeSettingsFile(Values(5, "3,4", "Keep me")));
  ASSERT_TRUE(app_->Start());
  EXPECT_TRUE(app_->Checked(ID_RADIO_CUSTOM));
  // Sent, so the check box changes before Edit is posted.
  app_->Click(ID_HALT);  // a window choice: stored before the editor opens
  ASSERT_NE(OpenAgain(), nullptr);
  SettingsValues stored = Values(5, "3,4", "Keep me");
  stored.haltOnErr = 1;
  const std::string atOpen = ComposeSettingsFile(stored);
  // The halt choice is already in the file when the editor opens, before any Save.
  EXPECT_EQ(app_->IniBytes(), atOpen);
  EXPECT_EQ(Text(ID_TEXT), "Keep me");
  EXPECT_EQ(Text(ID_LIST), "3,4");

  Press(ID_DEFAULTS);
  // Default INI only refills the editor's fields; the file is compared again below.
  EXPECT_TRUE(WaitUntil([&] { return Text(ID_TEXT) == kDefaultCustomText; }));
  EXPECT_EQ(Text(ID_LIST), kDefaultCustomPattern);
  EXPECT_EQ(SendMessageA(Item(ID_ENABLED), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(app_->IniBytes(), atOpen) << "nothing is written before Save";

  Press(2);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(app_->IniBytes(), atOpen);
  // Cancel leaves the custom type both selected and selectable.
  EXPECT_TRUE(app_->Checked(ID_RADIO_CUSTOM));
  EXPECT_TRUE(app_->Enabled(ID_RADIO_CUSTOM));
  // Reopened, the editor shows what the file holds.
  ASSERT_NE(OpenAgain(), nullptr);
  EXPECT_EQ(Text(ID_TEXT), "Keep me");
  EXPECT_EQ(Text(ID_LIST), "3,4");
  // The lParam carries repeat count 1 and the key's scan code, as a real key press would.
  PostMessageA(Item(ID_TEXT), WM_KEYDOWN, VK_ESCAPE, 0x00010001);  // Esc cancels
  EXPECT_TRUE(Closed());
}

TEST_F(EditorTest, TurningTheListOffWithTheCustomTypeSelectedFallsBackToNormal) {
  ASSERT_NE(Open(Values(5, "1,2")), nullptr);
  // The box starts checked because the pattern is not empty; this click clears it.
  SendMessageA(Item(ID_ENABLED), BM_CLICK, 0, 0);
  EXPECT_EQ(Text(ID_LIST), "") << "cleared at once";
  EXPECT_FALSE(IsWindowEnabled(Item(ID_TEXT)));
  EXPECT_FALSE(IsWindowEnabled(Item(ID_LIST)));
  // Posted to the text box; Enter reaches the dialog's default button, Save.
  PostMessageA(Item(ID_TEXT), WM_KEYDOWN, VK_RETURN, 0x001C0001);  // Enter saves
  ASSERT_TRUE(Closed());
  EXPECT_TRUE(WaitUntil([&] { return app_->Checked(ID_RADIO_NORMAL); }));
  EXPECT_FALSE(app_->Checked(ID_RADIO_CUSTOM));
  EXPECT_FALSE(app_->Enabled(ID_RADIO_CUSTOM));
  // Saved with the list off: the default list stands commented out.
  SettingsValues saved = Values(5, "");
  saved.customPat = kDefaultCustomPattern;
  // The file written at Save keeps wipe type 5 in the composed values, with the list off and the
  // default pattern.
  EXPECT_EQ(app_->IniBytes(), ComposeSettingsFile(saved));
  EXPECT_NE(app_->IniBytes().find(";CustomPat=1,2,5,4,3,16\r\n"), std::string::npos);
  ASSERT_TRUE(app_->Close());
  // Only after the program closes is the line Morvo=1 looked for in the file.
  EXPECT_NE(app_->IniBytes().find("Morvo=1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zz::e2e
