/*
 * Works out button geometry with no window calls, so it can be computed and checked apart from
 * drawing. PlaceIcon centres or offsets the icon and returns the text boxes left beside it.
 * SplitCaption turns the caption into at most MAX_CAPTION_LINES lines, wrapping at spaces by
 * measured width. PlaceLines uses the icon layout and the measured line widths to give each line
 * its origin. TintBlend mixes a face colour halfway toward a tint.
 */
#include "controls/button_layout.h"

#include <algorithm>

namespace zz {

// The text box is inset by 7,3 for the classic look and by 8,4 otherwise, and the icon starts
// centred. A side-aligned icon moves a third of its width in from that edge only when 5/3 of its
// width is under the button width. For example, w=60 with a 16-wide icon at left gives ix=5 and
// rl.left=21; at right it gives ix=39 and r.right=39.
IconLayout PlaceIcon(ButtonLook look, int width, int height, bool hasIcon, int iconWidth, int iconHeight,
                     int iconAlign) {
  const int w = width;
  const int h = height;
  IconLayout out;
  out.r = look == ButtonLook::Classic ? Box{7, 3, w - 6, h - 3} : Box{8, 4, w - 6, h - 3};
  out.rl = out.rt = out.rb = out.r;
  out.hasIcon = hasIcon;
  if (!hasIcon) return out;
  out.iconAlign = iconAlign;
  out.ix = (w - iconWidth) / 2;
  out.iy = (h - iconHeight) / 2;

  // When both LEFT and RIGHT bits are set the masked value matches neither case, and the icon
  // stays centred.
  switch (iconAlign & (ICON_AT_LEFT | ICON_AT_RIGHT)) {
    case ICON_AT_LEFT:
      if (5 * iconWidth / 3 < w) out.ix = iconWidth / 3;
      out.rl.left = iconWidth + out.ix;
      out.rl.right = w;
      break;
    case ICON_AT_RIGHT:
      if (5 * iconWidth / 3 < w) out.ix = w - iconWidth - iconWidth / 3;
      out.r.left = 0;
      out.r.right = out.ix;
      break;
    default:
      break;
  }
  switch (iconAlign & (ICON_AT_TOP | ICON_AT_BOTTOM)) {
    case ICON_AT_TOP:
      if (5 * iconHeight / 3 < h) out.iy = iconHeight / 3;
      out.rt.top = iconHeight + out.iy;
      out.rt.bottom = h;
      break;
    case ICON_AT_BOTTOM:
      // A bottom icon moves down only when the button is at least twice its height.
      if (2 * iconHeight <= h) out.iy = h - iconHeight - iconHeight / 3;
      out.rb.top = 0;
      out.rb.bottom = out.iy;
      break;
    default:
      break;
  }
  return out;
}

// Empty text gives no lines. Single-line style without a CR returns the text unsplit and
// unwrapped. Otherwise LFs are dropped, so "a\r\nb" becomes "a" and "b".
std::vector<std::string> SplitCaption(std::string_view text, bool multiLineStyle, int width,
                                      const MeasureWidth& measure) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  if (!multiLineStyle && text.find('\r') == std::string_view::npos) {
    lines.emplace_back(text);
    return lines;
  }
  std::string flat;
  flat.reserve(text.size());
  for (char c : text)
    if (c != '\n') flat += c;
  std::size_t start = 0;
  for (;;) {
    std::size_t cr = flat.find('\r', start);
    lines.push_back(flat.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
    if (cr == std::string::npos) break;
    start = cr + 1;
  }

  const int limit = width - WRAP_MARGIN;
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(MAX_CAPTION_LINES); ++i) {
    if (measure(lines[i]) <= limit) continue;
    const std::string& line = lines[i];
    // Searches from the end for the last space whose prefix fits. The remainder becomes the next
    // line and is itself checked on the next pass. A line with no fitting space stays whole.
    for (std::size_t p = line.size(); p-- > 0;) {
      if (line[p] != ' ') continue;
      if (measure(std::string_view(line).substr(0, p)) > limit) continue;
      std::string rest = line.substr(p + 1);
      lines[i].resize(p);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
      break;
    }
  }
  if (lines.size() > static_cast<std::size_t>(MAX_CAPTION_LINES)) lines.resize(MAX_CAPTION_LINES);
  return lines;
}

// The lines form one block of n times lineHeight. With no vertical style the block is centred:
// h=40 with two 13-pixel lines gives firstY = (40-26)/2 = 7.
std::vector<LinePlace> PlaceLines(ButtonLook look, const IconLayout& icon, int width, int height,
                                  unsigned buttonStyle, const std::vector<int>& lineWidths, int lineHeight) {
  const int w = width;
  const int h = height;
  const int n = static_cast<int>(lineWidths.size());
  const int block = n * lineHeight;
  const int iconH = icon.hasIcon ? (icon.iconAlign & (ICON_AT_LEFT | ICON_AT_RIGHT)) : 0;
  const int iconV = icon.hasIcon ? (icon.iconAlign & (ICON_AT_TOP | ICON_AT_BOTTOM)) : 0;

  int firstY;
  switch (buttonStyle & (LAYOUT_BS_TOP | LAYOUT_BS_BOTTOM)) {
    case LAYOUT_BS_TOP:
      firstY = iconV == ICON_AT_BOTTOM ? (icon.iy - block) / 2 : icon.rb.top;
      break;
    case LAYOUT_BS_BOTTOM:
      firstY = iconV == ICON_AT_TOP ? h - (h - icon.rt.top - block) / 2 - block : icon.rt.bottom - block;
      break;
    default:
      firstY = (h - block) / 2;
      break;
  }

  const int widest = lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
  std::vector<LinePlace> out;
  out.reserve(lineWidths.size());
  for (int i = 0; i < n; ++i) {
    const int lw = lineWidths[static_cast<std::size_t>(i)];
    int x;
    switch (buttonStyle & (LAYOUT_BS_LEFT | LAYOUT_BS_RIGHT)) {
      case LAYOUT_BS_LEFT:
        x = iconH == ICON_AT_RIGHT ? (icon.ix - lw) / 2 : icon.r.left;
        break;
      case LAYOUT_BS_RIGHT:
        x = iconH == ICON_AT_LEFT ? w - (w - icon.rl.left - lw) / 2 - lw : icon.rl.right - lw;
        break;
      default: {
        // Centring rounds by look. A spare of 41 gives x=20, which the themed look moves to 19; a
        // spare of 40 gives 20, which the classic look moves to 19.
        const int spare = w - widest;
        x = spare / 2;
        const bool odd = spare % 2 != 0;
        if (look == ButtonLook::Themed ? odd : !odd) x -= 1;
        break;
      }
    }
    out.push_back({x, firstY + i * lineHeight});
  }
  return out;
}

// Each of the low three bytes gets tint*127 + face*128 over 255, rounded. The top byte is dropped.
// For example, face 192 and tint 255 gives 57088/255 = 223.
std::uint32_t TintBlend(std::uint32_t face, std::uint32_t tint) {
  constexpr unsigned alpha = 127;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned f = (face >> shift) & 0xFF;
    const unsigned t = (tint >> shift) & 0xFF;
    const unsigned c = (t * alpha + f * (255 - alpha) + 127) / 255;
    out |= c << shift;
  }
  return out;
}

}  // namespace zz
