// In-memory dialog templates (the platform's DLGTEMPLATE with a font, and its items) built as
// words, apart from the platform so the layout of the bytes is tested natively.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

// Predefined control classes, by the atoms the dialog manager knows.
inline constexpr std::uint16_t kClassButton = 0x0080;
inline constexpr std::uint16_t kClassEdit = 0x0081;
inline constexpr std::uint16_t kClassStatic = 0x0082;
inline constexpr std::uint16_t kClassComboBox = 0x0085;

struct DialogItem {
  int id = -1;
  std::uint16_t classAtom = 0;  // 0: className is used
  std::string className;
  std::string text;
  int resourceText = 0;  // non-zero: the text is this resource number (an icon of a static)
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

class DialogTemplate {
 public:
  // style must include the set-font style for the font to be read by the dialog manager.
  DialogTemplate(std::uint32_t style, std::uint32_t exStyle, int cx, int cy, std::string_view title,
                 int pointSize, std::string_view fontName);

  void Add(const DialogItem& item);
  int Count() const { return count_; }

  // The template, aligned on a DWORD, ready for the dialog manager.
  const void* Data() const { return words_.data(); }
  const std::vector<std::uint16_t>& Words() const { return words_; }

 private:
  void Text(std::string_view text);
  void Dword(std::uint32_t value);
  void AlignDword();
  std::vector<std::uint16_t> words_;
  int count_ = 0;
};

}  // namespace zz
