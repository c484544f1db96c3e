/*
 * Converts between UTF-8 and UTF-16 by hand and adds the long-path prefix to full paths. Malformed
 * UTF-8 turns each bad lead byte into U+FFFD and moves on one byte, so decoding never stops early.
 * Three-byte forms of surrogates decode back into lone units, which lets names encoded by
 * Utf8FromUtf16 come back unchanged.
 */
#include "win/wide_text.h"

namespace zz {

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  // cont is true only for a byte inside the text of the form 10xxxxxx; a missing or wrong
  // continuation leaves the lead byte as U+FFFD.
  auto cont = [&](std::size_t at) {
    return at < n && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b < 0xE0 && cont(i + 1)) {
      cp = (char32_t(b & 0x1F) << 6) | (text[i + 1] & 0x3F);
      len = 2;
    } else if (b >= 0xE0 && b < 0xF0 && cont(i + 1) && cont(i + 2)) {
      cp = (char32_t(b & 0x0F) << 12) | (char32_t(text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      // Values from 0xD800 to 0xDFFF are accepted, since they are how lone surrogates travel as
      // WTF-8.
      if (cp >= 0x800) len = 3; else cp = 0xFFFD;  // overlong forms are not taken
    } else if (b >= 0xF0 && b < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = (char32_t(b & 0x07) << 18) | (char32_t(text[i + 1] & 0x3F) << 12) |
           (char32_t(text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
      // Below 0x10000 is overlong, and above 0x10FFFF is outside Unicode.
      if (cp >= 0x10000 && cp <= 0x10FFFF) len = 4; else cp = 0xFFFD;
    }
    i += len;
    // Example: U+1F600 leaves 0xF600, which becomes the pair D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t cp = text[i];
    // Only a high unit followed directly by a low unit is joined; D83D DE00 becomes U+1F600 and
    // four bytes.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    // An unpaired surrogate falls through to the three-byte form, like any other unit.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string ExactPath(std::string_view path) {
  auto slash = [](char c) { return c == '\\' || c == '/'; };
  auto backslashed = [](std::string_view p) {
    std::string s(p);
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  };
  if (path.size() >= 4 && slash(path[0]) && slash(path[1]) && (path[2] == '?' || path[2] == '.') &&
      slash(path[3]))
    return std::string(path);
  const bool letter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                      path[1] == ':' && slash(path[2]);
  if (letter) return "\\\\?\\" + backslashed(path);
  // "//srv/share/f" becomes "\\?\UNC\srv\share\f". Relative paths, "C:x" and "\x" fall through
  // unchanged.
  if (path.size() >= 3 && slash(path[0]) && slash(path[1]) && !slash(path[2]))
    return "\\\\?\\UNC\\" + backslashed(path.substr(2));
  return std::string(path);
}

}  // namespace zz
