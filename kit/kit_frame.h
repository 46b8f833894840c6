#pragma once
// A layout's plain element (a frame holding others). Most frames have no look of their own: the
// style sheet gives a frame without a class nothing to draw, yet working out its rules is most
// of what a frame costs as a page is shown. Such a frame takes its polish as done; a list row
// draws its own ground and line in the looks the style sheet gives rows. A frame made with a
// class (a card, a bar) that only the application's style sheet reaches takes its class's look
// (kit/class_look.h) and draws its ground and border through its class's stand-in. A frame that
// gets a class or a style sheet of its own (or under one) once shown goes back to the style
// sheet.

#include <QWidget>

namespace kd::kit::detail {

struct ClassLook;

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
    bool lookChangedBy(const QEvent* e) const;

    bool m_own = false;                 // polished by itself, not by the style sheet
    const ClassLook* m_look = nullptr;  // drawn through its class's stand-in
};

}  // namespace kd::kit::detail
