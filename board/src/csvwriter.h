#pragma once

#include <cstdint>
#include <string>

// The lines as a CSV table: a column "time" in seconds from the first read, then one column per line A0 ...
// C7 with its level; a row for the first read and one per poll in which a line changed.
namespace talvo24 {

std::string csvHeader();
std::string csvRow(std::int64_t at, std::uint32_t levels);

} // namespace talvo24
