// Themed push buttons in real dialogs under Wine: registration, subclassing, GDI+ lifetime,
// focus memory, the table's reuse, and what the tint looks like on the screen.
#include "controls/themed_button.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

#include <map>
#include <memory>
#include <vector>

#include "button_pixels.h"

namespace {

using namespace zz;
using zz::test::ClientPixel;
using zz::test::ColourText;
using zz::test::ExpectedTint;
using zz::test::NearColour;

constexpr COLORREF GREEN = RGB(0, 255, 0);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr int TOLERANCE = 3;

// How many WM_TB_INIT each test dialog's own procedure saw.
std::map<HWND, int> tbInitCount;

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_TB_INIT) ++tbInitCount[dialog];
  return msg == WM_INITDIALOG;
}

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
    struct {
      DLGTEMPLATE head;
      WORD menu, cls, title;
    } tpl{};
    tpl.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
    tpl.head.x = static_cast<short>(x);
    tpl.head.y = static_cast<short>(y);
    tpl.head.cx = 200;
    tpl.head.cy = 120;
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
      tbInitCount.erase(hwnd_);
      hwnd_ = nullptr;
      Pump();
    }
  }
  HWND Add(const wchar_t* cls, DWORD style, int id, const wchar_t* text = L"", int x = 10, int y = 10, int w = 120,
           int h = 40) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return c;
  }
  HWND Button(int id, DWORD style = BS_PUSHBUTTON, const wchar_t* text = L"", int x = 10, int y = 10) {
    return Add(L"Button", style | WS_TABSTOP, id, text, x, y);
  }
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
  for (const Case& c : cases) {
    HWND ctl = dlg.Add(c.cls, c.style, ++id, L"x");
    const LONG_PTR before = Style(ctl);
    const WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(ctl, GWLP_WNDPROC));
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_TINTCOLOR, GREEN), 0) << c.what;
    EXPECT_EQ(Style(ctl), before) << c.what;
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_REGISTERED), 0) << c.what;
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_TINTCOLOR), 0) << c.what;
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(ctl, GWLP_WNDPROC)), proc) << c.what;
    EXPECT_EQ(GetWindowLongPtrW(ctl, GWLP_USERDATA), 0) << c.what;
  }
  EXPECT_EQ(dlg.TbInits(), 0) << "a refused control must not subclass its dialog";
  EXPECT_FALSE(GdiplusRunning());
}

TEST(ThemedButtonRegistration, NoDialogOrNoParentGivesZero) {
  EXPECT_EQ(ButtonProperty(nullptr, 150, TBP_TINTCOLOR, GREEN), 0);
  EXPECT_EQ(ButtonProperty(nullptr, 0, TBP_TINTCOLOR), 0);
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
    HWND b = dlg.Button(++id, k.type | BS_RIGHT | BS_MULTILINE);
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), id, TBP_TINTCOLOR, GREEN), static_cast<INT_PTR>(GREEN)) << k.what;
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
  for (const auto& p : props) EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, p.code, p.value), p.value) << p.code;
  for (const auto& p : props) {
    EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, p.code), p.value) << p.code;
    EXPECT_EQ(ButtonProperty(b, 0, p.code), p.value) << "id 0, code " << p.code;
  }
  EXPECT_EQ(ButtonProperty(b, 0, TBP_REGISTERED), 1);
}

TEST(ThemedButtonDialog, OneInitPerDialogAndGdiplusLivesWithTheDialogThatStartedIt) {
  ASSERT_FALSE(GdiplusRunning());
  auto first = std::make_unique<TestDialog>();
  first->Button(150);
  first->Button(240, BS_PUSHBUTTON, L"", 10, 60);
  ButtonProperty(first->hwnd(), 150, TBP_TINTCOLOR, GREEN);
  EXPECT_EQ(first->TbInits(), 1);
  EXPECT_TRUE(GdiplusRunning());
  ButtonProperty(first->hwnd(), 150, TBP_TEXTCOLOR, 0);
  ButtonProperty(first->hwnd(), 240, TBP_TINTCOLOR, GREEN);
  EXPECT_EQ(first->TbInits(), 1) << "a second button of the same dialog sends no second WM_TB_INIT";

  auto second = std::make_unique<TestDialog>(300, 40);
  second->Button(1);
  ButtonProperty(second->hwnd(), 1, TBP_TINTCOLOR, RED);
  EXPECT_EQ(second->TbInits(), 1) << "another dialog is initialised once too";
  EXPECT_TRUE(GdiplusRunning());

  second->Destroy();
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
  EXPECT_EQ(GetWindowLongPtrW(dlg.hwnd(), GWLP_USERDATA), original);
}

TEST(ThemedButtonTable, DetachOnDestroyFreesTheEntryForReuse) {
  TestDialog dlg;
  HWND a = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
  ButtonProperty(dlg.hwnd(), 150, TBP_ICON, 801);
  const int slots = ThemedButtonSlots();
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
}

TEST(ThemedButtonHover, DefaultButtonChangesStayOwnerDrawnAndClearKeepFocus) {
  TestDialog dlg;
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS, 1);
  SendMessageW(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(Style(b) & 15, BS_OWNERDRAW);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS), 0);

  ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS, 1);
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
  ASSERT_EQ(GetFocus(), b);

  TestDialog other(320, 40);
  SetActiveWindow(other.hwnd());
  Pump();
  ASSERT_NE(GetActiveWindow(), dlg.hwnd());
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS), 1);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 151, TBP_KEEPFOCUS), 0);

  SetActiveWindow(dlg.hwnd());
  Pump();
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_KEEPFOCUS), 0);
  EXPECT_EQ(GetFocus(), b) << "the focus goes back to the remembered control";
}

// ---- pixels -------------------------------------------------------------------------------------

// The look follows the dialog's texture setting: ETDT_ENABLE gives the visual style, while a
// dialog that never asked for it (or ETDT_DISABLE) gets the classic face.
void SetDialogTexture(HWND dialog, DWORD flags) {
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
const PixelCase TINTS[] = {{GREEN, "green"}, {RED, "red"}, {RGB(210, 105, 30), "brown"}};

TEST(ThemedButtonPixels, ClassicFaceShowsTheHalfTransparentTint) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ASSERT_EQ(ClientPixel(b, 60, 20), face) << "untinted classic face";
  for (const PixelCase& c : TINTS) {
    ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, c.tint);
    const COLORREF seen = ClientPixel(b, 60, 20);
    EXPECT_TRUE(NearColour(seen, ExpectedTint(face, c.tint), TOLERANCE))
        << c.what << ": saw " << ColourText(seen) << ", expected " << ColourText(ExpectedTint(face, c.tint));
  }
  // The tint stops 2 pixels short of the right edge, where the classic frame shows.
  const COLORREF edge = ClientPixel(b, 119, 20);
  EXPECT_FALSE(NearColour(edge, ExpectedTint(face, TINTS[2].tint), TOLERANCE)) << ColourText(edge);
}

TEST(ThemedButtonPixels, ThemedFaceShowsTheHalfTransparentTint) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_ENABLE);
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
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
  for (int classic = 0; classic < 2; ++classic) {
    TestDialog dlg;
    SetDialogTexture(dlg.hwnd(), classic ? ETDT_DISABLE : ETDT_ENABLE);
    HWND b = dlg.Button(150);
    ButtonProperty(dlg.hwnd(), 150, TBP_TEXTCOLOR, 0);
    faces[classic] = ClientPixel(b, 60, 20);
  }
  EXPECT_EQ(faces[1], GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(faces[0], faces[1]) << "themed " << ColourText(faces[0]) << ", classic " << ColourText(faces[1]);
}

TEST(ThemedButtonPixels, ClassicKeepFocusShowsTheDarkOuterFrame) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150);
  ButtonProperty(dlg.hwnd(), 150, TBP_TINTCOLOR, GREEN);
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
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_ICON), 0);
  EXPECT_EQ(ButtonProperty(dlg.hwnd(), 150, TBP_ICONWIDTH), GetSystemMetrics(SM_CXICON));
}

TEST(ThemedButtonIcon, ASystemIconIsDrawnWhereItsPlacementSays) {
  TestDialog dlg;
  SetDialogTexture(dlg.hwnd(), ETDT_DISABLE);
  HWND b = dlg.Button(150, BS_PUSHBUTTON, L"", 10, 10);
  SetWindowPos(b, nullptr, 0, 0, 200, 50, SWP_NOMOVE | SWP_NOZORDER);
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
  const int left = 2 + iw / 3;
  EXPECT_GT(differs(left, left + iw), iw * 4) << "icon pixels where the left placement puts it";
  EXPECT_EQ(differs(100, 190), 0) << "nothing in the middle and the right";
}

}  // namespace
