#include "win/dialog_template.h"

namespace zz {

DialogTemplate::DialogTemplate(std::uint32_t style, std::uint32_t exStyle, int cx, int cy,
                               std::string_view title, int pointSize, std::string_view fontName) {
  Dword(style);
  Dword(exStyle);
  words_.push_back(0);  // item count, raised by Add
  words_.push_back(0);  // x, y: the dialog is centred by its style
  words_.push_back(0);
  words_.push_back(static_cast<std::uint16_t>(cx));
  words_.push_back(static_cast<std::uint16_t>(cy));
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the standard dialog class
  Text(title);
  words_.push_back(static_cast<std::uint16_t>(pointSize));
  Text(fontName);
}

void DialogTemplate::Add(const DialogItem& item) {
  AlignDword();
  Dword(item.style);
  Dword(item.exStyle);
  words_.push_back(static_cast<std::uint16_t>(item.x));
  words_.push_back(static_cast<std::uint16_t>(item.y));
  words_.push_back(static_cast<std::uint16_t>(item.cx));
  words_.push_back(static_cast<std::uint16_t>(item.cy));
  words_.push_back(static_cast<std::uint16_t>(item.id));
  if (item.classAtom != 0) {
    words_.push_back(0xFFFF);
    words_.push_back(item.classAtom);
  } else {
    Text(item.className);
  }
  if (item.resourceText != 0) {
    words_.push_back(0xFFFF);
    words_.push_back(static_cast<std::uint16_t>(item.resourceText));
  } else {
    Text(item.text);
  }
  words_.push_back(0);  // no creation data
  ++count_;
  words_[4] = static_cast<std::uint16_t>(count_);
}

// The program's texts are single-byte; each byte becomes one UTF-16 unit.
void DialogTemplate::Text(std::string_view text) {
  for (char c : text) words_.push_back(static_cast<unsigned char>(c));
  words_.push_back(0);
}

void DialogTemplate::Dword(std::uint32_t value) {
  words_.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
  words_.push_back(static_cast<std::uint16_t>(value >> 16));
}

void DialogTemplate::AlignDword() {
  if (words_.size() % 2 != 0) words_.push_back(0);
}

}  // namespace zz
