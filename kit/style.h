#pragma once
// The console's look: one style sheet for the whole application.

#include <QString>

namespace kd::kit::detail {

const QString& kitStyleSheet();

}  // namespace kd::kit::detail
