#pragma once
// A layout's plain element (a frame holding others). Most frames have no look of their own: the
// style sheet gives a frame without a class nothing to draw, yet working out its rules is most
// of what a frame costs as a page is shown. Such a frame takes its polish as done; a list row
// draws its own ground and line in the looks the style sheet gives rows. A frame that gets a
// class or a style sheet of its own (or under one) goes back to the style sheet.

#include <QWidget>

namespace kd::kit::detail {

class KitFrame final : public QWidget {
public:
    explicit KitFrame(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Nothing but the kit's row rules could give the frame a look.
    bool plain() const;
    bool isRow() const;

    bool m_own = false;  // polished by itself, not by the style sheet
};

}  // namespace kd::kit::detail
