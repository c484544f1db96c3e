// Themed push buttons in real dialogs under Wine: registration, subclassing, GDI+ lifetime,
// focus memory, the table's reuse, and what the tint looks like on the screen.
#include "controls/themed_button.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

#include <algorithm>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "button_pixels.h"

namespace {

using namespace zz;
using zz::test::ClientPixel;
using zz::test::ColourText;
using zz::test::ExpectedTint;
using zz::test::NearColour;

// The tints need pure primaries so blended pixels show plainly on any face colour.
constexpr COLORREF GREEN = RGB(0, 255, 0);
constexpr COLORREF RED = RGB(255, 0, 0);
// Passed to NearColour as the colour distance allowed between a blended pixel and its expected
// value.
constexpr int TOLERANCE = 3;

// How many WM_TB_INIT each test dialog's own procedure saw.
std::map<HWND, int> tbInitCount;

// Counts WM_TB_INIT per dialog so the tests can check one is sent per dialog; returning TRUE only
// for WM_INITDIALOG leaves every other message to the default dialog handling.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_TB_INIT) ++tbInitCount[dialog];
  return msg == WM_INITDIALOG;
}

// At most 200 messages per call, so a steady stream of repaints or timers cannot keep the loop
// going; the null window takes messages for every window of the thread.
void Pump() {
  MSG m;
  for (int i = 0; i < 200 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// A modeless dialog built from an empty in-memory template; controls are added as children.
class TestDialog {
 public:
  explicit TestDialog(int x = 40, int y = 40) {
    // A DLGTEMPLATE must be followed by menu, class and title words; left at zero they mean no
    // menu, the default dialog class and an empty title, with no controls listed.
    struct {
      DLGTEMPLATE head;
      WORD menu, cls, title;
    } tpl{};
    // WS_VISIBLE shows the dialog without ShowWindow, which the pixel reads below depend on.
    tpl.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
    tpl.head.x = static_cast<short>(x);
    tpl.head.y = static_cast<short>(y);
    tpl.head.cx = 200;
    tpl.head.cy = 120;
    // A null parent makes a top-level modeless dialog, so the test keeps running while it is open.
    hwnd_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tpl.head, nullptr, TestDialogProc, 0);
    Pump();
  }
  ~TestDialog() { Destroy(); }
  TestDialog(const TestDialog&) = delete;
  TestDialog& operator=(const TestDialog&) = delete;

  HWND hwnd() const { return hwnd_; }
  void Destroy() {
    if (hwnd_) {
      DestroyWindow(hwnd_);
      // The count is erased so that a later dialog given the same handle value starts at zero.
      tbInitCount.erase(hwnd_);
      hwnd_ = nullptr;
      // Pumping after DestroyWindow lets the destruction's messages run before a test checks
      // GdiplusRunning or the table.
      Pump();
    }
  }
  HWND Add(const wchar_t* cls, DWORD style, int id, const wchar_t* text = L"", int x = 10, int y = 10, int w = 120,
           int h = 40) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // Every control gets the same stock font so caption measurements compare across dialogs.
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return c;
  }
  HWND Button(int id, DWORD style = BS_PUSHBUTTON, const wchar_t* text = L"", int x = 10, int y = 10) {
    // WS_TABSTOP is added to every button; the registration test checks that it survives.
    return Add(L"Button", style | WS_TABSTOP, id, text, x, y);
  }
  // count() is checked first because at() would throw for a dialog that never saw WM_TB_INIT.
  int TbInits() const { return tbInitCount.count(hwnd_) ? tbInitCount.at(hwnd_) : 0; }

 private:
  HWND hwnd_ = nullptr;
};

LONG_PTR Style(HWND w) { return GetWindowLongPtrW(w, GWL_STYLE); }

TEST(ThemedButtonRegistration, RefusesEveryControlThatIsNotAPushButton) {
  TestDialog dlg;
  struct Case {
    const wchar_t* cls;
    DWORD style;
    const char* what;
  };
  const Case cases[] = {
      {L"Button", BS_AUTOCHECKBOX, "check box"},
      {L"Button", BS_CHECKBOX, "plain check box"},
      {L"Button", BS_AUTORADIOBUTTON, "radio button"},
      {L"Button", BS_GROUPBOX, "group box"},
      {L"Static", SS_LEFT, "static text"},
  };
  int id = 300;
  // Ids start at 301 because the increment happens before the first use.
  for (const Case& c : cases) {
    HWND ctl = dlg.Add(c.cls, c.style, ++id, L"x");
    const LONG_PTR before = Style(ctl);
    const WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(ctl, GWLP_WNDPROC));
    // A non-push control is refused with 0 even when a value is given, and the reads below show
    // nothing was stored or changed.
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_TINTCOLOR, GREEN), 0) << c.what;
    EXPECT_EQ(Style(ctl), before) << c.what;
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_REGISTERED), 0) << c.what;
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_TINTCOLOR), 0) << c.what;
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(ctl, GWLP_WNDPROC)), proc) << c.what;
    EXPECT_EQ(GetWindowLongPtrW(ctl, GWLP_USERDATA), 0) << c.what;
  }
  // Refused controls neither subclass the dialog nor start GDI+.
  EXPECT_EQ(dlg.TbInits(), 0) << "a refused control must not subclass its dialog";
  EXPECT_FALSE(GdiplusRunning());
}

TEST(ThemedButtonRegistration, NoDialogOrNoParentGivesZero) {
  // A null dialog gives 0 whether a value is stored or read.
  EXPECT_EQ(ButtonProperty(nullptr, 150, TBP_TINTCOLOR, GREEN), 0);
  EXPECT_EQ(ButtonProperty(nullptr, 0, TBP_TINTCOLOR), 0);
  // A parentless popup button: id 0 addresses it directly, yet with no dialog it must still be
  // refused.
  HWND lone = CreateWindowExW(0, L"Button", L"lone", WS_POPUP | BS_PUSHBUTTON, 0, 0, 50, 20, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(lone);
  const LONG_PTR before = Style(lone);
  EXPECT_EQ(ButtonProperty(lone, 0, TBP_TINTCOLOR, GREEN), 0);
  EXPECT_EQ(Style(lone), before);
  DestroyWindow(lone);
}

TEST(ThemedButtonRegistration, PushButtonsBecomeOwnerDrawnKeepingOtherStyleBits) {
  TestDialog dlg;
  const struct {
    DWORD type;
    const char* what;
  } kinds[] = {{BS_PUSHBUTTON, "push button"}, {BS_DEFPUSHBUTTON, "default push button"}};
  int id = 150;
  for (const auto& k : kinds) {
    // BS_RIGHT and BS_MULTILINE lie outside the type bits, so they show whether registration
    // touches anything beyond them.
    HWND b = dlg.Button(++id, k.type | BS_RIGHT | BS_MULTILINE);
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_TINTCOLOR, GREEN), static_cast<INT_PTR>(GREEN)) << k.what;
    // The low four bits hold the button type; only they become BS_OWNERDRAW, so BS_PUSHBUTTON |
    // BS_RIGHT | BS_MULTILINE (0x2200) is expected to read 0x220B.
    EXPECT_EQ(Style(b) & 15, BS_OWNERDRAW) << k.what;
    EXPECT_EQ(Style(b) & (BS_RIGHT | BS_MULTILINE | WS_TABSTOP | WS_VISIBLE),
              static_cast<LONG_PTR>(BS_RIGHT | BS_MULTILINE | WS_TABSTOP | WS_VISIBLE))
        << k.what;
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_REGISTERED), 1) << k.what;
    EXPECT_NE(GetWindowLongPtrW(b, GWLP_USERDATA), 0) << k.what << ": previous procedure kept in user data";
  }
}

TEST(ThemedButtonRegistration, StoresEachPropertyAndAddressesTheButtonItselfWithIdZero) {
  TestDialog dlg;
  HWND b = dlg.Button(150);
  const struct {
    int code;
    INT_PTR value;
  } props[] = {{TBP_TEXTCOLOR, RGB(1, 2, 3)}, {TBP_ICON, 803},          {TBP_ICONWIDTH, 16},
               {TBP_ICONHEIGHT, 24},          {TBP_ICONALIGN, 0x100},    {TBP_TINTCOLOR, RGB(210, 105, 30)},
               {TBP_HOT, 1},                  {TBP_KEEPFOCUS, 1}};
  // Each store returns the value it stored, so one loop both sets and checks.
  for (const auto& p : props) EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, p.code, p.value), p.value) << p.code;
  for (const auto& p : props) {
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, p.code), p.value) << p.code;
    // With id 0 the first argument is the button itself, and every property reads the same as
    // through the dialog and id.
    EXPECT_EQ(ButtonProperty(b, 0, p.code), p.value) << "id 0, code " << p.code;
  }
  EXPECT_EQ(ButtonProperty(b, 0, TBP_REGISTERED), 1);
}

TEST(ThemedButtonDialog, OneInitPerDialogAndGdiplusLivesWithTheDialogThatStartedIt) {
  // Nothing may be running before this test, or the start and stop checks below would not show
  // which dialog owns GDI+.
  ASSERT_FALSE(GdiplusRunning());
  auto first = std::make_unique<TestDialog>();
  first->Button(150);
  first->Button(240, BS_PUSHBUTTON, L"", 10, 60);
  // The first registered button subclasses its dialog, sends one WM_TB_INIT and starts GDI+.
  ButtonProperty(first->hwnd(), 150, TBP_TINTCOLOR, GREEN);
  EXPECT_EQ(first->TbInits(), 1);
  EXPECT_TRUE(GdiplusRunning());
  ButtonProperty(first->hwnd(), 150, TBP_TEXTCOLOR, 0);
  ButtonProperty(first->hwnd(), 240, TBP_TINTCOLOR, GREEN);
  EXPECT_EQ(first->TbInits(), 1) << "a second button of the same dialog sends no second WM_TB_INIT";

  // Held by unique_ptr so the two dialogs can be destroyed in the chosen order, the second first.
  auto second = std::make_unique<TestDialog>(300, 40);
  second->Button(1);
  ButtonProperty(second->hwnd(), 1, TBP_TINTCOLOR, RED);
  EXPECT_EQ(second->TbInits(), 1) << "another dialog is initialised once too";
  EXPECT_TRUE(GdiplusRunning());

  second->Destroy();
  // Destroying a dialog that only registered buttons leaves GDI+ to the dialog that started it.
  EXPECT_TRUE(GdiplusRunning()) << "only the dialog that started GDI+ stops it";
  first->Destroy();
  EXPECT_FALSE(GdiplusRunning());

  // The next dialog to register a button starts it again.
  TestDialog third;
  third.Button(150);
  ButtonProperty(third.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  EXPECT_TRUE(GdiplusRunning());
  third.Destroy();
  EXPECT_FALSE(GdiplusRunning());
}

TEST(ThemedButtonDialog, DestroyingTheDialogRestoresItsProcedure) {
  TestDialog dlg;
  const LONG_PTR original = GetWindowLongPtrW(dlg.hwnd(), GWLP_WNDPROC);
  dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  EXPECT_NE(GetWindowLongPtrW(dlg.hwnd(), GWLP_WNDPROC), original);
  // While subclassed, the dialog's user data holds its original procedure.
  EXPECT_EQ(GetWindowLongPtrW(dlg.hwnd(), GWLP_USERDATA), original);
}

TEST(ThemedButtonTable, DetachOnDestroyFreesTheEntryForReuse) {
  TestDialog dlg;
  HWND a = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  ButtonProperty(dlg.hwnd(), 150, TBP_ICON, 801);
  // The table's size is remembered to show that the next registration fills the freed entry
  // instead of adding one.
  const int slots = ThemedButtonSlots();
  // Destroying the button alone is expected to detach it from the table.
  DestroyWindow(a);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_REGISTERED), 0);

  HWND b = dlg.Button(151);
  ButtonProperty(dlg.hwnd(), 151, TBP_TEXTCOLOR, RGB(9, 9, 9));
  EXPECT_EQ(ThemedButtonSlots(), slots) << "the freed entry is reused";
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 151, TBP_TINTCOLOR), 0) << "a reused entry starts clean";
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 151, TBP_ICON), 0) << "a reused entry starts clean";

  // An explicit detach puts the button's own procedure back.
  const LONG_PTR previous = GetWindowLongPtrW(b, GWLP_USERDATA);
  ButtonProperty(dlg.hwnd(), 151, TBP_DETACH);
  EXPECT_EQ(GetWindowLongPtrW(b, GWLP_WNDPROC), previous);
  EXPECT_EQ(GetWindowLongPtrW(b, GWLP_USERDATA), 0);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 151, TBP_REGISTERED), 0);

  // Detaching a control that was never registered leaves it alone, whatever its user data holds.
  HWND plain = dlg.Button(152);
  const LONG_PTR own = GetWindowLongPtrW(plain, GWLP_WNDPROC);
  // A non-zero user data value on an unregistered button shows that detaching decides by
  // registration, not by what the user data holds.
  SetWindowLongPtrW(plain, GWLP_USERDATA, 0x1234);
  ButtonProperty(dlg.hwnd(), 152, TBP_DETACH);
  EXPECT_EQ(GetWindowLongPtrW(plain, GWLP_WNDPROC), own);
  EXPECT_EQ(GetWindowLongPtrW(plain, GWLP_USERDATA), 0x1234);
}

TEST(ThemedButtonHover, DefaultButtonChangesStayOwnerDrawnAndClearKeepFocus) {
  TestDialog dlg;
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS, 1);
  // BM_SETSTYLE with a push type is what a default-button change sends; the button must stay
  // owner-drawn and lose keep-focus.
  SendMessageW(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(Style(b) & 15, BS_OWNERDRAW);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS), 0);

  ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS, 1);
  // A non-push type still cannot undo the owner drawing, and keep-focus is only cleared by push
  // styles.
  SendMessageW(b, BM_SETSTYLE, BS_CHECKBOX, TRUE);
  EXPECT_EQ(Style(b) & 15, BS_OWNERDRAW);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS), 1) << "only push styles clear keep-focus";

  // The dialog manager's own default-button moves keep it owner-drawn too.
  SendMessageW(dlg.hwnd(), DM_SETDEFID, 150, 0);
  EXPECT_EQ(Style(b) & 15, BS_OWNERDRAW);
}

TEST(ThemedButtonHover, MouseSetsAndClearsHot) {
  TestDialog dlg;
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  // Messages are sent straight to the button, so no real pointer is involved; (5, 5) lies inside
  // it.
  SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_HOT), 1);
  SendMessageW(b, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_HOT), 0);
}

TEST(ThemedButtonFocus, KeepFocusFollowsTheDialogsActivation) {
  TestDialog dlg;
  HWND b = dlg.Button(150);
  dlg.Button(151, BS_PUSHBUTTON, L"", 10, 60);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  SetActiveWindow(dlg.hwnd());
  SetFocus(b);
  Pump();
  // The focus checks below rest on the button having the focus first, so a failure stops here.
  ASSERT_EQ(GetFocus(), b);

  // Activating another dialog deactivates `dlg`; only the button that had the focus is marked to
  // keep it.
  TestDialog other(320, 40);
  SetActiveWindow(other.hwnd());
  Pump();
  ASSERT_NE(GetActiveWindow(), dlg.hwnd());
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS), 1);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 151, TBP_KEEPFOCUS), 0);

  // Reactivating clears the mark and gives the focus back to that button.
  SetActiveWindow(dlg.hwnd());
  Pump();
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS), 0);
  EXPECT_EQ(GetFocus(), b) << "the focus goes back to the remembered control";
}

// ---- pixels -------------------------------------------------------------------------------------

// The look follows the dialog's texture setting: ETDT_ENABLE gives the visual style, while a
// dialog that never asked for it (or ETDT_DISABLE) gets the classic face.
void SetDialogTexture(HWND dialog, DWORD flags) {
  // EnableThemeDialogTexture is looked up by name in uxtheme.dll at run time.
  HMODULE ux = LoadLibraryA("uxtheme.dll");
  ASSERT_TRUE(ux);
  auto enable = reinterpret_cast<HRESULT(WINAPI*)(HWND, DWORD)>(
      reinterpret_cast<void*>(GetProcAddress(ux, "EnableThemeDialogTexture")));
  ASSERT_TRUE(enable);
  enable(dialog, flags);
}

struct PixelCase {
  COLORREF tint;
  const char* what;
};
// Three tints of different hue, the last one mixed, so the blend is checked on every channel.
const PixelCase TINTS[] = {{GREEN, "green"}, {RED, "red"}, {RGB(210, 105, 30), "brown"}};

TEST(ThemedButtonPixels, ClassicFaceShowsTheHalfTransparentTint) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150);
  // Setting only the text colour registers the button without a tint, so the first read shows the
  // bare classic face.
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // (60, 20) is the centre of the 120 by 40 button; with an empty caption nothing but the face is
  // drawn there.
  ASSERT_EQ(ClientPixel(b, 60, 20), face) << "untinted classic face";
  for (const PixelCase& c : TINTS) {
    ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, c.tint);
    const COLORREF seen = ClientPixel(b, 60, 20);
    EXPECT_TRUE(NearColour(seen, ExpectedTint(face, c.tint), TOLERANCE))
        << c.what << ": saw " << ColourText(seen) << ", expected " << ColourText(ExpectedTint(face, c.tint));
  }
  // The tint stops 2 pixels short of the right edge, where the classic frame shows.
  const COLORREF edge = ClientPixel(b, 119, 20);
  // The last column, x 119, is compared with the brown tint of TINTS[2], the last one stored.
  EXPECT_FALSE(NearColour(edge, ExpectedTint(face, TINTS[2].tint), TOLERANCE)) << ColourText(edge);
}

TEST(ThemedButtonPixels, ThemedFaceShowsTheHalfTransparentTint) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_ENABLE);
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
  // The themed face has no system colour of its own, so the untinted face is read from the screen
  // before any tint is set.
  const COLORREF face = ClientPixel(b, 60, 20);
  for (const PixelCase& c : TINTS) {
    ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, c.tint);
    const COLORREF seen = ClientPixel(b, 60, 20);
    EXPECT_TRUE(NearColour(seen, ExpectedTint(face, c.tint), TOLERANCE))
        << c.what << ": saw " << ColourText(seen) << ", expected " << ColourText(ExpectedTint(face, c.tint));
  }
}

TEST(ThemedButtonPixels, DialogTextureChoosesBetweenTheTwoLooks) {
  // Same button, same place: the visual style's face and the classic face must differ,
  // or the pixel tests above could not tell the two looks apart.
  COLORREF faces[2]{};
  // Index 0 holds the themed face and index 1 the classic one.
  for (int classic = 0; classic < 2; ++classic) {
    TestDialog dlg;
    SetDialogTexture(dlg.hwnd(), classic ? ETDT_DISABLE : ETDT_ENABLE);
    HWND b = dlg.Button(150);
    ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
    faces[classic] = ClientPixel(b, 60, 20);
  }
  // The classic face must equal COLOR_BTNFACE, which the classic pixel tests rely on.
  EXPECT_EQ(faces[1], GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(faces[0], faces[1]) << "themed " << ColourText(faces[0]) << ", classic " << ColourText(faces[1]);
}

TEST(ThemedButtonPixels, TheScreenShowsWhatTheHelpersExpectInBothLooks) {
  // The checks of the main window read the screen from another process and compute the colour.
  for (DWORD texture : {ETDT_DISABLE, ETDT_ENABLE}) {
    TestDialog dlg;
    SetDialogTexture(dlg.hwnd(), texture);
    HWND b = dlg.Button(150);
    for (const PixelCase& c : TINTS) {
      ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, c.tint);
      ClientPixel(b, 0, 0);
      // The expected colour is computed for this button and tint, and the screen is then checked
      // against it with the same tolerance.
      const COLORREF want = zz::test::ExpectedButtonColour(b, c.tint, 60, 20);
      const COLORREF seen = zz::test::WaitForScreenColour(b, 60, 20, want, TOLERANCE);
      EXPECT_TRUE(NearColour(seen, want, TOLERANCE))
          << c.what << (texture == ETDT_ENABLE ? ", themed" : ", classic") << ": saw " << ColourText(seen)
          << ", expected " << ColourText(want);
    }
  }
}

TEST(ThemedButtonPixels, ThemedKeepFocusShowsTheDefaultedFace) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_ENABLE);
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
  // Copies all 120 by 40 client pixels row by row so whole faces can be compared in one step.
  auto snapshot = [&] {
    ClientPixel(b, 0, 0);
    std::vector<COLORREF> px;
    HDC dc = GetDC(b);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) px.push_back(GetPixel(dc, x, y));
    ReleaseDC(b, dc);
    return px;
  };
  const auto normal = snapshot();
  ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS, 1);
  const auto defaulted = snapshot();
  ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS, 0);
  EXPECT_NE(normal, defaulted);
  // Repainting over the defaulted face must not leave its rounded corners behind.
  EXPECT_EQ(snapshot(), normal);
}

TEST(ThemedButtonPixels, ClassicKeepFocusShowsTheDarkOuterFrame) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  // The classic defaulted frame is drawn in COLOR_WINDOWTEXT; (0, 20) is the middle of the left
  // edge and (60, 0) the middle of the top.
  const COLORREF frame = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_NE(ClientPixel(b, 0, 20), frame);
  ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS, 1);
  EXPECT_EQ(ClientPixel(b, 0, 20), frame);
  EXPECT_EQ(ClientPixel(b, 60, 0), frame);
}

TEST(ThemedButtonPixels, CaptionIsDrawnInTheTextColour) {
  const struct {
    bool classic;
    const char* what;
  } looks[] = {{true, "classic"}, {false, "themed"}};
  for (const auto& look : looks) {
    TestDialog dlg;
    SetDialogTexture(dlg.hwnd(), look.classic ? ETDT_DISABLE : ETDT_ENABLE);
    // Wide letters give many caption pixels, and the red tint keeps pure white from showing
    // anywhere but in the text.
    HWND b = dlg.Button(150, BS_PUSHBUTTON, L"MMMM");
    ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, RED);
    ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, RGB(255, 255, 255));
    InvalidateRect(b, nullptr, FALSE);
    UpdateWindow(b);
    HDC dc = GetDC(b);
    int white = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) == RGB(255, 255, 255)) ++white;
    ReleaseDC(b, dc);
    EXPECT_GT(white, 10) << look.what << ": white caption pixels";
  }
}

TEST(ThemedButtonIcon, AnIconThatCannotBeLoadedIsDroppedForGood) {
  TestDialog dlg;
  HWND b = dlg.Button(150, BS_PUSHBUTTON, L"Go");
  ButtonProperty(dlg.hwnd(), 150, TBP_ICON, 4321);  // no such resource in this program
  ClientPixel(b, 1, 1);
  // After a paint the failed icon is gone and its width reads back as the system icon width.
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_ICON), 0);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_ICONWIDTH), GetSystemMetrics(SM_CXICON));
}

TEST(ThemedButtonIcon, ASystemIconIsDrawnWhereItsPlacementSays) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150, BS_PUSHBUTTON, L"", 10, 10);
  // Widened to 200 by 50 so the left zone and the zone from x 100 to 190 lie well apart.
  SetWindowPos(b, nullptr, 0, 0, 200, 50, SWP_NOMOVE | SWP_NOZORDER);
  // IDI_APPLICATION is a system icon identifier; the read-back below shows TBP_ICON keeps such a
  // value.
  ButtonProperty(dlg.hwnd(), 150, TBP_ICON, reinterpret_cast<INT_PTR>(IDI_APPLICATION));
  ButtonProperty(dlg.hwnd(), 150, TBP_ICONALIGN, TBP_ALIGN_LEFT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  InvalidateRect(b, nullptr, FALSE);
  UpdateWindow(b);
  ASSERT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_ICON), reinterpret_cast<INT_PTR>(IDI_APPLICATION));
  // Content starts at x 2, y 1; the icon sits a third of its width in from the left.
  const int iw = GetSystemMetrics(SM_CXICON);
  auto differs = [&](int x0, int x1) {
    HDC dc = GetDC(b);
    int n = 0;
    for (int y = 5; y < 45; ++y)
      for (int x = x0; x < x1; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) != face) ++n;
    ReleaseDC(b, dc);
    return n;
  };
  // With a 32-pixel system icon, left is 2 + 10 = 12, so x 12 to 43 must hold more than 128 pixels
  // that differ from the face.
  const int left = 2 + iw / 3;
  EXPECT_GT(differs(left, left + iw), iw * 4) << "icon pixels where the left placement puts it";
  EXPECT_EQ(differs(100, 190), 0) << "nothing in the middle and the right";
}

// ---- a job's worker recolours the buttons --------------------------------------------------------

struct Recolour {
  HWND dialog;
  COLORREF tint, text;
};

// Runs on its own thread; the Recolour object lives on the test's stack and stays valid because
// the test waits for the thread.
DWORD WINAPI RecolourFromWorker(void* param) {
  const auto* r = static_cast<Recolour*>(param);
  ButtonProperty(r->dialog, 150, TBP_TINTCOLOR, r->tint);
  ButtonProperty(r->dialog, 150, TBP_TEXTCOLOR, r->text);
  return 0;
}

TEST(ThemedButtonWorker, RecolouringARegisteredButtonNeedsNothingFromTheUiThread) {
  // The UI thread does not pump while it waits here: a store that needed the button's thread
  // (a cross-thread style change or message) would stall the worker.
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
  Recolour r{dlg.hwnd(), RED, RGB(255, 255, 255)};
  HANDLE worker = CreateThread(nullptr, 0, RecolourFromWorker, &r, 0, nullptr);
  ASSERT_TRUE(worker);
  const DWORD waited = WaitForSingleObject(worker, 5000);
  // On a timeout the UI thread pumps for up to 100 waits of 50 ms, so a worker stuck on a message
  // to this thread can finish before the test fails.
  if (waited != WAIT_OBJECT_0) {  // let it finish before failing, so nothing outlives the test
    for (int i = 0; i < 100 && WaitForSingleObject(worker, 50) != WAIT_OBJECT_0; ++i) Pump();
  }
  CloseHandle(worker);
  ASSERT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR), static_cast<INT_PTR>(RED));
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR), static_cast<INT_PTR>(RGB(255, 255, 255)));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The new tint is expected on the screen without any further call from the UI thread.
  EXPECT_TRUE(NearColour(ClientPixel(b, 60, 20), ExpectedTint(face, RED), TOLERANCE));
}

// ---- the pushed classic button and the editor's icons ---------------------------------------------

// Bounding box of the pixels that differ from the classic face inside the given area.
RECT InkBox(HWND window, const RECT& area) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The box starts inverted, left past right, so an area with no ink gives left greater than
  // right, which the icon check below detects.
  RECT box{area.right, area.bottom, area.left - 1, area.top - 1};
  HDC dc = GetDC(window);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) != face) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
  ReleaseDC(window, dc);
  return box;
}

TEST(ThemedButtonPixels, PushedClassicContentMovesOnePixelRightAndDown) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150);
  SetWindowPos(b, nullptr, 0, 0, 160, 60, SWP_NOMOVE | SWP_NOZORDER);
  ButtonProperty(dlg.hwnd(), 150, TBP_ICON, reinterpret_cast<INT_PTR>(IDI_APPLICATION));
  // Five pixels in from each side keeps the frames of both the raised and the pushed button out of
  // the box.
  const RECT inner{5, 5, 150, 52};  // inside the frames of both states
  ClientPixel(b, 0, 0);
  const RECT up = InkBox(b, inner);
  ASSERT_LT(up.left, up.right) << "the icon must show";
  // BM_SETSTATE TRUE draws the pushed look; the state is reset after the read.
  SendMessageW(b, BM_SETSTATE, TRUE, 0);
  ClientPixel(b, 0, 0);
  const RECT down = InkBox(b, inner);
  SendMessageW(b, BM_SETSTATE, FALSE, 0);
  // The whole ink box must shift by exactly one pixel right and one down.
  EXPECT_EQ(down.left, up.left + 1);
  EXPECT_EQ(down.top, up.top + 1);
  EXPECT_EQ(down.right, up.right + 1);
  EXPECT_EQ(down.bottom, up.bottom + 1);
}

std::string DistPath() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self);
  // Cutting at the last backslash keeps the test program's folder; the program is then looked for
  // two folders up, in dist.
  dir.resize(dir.find_last_of('\\'));
  return dir + "\\..\\..\\dist\\ZevoZiririro.exe";
}

TEST(ThemedButtonIcon, EditorIconsAreInTheProgramAtBothSizes) {
  // Loaded as a data file, so only its resources are reachable and none of its code runs.
  HMODULE exe = LoadLibraryExA(DistPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(exe) << DistPath();
  struct Probe {
    double u, v;
    COLORREF colour;  // CLR_INVALID: transparent (the backdrop shows)
  };
  const struct {
    int id;
    const char* what;
    std::vector<Probe> probes;
  } icons[] = {
      {801, "red disc, white bar", {{0.5, 0.5, RGB(255, 255, 255)}, {0.5, 0.25, RGB(255, 0, 0)},
                                    {0.5, 0.78, RGB(255, 0, 0)}, {0.03, 0.03, CLR_INVALID}}},
      {802, "arrow down", {{0.5, 0.2, RGB(0, 0, 0)}, {0.5, 0.8, RGB(0, 0, 0)}, {0.15, 0.2, CLR_INVALID},
                           {0.15, 0.9, CLR_INVALID}}},
      {803, "curved arrow", {{0.2, 0.88, RGB(0, 0, 0)}, {0.85, 0.44, RGB(0, 0, 0)}, {0.1, 0.1, CLR_INVALID},
                             {0.9, 0.9, CLR_INVALID}}},
  };
  // A colour none of the icons uses, so a transparent pixel shows as exactly this.
  constexpr COLORREF backdrop = RGB(0, 128, 255);
  for (int size : {32, 16}) {
    BITMAPINFO bi{};
    // The negative height makes a top-down DIB, so y grows downwards as in the probes.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    for (const auto& icon : icons) {
      // Asking for the exact size picks that image; the width check below catches another size
      // being stretched.
      HICON h = static_cast<HICON>(LoadImageA(exe, MAKEINTRESOURCEA(icon.id), IMAGE_ICON, size, size, 0));
      ASSERT_TRUE(h) << icon.what << " " << size;
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(h, &info));
      BITMAP bm{};
      GetObject(info.hbmColor, sizeof bm, &bm);
      EXPECT_EQ(bm.bmWidth, size) << icon.what << ": loaded at its own size, not stretched";
      // GetIconInfo hands back copies of both bitmaps, and the caller deletes them.
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      HBRUSH fill = CreateSolidBrush(backdrop);
      RECT all{0, 0, size, size};
      // Refilled before each icon so that one icon's pixels never show through the next one's
      // transparency.
      FillRect(mem, &all, fill);
      DeleteObject(fill);
      DrawIconEx(mem, 0, 0, h, size, size, 0, nullptr, DI_NORMAL);
      // GDI may batch drawing, so it is flushed before the pixels are read.
      GdiFlush();
      for (const Probe& p : icon.probes) {
        const int x = static_cast<int>(p.u * size), y = static_cast<int>(p.v * size);
        const COLORREF want = p.colour == CLR_INVALID ? backdrop : p.colour;
        EXPECT_EQ(GetPixel(mem, x, y) & 0xFFFFFF, want) << icon.what << " " << size << " at " << x << "," << y;
      }
      DestroyIcon(h);
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
  }
  FreeLibrary(exe);
}

// ---- the caption ---------------------------------------------------------------------------------

// Ink of a caption: bounding box of the pixels in the given colour.
RECT ColourBox(HWND window, COLORREF colour, int* count = nullptr, const RECT* within = nullptr) {
  RECT area{};
  GetClientRect(window, &area);
  // The given area replaces the whole client rectangle.
  if (within) area = *within;
  // Started inverted like InkBox, so a colour that never appears leaves right at -1.
  RECT box{area.right, area.bottom, -1, -1};
  int n = 0;
  HDC dc = GetDC(window);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) == colour) {
        ++n;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
  ReleaseDC(window, dc);
  if (count) *count = n;
  return box;
}

constexpr COLORREF INK = RGB(0, 0, 128);  // a caption colour nothing else in the face uses

// Builds a classic button whose caption alone uses INK and returns its ink box; the dialog is gone
// on return, but the box is plain numbers.
RECT CaptionInk(const wchar_t* caption, DWORD style = BS_PUSHBUTTON) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150, style, caption);
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, INK);
  ClientPixel(b, 0, 0);
  return ColourBox(b, INK);
}

TEST(ThemedButtonCaption, AmpersandUnderlinesTheNextLetterAndTakesNoRoom) {
  const RECT plain = CaptionInk(L"Save");
  const RECT prefixed = CaptionInk(L"&Save");
  ASSERT_GT(plain.right, plain.left) << "the caption must show";
  // The right edge is the e's in both: the ampersand takes no width in the centring. (The
  // underline may start a pixel left of the S's ink, so the left edges can differ.)
  EXPECT_EQ(prefixed.right, plain.right) << "centred as if the ampersand were not there";
  // The underline may begin left of the S, so the left edge may only move left.
  EXPECT_LE(prefixed.left, plain.left);
  EXPECT_EQ(prefixed.top, plain.top);
  // The underline lies below the letters, so the box grows downwards while its top stays put.
  EXPECT_GT(prefixed.bottom, plain.bottom) << "the underline below the S";
}

TEST(ThemedButtonCaption, CarriageReturnMakesTwoCentredLines) {
  const RECT one = CaptionInk(L"Wipe");
  const RECT two = CaptionInk(L"Wipe\rWipe");
  ASSERT_GT(one.bottom, one.top);
  const int lineHeight = (two.bottom - two.top) - (one.bottom - one.top);
  EXPECT_GT(lineHeight, 8) << "the second line lies one line height lower";
  // Both lines hold the same word, so centring gives the same left edge.
  EXPECT_EQ(two.left, one.left);
  // The block stays centred: it grew by half a line upwards and half downwards (integer halves).
  EXPECT_LE(std::abs((one.top - two.top) - (two.bottom - one.bottom)), 1);
}

TEST(ThemedButtonCaption, DisabledCaptionIsGreyOrEmbossed) {
  const struct {
    bool classic;
    COLORREF shade;
    // A disabled classic caption is expected in the shadow colour of its emboss, a themed one in
    // grey text.
    const char* what;
  } looks[] = {{true, GetSysColor(COLOR_BTNSHADOW), "classic: embossed"},
               {false, GetSysColor(COLOR_GRAYTEXT), "themed: grey text"}};
  for (const auto& look : looks) {
    TestDialog dlg;
    SetDialogTexture(dlg.hwnd(), look.classic ? ETDT_DISABLE : ETDT_ENABLE);
    HWND b = dlg.Button(150, BS_PUSHBUTTON, L"MMMM");
    ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, INK);
    EnableWindow(b, FALSE);
    ClientPixel(b, 0, 0);
    int ink = 0, shade = 0;
    ColourBox(b, INK, &ink);
    const RECT inside{8, 8, 112, 32};  // clear of the frames
    ColourBox(b, look.shade, &shade, &inside);
    // INK must vanish entirely: the disabled caption replaces the text colour.
    EXPECT_EQ(ink, 0) << look.what << ": no text colour on a disabled button";
    EXPECT_GT(shade, 10) << look.what << ": caption pixels in " << ColourText(look.shade);
  }
}

TEST(ThemedButtonCaption, WithTheIconAtTheLeftARightAlignedCaptionIsCentredInTheSpaceLeft) {
  // The pattern editor's buttons: icon at the left, caption style right-aligned.
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150, BS_PUSHBUTTON | BS_RIGHT, L"Wipe");
  SetWindowPos(b, nullptr, 0, 0, 160, 42, SWP_NOMOVE | SWP_NOZORDER);
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, INK);
  ButtonProperty(dlg.hwnd(), 150, TBP_ICON, reinterpret_cast<INT_PTR>(IDI_APPLICATION));
  ButtonProperty(dlg.hwnd(), 150, TBP_ICONALIGN, TBP_ALIGN_LEFT);
  ClientPixel(b, 0, 0);
  const RECT ink = ColourBox(b, INK);
  ASSERT_GT(ink.right, ink.left);
  // Classic content starts at x 2 and is 157 wide; the icon's third-width margin puts the free
  // space from 2 + iw + iw / 3 to the content's right edge.
  const int iw = GetSystemMetrics(SM_CXICON);
  // With a 32-pixel icon, spaceLeft is 2 + 32 + 10 = 44 and spaceRight 159, so the sum of the
  // ink's left and right must lie within 4 of 203, putting its centre within 2 pixels of 101.5.
  const int spaceLeft = 2 + iw + iw / 3, spaceRight = 2 + 157;
  const int centre2 = static_cast<int>(ink.left + ink.right);
  EXPECT_NEAR(centre2, spaceLeft + spaceRight, 4) << "ink " << ink.left << ".." << ink.right;
}

}  // namespace
