/*
 * Runs the payment-code intake of the shop forms. runPaymentQrIntake picks a picture, takes the
 * loading layer and hands decodePaymentPicture to a service worker. The worker's result goes back
 * through kit::callOnUiThread to finishIntake, which closes the layer and then either fills the
 * code edit or shows the failure tip. decodePaymentPicture asks the online services first. It
 * falls back to this machine's reader only when the services neither decoded the picture nor found
 * several codes in it.
 */
#include "pages/shop/payment_qr_intake.h"

#include <optional>

#include "platform/qr_decode.h"
#include "platform/system_info.h"
#include "service/api_call.h"
#include "service/qr_online_decode.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/open_file_dialog.h"
#include "ui/toasts.h"

namespace kd {
namespace {

// The loading layer is closed first in every case. A success writes only into a code edit that is
// still live, since the form may have closed while the worker was decoding.
void finishIntake(const LoadingTicket& loading, kit::Handle codeEdit,
                  const PaymentPictureDecode& result) {
    closeLoading(loading);
    if (!result.decoded) {
        showTips(kQrDecodeFailedText);
    } else if (kit::isLive(codeEdit)) {
        setEditText(codeEdit, result.text);
    }
}

}  // namespace

PaymentPictureDecode decodePaymentPicture(const std::string& path,
                                          const QrIntakeSettings& settings) {
    std::string bytes;
    // A file that cannot be read gives the default result, with decoded false, and no service is
    // asked.
    if (platform::readImageFile(path, bytes) != 1) {
        return {};
    }
    const OnlineQrDecode online = decodeQrOnline(settings, bytes);
    if (online.outcome == OnlineQrDecode::Outcome::decoded) {
        return {true, online.text};
    }
    // Several codes found online ends the decode at once: the local reader is not asked, because
    // it could pick any one of them.
    if (online.outcome == OnlineQrDecode::Outcome::severalCodes) {
        return {};
    }
    const platform::QrDecodeResult local = platform::decodeQrImage(bytes);
    // Only a local result of 1 counts as decoded, and then the first of its texts is taken.
    if (local.result != 1) {
        return {};
    }
    return {true, local.texts.front()};
}

void runPaymentQrIntake(kit::Handle codeEdit) {
    const std::string path = openFileDialog(mainWindow(), platform::desktopFolder(),
                                            "选择没有金额的收款码", "图片文件|*.jpg;*.png;*.bmp");
    if (path.empty()) {
        return;
    }
    // No ticket means a loading layer is already shown, so the intake stops without decoding.
    const std::optional<LoadingTicket> loading = openLoading();
    if (!loading) {
        return;
    }
    // The services may take their time-outs: the window keeps answering meanwhile.
    const bool started =
        startServiceWorker([path, codeEdit, loading = *loading, settings = qrIntakeSettings()] {
            const PaymentPictureDecode result = decodePaymentPicture(path, settings);
            kit::callOnUiThread([&] {
                finishIntake(loading, codeEdit, result);
                return std::intptr_t{0};
            });
        });
    // If the worker cannot start, the intake finishes at once with an empty result: the layer
    // closes and the failure tip shows.
    if (!started) {
        finishIntake(*loading, codeEdit, {});
    }
}

}  // namespace kd
