// The custom pattern editor: built in memory, runs modally, edits the settings object in place
// and ends by saving it or by reading the file back.
#include "controls/pattern_editor.h"

#include <string>

#include "controls/pattern_editor_ids.h"
#include "controls/pattern_editor_text.h"
#include "controls/themed_button.h"
#include "settings/morvo_ini.h"
#include "win/dialog_template.h"
#include "win/dialog_units.h"

namespace zz {
namespace {

constexpr COLORREF kBackground = RGB(245, 222, 179);
constexpr COLORREF kButtonTint = RGB(210, 105, 30);

// Lives on RunPatternEditor's stack for the whole modal run; the dialog reaches it through
// DWLP_USER.
struct EditorState {
  // Created before the dialog starts and deleted after it ends; handed out as the dialog's and its
  // labels' background.
  HBRUSH background = nullptr;
  // The control that had focus when the dialog went inactive, given back when it becomes active
  // again.
  HWND savedFocus = nullptr;
};

std::string ItemText(HWND dialog, int id) {
  HWND edit = GetDlgItem(dialog, id);
  int len = GetWindowTextLengthA(edit);
  std::string text(static_cast<size_t>(len) + 1, '\0');
  // One extra byte for the NUL GetWindowTextA writes; the string is then cut to the length it
  // reports.
  text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), len + 1)));
  return text;
}

void EnableEdits(HWND dialog, bool enable) {
  EnableWindow(GetDlgItem(dialog, ID_TEXT), enable);
  EnableWindow(GetDlgItem(dialog, ID_LIST), enable);
}

void ThemeButton(HWND dialog, int id, int icon) {
  // The first property set registers the button as a themed button; then tint, black caption, icon
  // resource and icon at the left.
  ButtonProperty(dialog, id, TBP_TINTCOLOR, kButtonTint);
  ButtonProperty(dialog, id, TBP_TEXTCOLOR, 0);
  ButtonProperty(dialog, id, TBP_ICON, icon);
  ButtonProperty(dialog, id, TBP_ICONALIGN, TBP_ALIGN_LEFT);
}

void OnCommand(HWND dialog, int id, int code) {
  MorvoINI* s = Settings();
  switch (id) {
    case ID_ENABLED:
      // The settings hold 1 or 0; the pattern edit is refilled from them, so unsaved typing there
      // is lost.
      s->SetCustomEnabled(IsDlgButtonChecked(dialog, ID_ENABLED) == BST_CHECKED ? 1 : 0);
      SetDlgItemTextA(dialog, ID_LIST, s->GetCustomPat().c_str());
      EnableEdits(dialog, s->GetCustomEnabled() == 1);
      break;
    case ID_DEFAULTS:
      // Codes 0 and 1 are a button click and an accelerator; any other notification is ignored.
      if (code != 0 && code != 1) break;
      CheckDlgButton(dialog, ID_ENABLED, BST_CHECKED);
      s->SetCustomEnabled(1);
      // Defaults empties both texts in the settings and in the edits; nothing reaches the file
      // until Save.
      s->SetCustomTxt("");
      s->SetCustomPat("");
      SetDlgItemTextA(dialog, ID_TEXT, s->GetCustomTxt().c_str());
      SetDlgItemTextA(dialog, ID_LIST, s->GetCustomPat().c_str());
      EnableEdits(dialog, true);
      break;
    case IDOK:
      if (code != 0 && code != 1) break;
      s->SetCustomTxt(ItemText(dialog, ID_TEXT));
      s->SetCustomPat(ItemText(dialog, ID_LIST));
      // Saved and then read back, so the settings object holds what the file now says.
      s->Save();
      s->Reload();
      EndDialog(dialog, 0);
      break;
    case IDCANCEL:
      if (code != 0 && code != 1) break;
      // Reading the file back drops every change made in the editor, the check box state set on
      // the object included.
      s->Reload();
      EndDialog(dialog, 0);
      break;
  }
}

INT_PTR CALLBACK EditorProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    // Null until WM_INITDIALOG stores the pointer passed to DialogBoxIndirectParamA; messages
    // before it skip the state cases.
    auto* state = reinterpret_cast<EditorState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
      case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        ThemeButton(dialog, ID_DEFAULTS, IDI_DEFAULT);
        ThemeButton(dialog, IDCANCEL, IDI_CANCEL);
        ThemeButton(dialog, IDOK, IDI_SAVE);
        // Enter activates Save.
        SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
        int enabled = Settings()->GetCustomEnabled();
        CheckDlgButton(dialog, ID_ENABLED, enabled ? BST_CHECKED : BST_UNCHECKED);
        EnableEdits(dialog, enabled == 1);
        // TRUE lets the system give focus to the first tab stop.
        return TRUE;
      }
      case WM_COMMAND:
        OnCommand(dialog, LOWORD(wp), HIWORD(wp));
        return TRUE;
      case WM_NCACTIVATE:
        if (!state) break;
        // wp 0 means the frame goes inactive; the break lets default handling go on after the
        // focus is saved or restored.
        if (wp == 0) {
          state->savedFocus = GetFocus();
        } else if (state->savedFocus) {
          SetFocus(state->savedFocus);
          state->savedFocus = nullptr;
        }
        break;
      case WM_CTLCOLORDLG:
        // Without state, FALSE leaves the default dialog colour.
        return state ? reinterpret_cast<INT_PTR>(state->background) : FALSE;
      case WM_CTLCOLORSTATIC: {
        // Disabled edit boxes ask here too; they keep their own colours.
        int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
        // Breaking here returns FALSE, so the default colours apply.
        if (!state || id == ID_TEXT || id == ID_LIST) break;
        SetBkColor(reinterpret_cast<HDC>(wp), kBackground);
        return reinterpret_cast<INT_PTR>(state->background);
      }
    }
    return FALSE;
  } catch (...) {
    return FALSE;
  }
}

DialogTemplate BuildEditorTemplate(const std::string& text, const std::string& list, int points) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  constexpr DWORD kEdit = kChild | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
  constexpr DWORD kButton = kChild | BS_RIGHT;
  // All sizes are dialog units of the chosen font, so the whole layout scales with points;
  // DS_CENTER centres the dialog.
  DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0, 423, 227, kEditorCaption,
                   points, "Courier New");
  t.Add({ID_ENABLED, kClassButton, "", kEditorEnabledBox, 0, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 15, 10, 125, 10});
  // Labels and group boxes take ids 201 to 207, none of which OnCommand reacts to.
  t.Add({201, kClassButton, "", kEditorSettingsGroup, 0, kChild | BS_GROUPBOX, 0, 15, 25, 395, 155});
  t.Add({202, kClassStatic, "", kEditorTextLabel, 0, kChild | SS_LEFT, 0, 30, 40, 275, 10});
  t.Add({ID_TEXT, kClassEdit, "", text, 0, kEdit, 0, 30, 55, 365, 14});
  t.Add({203, kClassButton, "", kEditorListGroup, 0, kChild | BS_GROUPBOX, 0, 30, 80, 365, 50});
  t.Add({204, kClassStatic, "", kEditorLegend1, 0, kChild | SS_LEFT, 0, 35, 95, 345, 9});
  t.Add({205, kClassStatic, "", kEditorLegend2, 0, kChild | SS_LEFT, 0, 35, 105, 345, 9});
  t.Add({206, kClassStatic, "", kEditorLegend3, 0, kChild | SS_LEFT, 0, 35, 115, 345, 9});
  t.Add({207, kClassStatic, "", kEditorListLabel, 0, kChild | SS_LEFT, 0, 30, 135, 245, 10});
  t.Add({ID_LIST, kClassEdit, "", list, 0, kEdit, 0, 30, 150, 365, 14});
  // BS_RIGHT puts the caption at the right, beside the icon that ThemeButton places at the left;
  // PlaceLines reads these style bits.
  t.Add({ID_DEFAULTS, kClassButton, "", kEditorDefaultButton, 0, kButton | BS_PUSHBUTTON, 0, 20, 190, 95, 25});
  t.Add({IDCANCEL, kClassButton, "", kEditorCancelButton, 0, kButton | BS_PUSHBUTTON, 0, 165, 190, 95, 25});
  t.Add({IDOK, kClassButton, "", kEditorSaveButton, 0, kButton | BS_DEFPUSHBUTTON, 0, 310, 190, 95, 25});
  return t;
}

}  // namespace

void RunPatternEditor(HWND owner) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MorvoINI* s = Settings();
  // The edits start with the saved texts, and the font size is chosen from the work area's width.
  DialogTemplate t = BuildEditorTemplate(s->GetCustomTxt(), s->GetCustomPat(), EditorFontPoints(work.right - work.left));
  EditorState state;
  state.background = CreateSolidBrush(kBackground);
  // Blocks until EndDialog; state stays valid throughout because it lives in this frame.
  DialogBoxIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(t.Data()), owner, EditorProc,
                          reinterpret_cast<LPARAM>(&state));
  // Deleted only after the dialog is gone, since the colour messages hand it out until then.
  DeleteObject(state.background);
}

}  // namespace zz
