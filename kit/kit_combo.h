#pragma once
// A combo box that asks its handlers before the drop list opens and keeps a fixed drop height.
// It makes its drop list when the list is first wanted, not when the style sheet tells it of a
// font it already has: a combo takes any news of its font by making the drop list (a window
// of its own with a list view, scrollers and a menu's looks) at once.

#include <QComboBox>
#include <QString>

namespace kd::kit::detail {

class KitCombo final : public QComboBox {
public:
    explicit KitCombo(QWidget* parent = nullptr);
    void setDropHeight(int h) { m_dropHeight = h; }
    int dropHeight() const { return m_dropHeight; }
    void showPopup() override;

protected:
    bool event(QEvent* e) override;

private:
    int m_dropHeight = 0;
    QString m_fontKey;  // the font the combo was last told of
};

}  // namespace kd::kit::detail
