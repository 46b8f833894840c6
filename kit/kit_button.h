#pragma once
// A plain button: it shows a checked look when told to, but never flips it on a click
// (list tick boxes and copy cells set their look themselves).

#include <QPushButton>

namespace kd::kit::detail {

class KitButton final : public QPushButton {
public:
    explicit KitButton(QWidget* parent = nullptr) : QPushButton(parent) { setCheckable(true); }

protected:
    void nextCheckState() override {}
};

}  // namespace kd::kit::detail
