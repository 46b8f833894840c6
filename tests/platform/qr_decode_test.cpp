// The local QR decoder on pictures made by the test: formats, no code, several codes, broken
// and missing files, a turned photo, and the texts of its results.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qr_decode.h"
#include "tests/support/qr_pictures.h"

namespace kd {
namespace {

namespace p = platform;

class QrDecodeTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Passing a null format makes Qt choose it from the file suffix, and a quality of -1 keeps
    // Qt's default. If saving fails, the path is still returned and the decode then reports a
    // missing file.
    std::string save(const QImage& image, const std::string& name, int quality = -1) const {
        const std::string file = path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(file), nullptr, quality)) << name;
        return file;
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = path(name);
        // The bytes are written in binary mode with nothing added. The temporary stream is flushed
        // and closed at the end of this statement, before the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // The folder and every file saved in it are removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

constexpr const char* kAlipay = "https://qr.alipay.com/fkx17237kcwdbjj3tpyjf6a";

// The same one-code picture is tried as PNG, JPEG and BMP. In the result, result is the number of
// codes found and texts holds their decoded texts.
TEST_F(QrDecodeTest, OneCodeInEveryPictureFormat) {
    for (const char* name : {"code.png", "code.jpg", "code.bmp"}) {
        const p::QrDecodeResult r = p::decodeQrFile(save(testing::qrPicture({kAlipay}), name));
        EXPECT_EQ(r.result, 1) << name;
        EXPECT_EQ(r.texts, std::vector<std::string>{kAlipay}) << name;
    }
}

TEST_F(QrDecodeTest, TextIsKeptWholeAsUtf8) {
    // "😀" has no code-page-936 form: the text must not end before it.
    for (const std::string text : {"wxp://f2f0收款码😀尾", "支付宝·二维码 €", "收款"}) {
        const p::QrDecodeResult r = p::decodeQrFile(save(testing::qrPicture({text}), "cn.png"));
        ASSERT_EQ(r.result, 1) << text;
        EXPECT_EQ(r.texts.front(), text);
    }
}

// The decoder gives no fixed order for several codes, so the texts are sorted before the
// comparison.
TEST_F(QrDecodeTest, EveryCodeOfAPictureIsListed) {
    const p::QrDecodeResult r =
        p::decodeQrFile(save(testing::qrPicture({kAlipay, "wxp://f2f0Xa9bQ2lSx"}), "two.png"));
    EXPECT_EQ(r.result, 2);
    std::vector<std::string> texts = r.texts;
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{kAlipay, "wxp://f2f0Xa9bQ2lSx"}));
}

TEST_F(QrDecodeTest, TurnedNoisyPhotoAndTransparentScreenshot) {
    const QImage photo = testing::qrPhoto(kAlipay, 1600, 1200, 23.0);
    // JPEG quality 80 adds compression loss on top of the photo's turn and noise.
    EXPECT_EQ(p::decodeQrFile(save(photo, "photo.jpg", 80)).texts,
              std::vector<std::string>{kAlipay});
    // A phone photo stored on its side.
    EXPECT_EQ(
        p::decodeQrFile(save(photo.transformed(QTransform().rotate(90)), "side.jpg", 80)).texts,
        std::vector<std::string>{kAlipay});

    // Black modules on transparent pixels: the transparent part is the light background.
    QImage clear = testing::qrPicture({kAlipay}).convertToFormat(QImage::Format_ARGB32);
    // Every pure white pixel becomes fully transparent, so only the dark modules keep any opacity.
    for (int y = 0; y < clear.height(); ++y) {
        for (int x = 0; x < clear.width(); ++x) {
            if (clear.pixel(x, y) == qRgb(255, 255, 255)) {
                clear.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    EXPECT_EQ(p::decodeQrFile(save(clear, "clear.png")).texts, std::vector<std::string>{kAlipay});
}

TEST_F(QrDecodeTest, FailuresGiveTheirResultAndMessage) {
    // The bytes of a valid PNG, read back through the decoder's own reader, serve as the source of
    // the truncated copy below.
    const std::string png = [&] {
        std::string bytes;
        p::readImageFile(save(testing::qrPicture({kAlipay}), "good.png"), bytes);
        return bytes;
    }();
    struct Case {
        const char* what;
        std::string file;
        int result;
        const char* message;
    };
    // Result codes in these cases: 0 for a picture with no code; -1 for a missing file, including
    // one whose folder is missing; -2 when the path names the temporary folder itself; -3 when the
    // content cannot be read as a picture. The -3 cases are text, an empty file, a PNG cut to a
    // third of its bytes, and a JPEG signature followed by other bytes.
    const Case cases[] = {
        {"no code", save(testing::qrPicture({}), "blank.png"), 0, "未找到 QR 代码符号。"},
        {"missing file", path("nothing-here.png"), -1, "文件未找到！"},
        {"missing folder", path("no-folder/x.png"), -1, "文件未找到！"},
        {"a folder", path(""), -2, "读取文件时发生错误。"},
        {"not a picture", write("text.png", "this is not a picture"), -3, "无法读取此格式文件。"},
        {"empty file", write("empty.jpg", ""), -3, "无法读取此格式文件。"},
        {"cut short", write("cut.png", png.substr(0, png.size() / 3)), -3, "无法读取此格式文件。"},
        {"broken photo", write("broken.jpg", "\xFF\xD8\xFF\xE0 not a photo"), -3,
         "无法读取此格式文件。"},
    };
    for (const Case& c : cases) {
        const p::QrDecodeResult r = p::decodeQrFile(c.file);
        EXPECT_EQ(r.result, c.result) << c.what;
        // No failure ever carries decoded texts.
        EXPECT_TRUE(r.texts.empty()) << c.what;
        EXPECT_EQ(p::qrDecodeMessage(r.result), c.message) << c.what;
    }
    // Codes -4 and -5 have messages even though no case here produces them. An unknown negative
    // code and a positive count both give empty text.
    EXPECT_EQ(p::qrDecodeMessage(-4), "共享冲突，无法读取文件。");
    EXPECT_EQ(p::qrDecodeMessage(-5), "内存不足。");
    EXPECT_EQ(p::qrDecodeMessage(-6), "");
    EXPECT_EQ(p::qrDecodeMessage(1), "");
}

}  // namespace
}  // namespace kd
