#pragma once

#include <mutex>

// One ORVUSB call at a time in the process: the maker's library promises nothing about threads, and the
// poll thread reads while other threads set lines.
namespace talvo24 {

std::mutex &callLock();

} // namespace talvo24
