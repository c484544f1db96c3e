// Sizes, names and limits the free-space wipe takes from the volume and the pass's block: the
// tail writes that fill a drive's last allocation units, and the small files that take over
// the free records of an NTFS file table.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/patterns.h"

namespace zz {

// Write sizes of the tail fill after a block did not fit: halves of the block down to the
// volume's allocation unit, each tried again while it is stored whole. A unit of 0 (unknown)
// counts as 512 bytes, the smallest there is; none is needed for a unit as large as a block.
std::vector<std::uint32_t> TailWriteSizes(std::uint32_t allocationUnit);

// The long name a file-table file is created under before it takes its work-file number:
// "Morvo_" + characters made of the block's bytes, two at a time as UTF-16 units (so the name
// area of the file record receives the pattern's bytes) + ".tmp". A unit no file name may hold
// is replaced by its low byte where that is a name character, else by '0'. The name stays
// within 255 UTF-16 units and 255 UTF-8 bytes (the longest name Wine passes through whole).
std::u16string TableFileLongName(const FillBlock& block);

// The largest multiple of 8 from 8 to `limit` for which `fits` holds, when `fits` holds for
// every size below one that fits; 0 when not even 8 fits. Each size is tried at most once.
std::uint32_t LargestFitting(std::uint32_t limit, const std::function<bool(std::uint32_t)>& fits);

// How much space the file-table step frees at a time from the last work file, so that the
// work folder's index can grow on a full drive: 16 allocation units, at least 64 KiB.
std::uint64_t TableGiveBack(std::uint32_t allocationUnit);

// Whether the space the file-table files have used since the last check is what their index
// entries take (at most 512 bytes a file), not the file table itself growing (1 KiB or more
// per record) or data that left its record.
bool TableSpaceAffordable(std::uint64_t consumed, std::uint64_t files);

inline constexpr std::uint32_t kLargestFileRecord = 4096;  // file record size of any NTFS
inline constexpr std::uint64_t kTableCheckFiles = 128;     // files between two space checks
inline constexpr std::uint64_t kTableFileLimit = 1048576;  // files of one step, at most

}  // namespace zz
