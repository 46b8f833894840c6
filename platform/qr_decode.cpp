/*
 * Reads an image file into memory and looks for QR symbols in it, giving the texts found or a
 * negative error code. readImageFile loads only regular files and maps errno values to the shared
 * error codes. decodeQrImage sends JPEG data first through a libjpeg decode straight to one grey
 * byte per pixel. It falls back to Qt's image readers for other formats and for JPEGs that decode
 * fails on. Both paths end in readCodes, and both take their pixel budget from Qt's reader
 * allocation limit.
 */
#include "platform/qr_decode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include <jpeglib.h>

#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include "platform/qr_reader_hints.h"

namespace kd::platform {
namespace {

// Maps an errno from open, fstat or read to a result code: missing or unreachable paths become
// kQrFileNotFound, resources held elsewhere kQrFileBusy, ENOMEM kQrOutOfMemory, and every other
// value kQrReadError.
int readErrorOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kQrFileNotFound;
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK:
            return kQrFileBusy;
        case ENOMEM:
            return kQrOutOfMemory;
        default:
            return kQrReadError;
    }
}

// The image as the reader sees it: 32-bit pixels are read in place, anything else as grey.
struct ReaderImage {
    QImage image;
    ZXing::ImageFormat format = ZXing::ImageFormat::None;
};

// Grayscale8 passes through as Lum and the three 32-bit RGB formats pass as BGRX, both without a
// copy; any other format is converted to Grayscale8 first. A failed conversion yields a null
// image, which the caller reports as out of memory.
ReaderImage readerImage(QImage image) {
    switch (image.format()) {
        case QImage::Format_Grayscale8:
            return {std::move(image), ZXing::ImageFormat::Lum};
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            // 0xAARRGGBB words: blue comes first in memory on this (little-endian) machine.
            return {std::move(image), ZXing::ImageFormat::BGRX};
        default:
            return {image.convertToFormat(QImage::Format_Grayscale8), ZXing::ImageFormat::Lum};
    }
}

// Transparent pixels count as white, as a viewer shows them on a light page.
void flattenAlpha(QImage& image) {
    if (!image.hasAlphaChannel()) {
        return;
    }
    // Painting onto an opaque white canvas composites each pixel over white, so a fully
    // transparent pixel ends up white. The result is RGB32, which readerImage then passes as BGRX
    // without conversion.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // The painter holds flat as its device until ended, so it is ended before flat is moved into
    // image.
    painter.end();
    image = std::move(flat);
}

// A picture in grey, one byte a pixel.
struct GreyPicture {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

// A JPEG stream starts with the SOI marker FF D8 followed by the FF of the next marker; these
// three bytes screen out other formats before libjpeg is tried.
bool isJpeg(std::string_view bytes) {
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// manager must stay the first member: libjpeg hands back err pointing at manager, and onJpegError
// casts it to the whole struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects error_exit never to return; jumping back to the setjmp in readJpegGrey replaces
// the default, which ends the process.
[[noreturn]] void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Library warnings are dropped instead of being printed.
void onJpegMessage(j_common_ptr) {}

std::size_t pictureByteLimit() {
    return static_cast<std::size_t>(QImageReader::allocationLimit()) * 1024 * 1024;
}

// read leaves the pixels in out; failed means a library error, and the caller then tries the Qt
// path; tooLarge means the budget was exceeded or allocation failed, and the caller reports out of
// memory without trying Qt.
enum class JpegRead { read, failed, tooLarge };

// Photos are JPEG: decoded straight to grey, their brightness is all the reader looks at, which
// spares the colour conversion of a full load. Anything the library cannot turn grey (CMYK) or
// read fails here and goes the general way.
JpegRead readJpegGrey(std::string_view bytes, GreyPicture& out) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.output_message = onJpegMessage;
    // Nothing with a destructor is made between here and the library's last call.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return JpegRead::failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // libjpeg honours out_color_space only when it is set between reading the header and starting
    // the decompression, so the order of these calls matters.
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    const std::size_t width = info.output_width;
    const std::size_t height = info.output_height;
    // One byte per grey pixel, so the need is width times height: 8000 by 6000 is 48,000,000
    // bytes, below a 256 MB limit of 268,435,456.
    if (width * height > pictureByteLimit()) {
        jpeg_destroy_decompress(&info);
        return JpegRead::tooLarge;
    }
    // resize can throw; catching it here lets the decompressor be destroyed instead of being
    // skipped by the outer catch in decodeQrImage.
    try {
        out.pixels.resize(width * height);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&info);
        return JpegRead::tooLarge;
    }
    // Whole bands of rows at a time: the library hands them out without copying them between.
    JSAMPROW rows[16];
    // Each pass points up to 16 row pointers at consecutive rows of out.pixels, with row r
    // starting at r times width. The last band may be shorter: 1000 rows leave 8 after 62 full
    // bands. A short read resumes from output_scanline.
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            rows[i] = out.pixels.data() + (first + i) * width;
        }
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return JpegRead::read;
}

// Runs ZXing over the whole view with qrReaderHints and keeps the text of each valid result in
// returned order; an empty list means no symbol.
std::vector<std::string> readCodes(const ZXing::ImageView& view) {
    std::vector<std::string> texts;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, qrReaderHints())) {
        if (r.isValid()) {
            texts.push_back(r.text());
        }
    }
    return texts;
}

}  // namespace

// Gives 1 with the whole file in bytes; on any failure bytes is cleared and a negative code
// returned. fstat lets only regular files through, so directories, devices and pipes give
// kQrReadError.
int readImageFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Not blocking: a named pipe picked by mistake must not hang the intake.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return readErrorOf(errno);
    }
    struct stat info {};
    int result = 1;
    if (::fstat(fd, &info) != 0) {
        result = readErrorOf(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result = kQrReadError;
    } else {
        try {
            // Reserving the size from fstat avoids regrowth. Reading on until read returns 0 still
            // takes a file that grew meanwhile. A size too large to reserve throws and is reported
            // as out of memory.
            bytes.reserve(static_cast<std::size_t>(info.st_size));
            char buffer[1 << 16];
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                // A read interrupted by a signal is retried, not reported.
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got < 0) {
                    result = readErrorOf(errno);
                    break;
                }
                if (got == 0) {
                    break;
                }
                bytes.append(buffer, static_cast<std::size_t>(got));
            }
        } catch (const std::bad_alloc&) {
            result = kQrOutOfMemory;
        }
    }
    ::close(fd);
    if (result != 1) {
        bytes.clear();
    }
    return result;
}

// The result is the number of texts, so 0 means a readable picture with no code. A JPEG that
// libjpeg fails on reaches Qt with the same bytes.
QrDecodeResult decodeQrImage(std::string_view imageBytes) {
    QrDecodeResult out;
    try {
        if (isJpeg(imageBytes)) {
            GreyPicture grey;
            const JpegRead read = readJpegGrey(imageBytes, grey);
            if (read == JpegRead::tooLarge) {
                out.result = kQrOutOfMemory;
                return out;
            }
            if (read == JpegRead::read) {
                out.texts = readCodes(ZXing::ImageView(grey.pixels.data(), grey.width, grey.height,
                                                       ZXing::ImageFormat::Lum));
                out.result = static_cast<int>(out.texts.size());
                return out;
            }
        }
        // fromRawData wraps the caller's bytes without copying them, so imageBytes must outlive
        // data, buffer and reader, all of which end in this scope.
        QByteArray data =
            QByteArray::fromRawData(imageBytes.data(), static_cast<qsizetype>(imageBytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!reader.canRead()) {
            out.result = kQrUnreadableFormat;
            return out;
        }
        // The header size is taken before read(), since a failed read leaves nothing else to judge
        // the picture by.
        const QSize size = reader.size();
        QImage image = reader.read();
        if (image.isNull()) {
            // A header that reads but pixels that cannot be held: the picture is too large.
            const bool tooLarge =
                size.isValid() && static_cast<double>(size.width()) * size.height() * 4.0 >
                                      static_cast<double>(pictureByteLimit());
            // Estimated at four bytes a pixel: 10000 by 8000 gives 320,000,000 bytes, above a 256
            // MB limit, so out of memory; an invalid size or one within budget counts as an
            // unreadable format.
            out.result = tooLarge ? kQrOutOfMemory : kQrUnreadableFormat;
            return out;
        }
        flattenAlpha(image);
        const ReaderImage view = readerImage(std::move(image));
        // convertToFormat gives a null image when it cannot allocate, so a null here means memory,
        // not format.
        if (view.image.isNull()) {
            out.result = kQrOutOfMemory;
            return out;
        }
        // bytesPerLine passes Qt's row stride, which can include padding beyond width times pixel
        // size.
        out.texts = readCodes(ZXing::ImageView(view.image.constBits(), view.image.width(),
                                               view.image.height(), view.format,
                                               static_cast<int>(view.image.bytesPerLine())));
        out.result = static_cast<int>(out.texts.size());
    } catch (const std::bad_alloc&) {
        out = {};
        out.result = kQrOutOfMemory;
    }
    return out;
}

// Read errors pass straight through with no texts; only a successful read (1) reaches the decoder.
QrDecodeResult decodeQrFile(const std::string& path) {
    std::string bytes;
    const int read = readImageFile(path, bytes);
    if (read != 1) {
        return {read, {}};
    }
    return decodeQrImage(bytes);
}

// Positive counts and unknown values give an empty view; the literals have static storage, so a
// returned view stays valid.
std::string_view qrDecodeMessage(int result) {
    switch (result) {
        case 0:
            return "未找到 QR 代码符号。";
        case kQrFileNotFound:
            return "文件未找到！";
        case kQrReadError:
            return "读取文件时发生错误。";
        case kQrUnreadableFormat:
            return "无法读取此格式文件。";
        case kQrFileBusy:
            return "共享冲突，无法读取文件。";
        case kQrOutOfMemory:
            return "内存不足。";
        default:
            return {};
    }
}

}  // namespace kd::platform
