// The drive selector's rules apart from the platform: which roots of the system's drive-strings
// sequence are listed, how an entry's text is composed, and where an entry's text is drawn.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zz {

inline constexpr std::size_t kDriveLabelMax = 260;

// The roots of a logical drive-strings sequence (each root ended by a NUL, the whole ended by a
// second NUL) in the system's order, empty entries skipped. Floppies are left out only when they
// lead the sequence: a leading "a:\" goes, and then a leading "b:\".
std::vector<std::string> ListedDriveRoots(std::string_view sequence);

// The label of a shell display name: the text before the first "(", trimmed of spaces and cut
// to 260 characters; empty when there is no bracket.
std::string DriveLabel(std::string_view displayName);

// "D:" from the root, upper-cased, then "  (label)" when the display name yields a label.
std::string DriveEntryText(std::string_view root, std::string_view displayName);

// The root an entry text stands for: its first character followed by ":\".
std::string DriveRootOfEntry(std::string_view entryText);

// Top of a text line centred in [top, bottom): (top + bottom - height) / 2, a half going to the
// even neighbour.
int CentredTextTop(int top, int bottom, int fontHeight);

}  // namespace zz
