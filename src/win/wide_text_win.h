// The wide Win32 calls' side of the program's UTF-8 texts (mingw's wchar_t is 16 bits).
#pragma once
#include <string>
#include <string_view>

#include "win/wide_text.h"

namespace zz {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

inline std::wstring Wide(std::string_view utf8) {
  std::u16string w = Utf16FromUtf8(utf8);
  return std::wstring(w.begin(), w.end());
}

inline std::string Narrow(std::wstring_view wide) {
  return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// The exact, prefixed wide path for every file operation on a user's file.
inline std::wstring WideExactPath(std::string_view utf8Path) { return Wide(ExactPath(utf8Path)); }

}  // namespace zz
