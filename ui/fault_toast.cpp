#include "ui/fault_toast.h"

#include "kit/guard.h"
#include "ui/toasts.h"

namespace kd {

void showFaultsAsToasts() {
    // Every fault report shows the same error toast; its text is ignored.
    kit::setFaultHook([](std::string_view) { showTips(kFaultMessage, TipsKind::Error); });
}

}  // namespace kd
