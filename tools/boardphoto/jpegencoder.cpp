/*
 * Compresses an image to JPEG in memory with libjpeg, and searches for the quality that gives a
 * wanted file size. The search encodes the whole image anew at each step and keeps the closest
 * result so far, so the caller receives finished bytes and need not encode again.
 */
#include "jpegencoder.h"

#include <QImage>

#include <cstdio> // IWYU pragma: keep (jpeglib.h needs FILE declared first)
#include <cstdlib>
#include <utility>

#include <jpeglib.h>

namespace tools {

std::vector<unsigned char> encodeJpeg(const QImage &source, int quality)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr); // the default handler ends the tool on an error, which is fine here
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output and has set both variables by the end of jpeg_finish_compress;
    // the buffer is then ours to free, once it is copied into the vector.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite the settings below, and
    // jpeg_set_colorspace resets the sampling factors, so this order has to stay.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 72;
    cinfo.Y_density = 72;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto *row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

SizedJpeg encodeJpegNearSize(const QImage &source, long targetBytes)
{
    // The file size grows with the quality; find the quality whose file comes nearest the target.
    SizedJpeg best;
    // These 69 qualities take at most 7 encodings: 64 first, then 81 if that file is too small, or
    // 46 if it is not.
    int low = 30, high = 98;
    while (low <= high) {
        const int q = (low + high) / 2;
        std::vector<unsigned char> bytes = encodeJpeg(source, q);
        const long size = static_cast<long>(bytes.size());
        // On a tie the quality tried earlier stays.
        if (best.bytes.empty() ||
            std::labs(size - targetBytes) < std::labs(static_cast<long>(best.bytes.size()) - targetBytes)) {
            best.bytes = std::move(bytes);
            best.quality = q;
        }
        if (size < targetBytes)
            low = q + 1;
        else
            high = q - 1;
    }
    return best;
}

} // namespace tools
