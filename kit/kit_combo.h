#pragma once
// A combo box that asks its handlers before the drop list opens and keeps a fixed drop height.

#include <QComboBox>

namespace kd::kit::detail {

class KitCombo final : public QComboBox {
public:
    explicit KitCombo(QWidget* parent = nullptr);
    void setDropHeight(int h) { m_dropHeight = h; }
    int dropHeight() const { return m_dropHeight; }
    void showPopup() override;

private:
    int m_dropHeight = 0;
};

}  // namespace kd::kit::detail
