// Text as the program keeps it (UTF-8) and as the wide Win32 calls take it (UTF-16).
// File names on Windows are any sequence of 16-bit units, unpaired surrogates included; they
// are carried through as their three-byte forms (WTF-8), so every name survives the round trip
// and two different names never become one.
#pragma once
#include <string>
#include <string_view>

namespace zz {

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

// The path with the "\\?\" prefix that makes the file calls take it exactly as it stands: no
// trailing dot or blank stripped, no device name (CON, aux.txt) reached, no 260-character limit.
// Only full paths get it ("C:\..." and "\\server\share\..." as "\\?\UNC\server\share\...");
// anything else, or a path that already has it, is returned unchanged. Forward slashes are
// turned into backslashes only in paths that receive the prefix, as the prefix turns off the
// system's own conversion.
std::string ExactPath(std::string_view path);

}  // namespace zz
