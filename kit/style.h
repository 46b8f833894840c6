#pragma once
// The console's look: one style sheet for the whole application.

#include <QString>

namespace kd::kit::detail {

const QString& kitStyleSheet();
// The thin scroll bars (no arrow buttons, transparent track, rounded slider).
const QString& thinScrollBarStyle();

}  // namespace kd::kit::detail
