#pragma once

#include <QByteArray>
#include <QImage>

#include <stdexcept>

namespace SetupCtrls {

// A JPEG stream that libjpeg could not decode; what() carries libjpeg's own message.
class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest picture decoded: a side of at most kMaxJpegSide pixels and at most kMaxJpegPixels in all.
inline constexpr unsigned kMaxJpegSide = 16384;
inline constexpr unsigned long long kMaxJpegPixels = 64ull * 1024 * 1024;

// Decodes a whole JPEG stream at full size into 24-bit RGB (QImage::Format_RGB888), choosing quality over
// speed. Throws JpegError on a corrupt, truncated or empty stream and on a picture beyond the limits above;
// never exits the process.
QImage decodeJpeg(const QByteArray &stream);

} // namespace SetupCtrls
