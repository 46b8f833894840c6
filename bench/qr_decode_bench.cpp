// The payment-code intake's local decode of a 12-megapixel photo (the file read, the picture
// loaded and read on a worker, the text handed back), against the QR reader itself called
// directly on the same picture already in memory, with the same reader settings: in colour, as
// the reader's own command-line tool loads a photo (RGB), and in grey, the reader's cheapest
// input. The intake should stay within 1.5 times the reader's own time on the colour picture.
//
// Alternate the two and take medians:
//   build/bin/qr_decode_bench --benchmark_repetitions=15
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <future>
#include <string>
#include <thread>

#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include "platform/qr_decode.h"
#include "platform/qr_reader_hints.h"
#include "tests/support/qr_pictures.h"

namespace {

constexpr const char* kCode = "https://qr.alipay.com/fkx17237kcwdbjj3tpyjf6a";

struct Photo {
    QTemporaryDir dir;
    std::string path;
    QImage colour;  // the same file, loaded once: RGB, 3 bytes a pixel
    QImage grey;
};

const Photo& photo() {
    static Photo p = [] {
        Photo made;
        made.path = made.dir.filePath(QStringLiteral("photo.jpg")).toStdString();
        // 4000 x 3000, the code turned a little, saved as a phone saves a photo.
        kd::testing::qrPhoto(kCode, 4000, 3000, 8.0)
            .save(QString::fromStdString(made.path), "JPG", 90);
        QImage loaded(QString::fromStdString(made.path));
        made.colour = loaded.convertToFormat(QImage::Format_RGB888);
        made.grey = loaded.convertToFormat(QImage::Format_Grayscale8);
        return made;
    }();
    return p;
}

void BM_IntakeLocalDecode(benchmark::State& state) {
    const std::string& path = photo().path;
    for (auto _ : state) {
        std::promise<std::string> handBack;
        std::thread worker([&] {
            const kd::platform::QrDecodeResult r = kd::platform::decodeQrFile(path);
            handBack.set_value(r.result == 1 ? r.texts.front() : std::string());
        });
        const std::string text = handBack.get_future().get();
        worker.join();
        if (text != kCode) {
            state.SkipWithError("the photo was not read");
            break;
        }
    }
}

void readDirectly(benchmark::State& state, const QImage& image, ZXing::ImageFormat format) {
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), format,
                                static_cast<int>(image.bytesPerLine()));
    const ZXing::DecodeHints hints = kd::platform::qrReaderHints();
    for (auto _ : state) {
        const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
        if (results.size() != 1 || results.front().text() != kCode) {
            state.SkipWithError("the photo was not read");
            break;
        }
    }
}

void BM_QrReaderDirectColour(benchmark::State& state) {
    readDirectly(state, photo().colour, ZXing::ImageFormat::RGB);
}

void BM_QrReaderDirectGrey(benchmark::State& state) {
    readDirectly(state, photo().grey, ZXing::ImageFormat::Lum);
}

BENCHMARK(BM_IntakeLocalDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrReaderDirectColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrReaderDirectGrey)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Picture formats come from the platform's plug-ins, which need an application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    photo();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
