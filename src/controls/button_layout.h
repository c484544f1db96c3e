// Where a themed push button puts its icon and its caption lines. Pure arithmetic, so the
// odd pixel rules of both looks can be checked without a window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

enum class ButtonLook { Classic, Themed };

// Button style bits that steer the layout (same values as the platform's).
inline constexpr unsigned LAYOUT_BS_LEFT = 0x100;
inline constexpr unsigned LAYOUT_BS_RIGHT = 0x200;
inline constexpr unsigned LAYOUT_BS_TOP = 0x400;
inline constexpr unsigned LAYOUT_BS_BOTTOM = 0x800;
inline constexpr unsigned LAYOUT_BS_MULTILINE = 0x2000;

// Icon placement flags (the TBP_ALIGN_* values).
inline constexpr int ICON_AT_LEFT = 0x100;
inline constexpr int ICON_AT_RIGHT = 0x200;
inline constexpr int ICON_AT_TOP = 0x400;
inline constexpr int ICON_AT_BOTTOM = 0x800;

inline constexpr int MAX_CAPTION_LINES = 10;
inline constexpr int WRAP_MARGIN = 20;  // a line may use the content width less this

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Box&) const = default;
};

// All positions are relative to the top-left corner of the content rectangle (width x height).
struct IconLayout {
  bool hasIcon = false;
  int iconAlign = 0;  // placement flags; meaningful only with an icon
  int ix = 0, iy = 0;  // icon position
  Box r;   // text area, narrowed to the left of an icon at the right
  Box rl;  // text area right of an icon at the left
  Box rt;  // text area below an icon at the top
  Box rb;  // text area above an icon at the bottom
};

// iconWidth/iconHeight are ignored without an icon.
IconLayout PlaceIcon(ButtonLook look, int width, int height, bool hasIcon, int iconWidth, int iconHeight,
                     int iconAlign);

using MeasureWidth = std::function<int(std::string_view)>;

// Splits a caption into lines. Multi-line when the style asks for it or the text holds a CR:
// line feeds are dropped, CRs split, and a line wider than width - 20 is broken at the last space
// that lets its front part fit. At most MAX_CAPTION_LINES lines are kept; the rest are dropped.
std::vector<std::string> SplitCaption(std::string_view text, bool multiLineStyle, int width,
                                      const MeasureWidth& measure);

struct LinePlace {
  int x = 0, y = 0;
};

// Places each line (given its measured width) using the button's style alignment bits.
std::vector<LinePlace> PlaceLines(ButtonLook look, const IconLayout& icon, int width, int height,
                                  unsigned buttonStyle, const std::vector<int>& lineWidths, int lineHeight);

// The colour a face shows under the tint: tint laid over the face at alpha 127 (0x00BBGGRR values).
std::uint32_t TintBlend(std::uint32_t face, std::uint32_t tint);

}  // namespace zz
