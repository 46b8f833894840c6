/*
 * Builds the kit's single Qt style sheet, whose rules pick widgets by Qt class and by the kdKind
 * and kdRow properties and the class marks the kit sets on them. Each image reference is written
 * with an @IMAGES@ placeholder, and every occurrence is replaced by the program's directory
 * followed by /image/common/. The text sits in a function-local static, so it is built and the
 * path read on the first call only. The application object must already exist at that call,
 * because Qt's application directory lookup depends on it and the result is then kept for good.
 */
#include "kit/style.h"

#include <QCoreApplication>

namespace kd::kit::detail {

// The kit's push buttons, texts and frames take their looks from a stand-in of their class under
// a parent of their parent's class (kit/class_look.h): a rule for them may look at the widget's
// class and marks and at its parent's class, not further up.
// Colours: page #F4F6F9, surface #FFFFFF, line #E3E6EB, text #1F2329, muted #6B7280,
// accent #2F6FED (hover #2558C8), danger #E5484D.
const QString& kitStyleSheet() {
    // Pictures of the style (the combo's arrow, the check box's tick) beside the program.
    static const QString qss =
        QStringLiteral(R"(
* { font-family: "Noto Sans CJK SC"; }
QWidget { color: #1F2329; }
QWidget[kdKind="window"] { background: #F4F6F9; }
QWidget[class~="surface"], QWidget[class~="card"] {
    background: #FFFFFF; border: 1px solid #E3E6EB; border-radius: 8px; }
QWidget[class~="bar"] { background: #FFFFFF; border-bottom: 1px solid #E3E6EB; }
QWidget[class~="side"] { background: #1F2A3C; }
QWidget[class~="mask"] { background: rgba(15, 23, 42, 90); }
QWidget[class~="loading"] { background: rgba(244, 246, 249, 150); }
QWidget[class~="toast"] { background: rgba(31, 35, 41, 225); border-radius: 8px; }
QWidget[class~="toast"] > QLabel { color: #FFFFFF; }
QWidget[class~="dialog"] { background: #FFFFFF; border: 1px solid #E3E6EB; border-radius: 10px; }

QLabel[class~="title"] { font-size: 18px; font-weight: 600; }
QLabel[class~="subtitle"] { font-size: 15px; font-weight: 600; }
QLabel[class~="muted"] { color: #6B7280; }
QLabel[class~="error"] { color: #E5484D; }
QLabel[class~="brand"] { color: #FFFFFF; font-size: 16px; font-weight: 600;
    padding: 4px 8px 10px 8px; }

QPushButton {
    background: #FFFFFF; border: 1px solid #D5DAE1; border-radius: 6px;
    padding: 5px 14px; min-height: 20px; }
QPushButton:hover { border-color: #2F6FED; color: #2F6FED; }
QPushButton:pressed { background: #EEF3FE; }
QPushButton:disabled { color: #A8AFBA; background: #F4F6F9; border-color: #E3E6EB; }
QPushButton:focus { outline: none; border-color: #2F6FED; }
QPushButton:checked { background: #EEF3FE; border-color: #2F6FED; color: #2F6FED; }
QPushButton[class~="primary"] { background: #2F6FED; border-color: #2F6FED; color: #FFFFFF; }
QPushButton[class~="primary"]:hover { background: #2558C8; border-color: #2558C8; }
QPushButton[class~="primary"]:disabled { background: #9DB8F3; border-color: #9DB8F3; }
QPushButton[class~="primary"]:focus { border: 2px solid #1B3F8F; }
QPushButton[class~="danger"] { color: #E5484D; border-color: #F3B8BA; }
QPushButton[class~="danger"]:hover { background: #FDECEC; }
QPushButton[class~="danger"]:focus { border-color: #2F6FED; }
QPushButton[class~="link"] { background: transparent; border: none; color: #2F6FED;
    padding: 2px 4px; }
QPushButton[class~="link"]:hover { text-decoration: underline; }
QPushButton[class~="flat"] { background: transparent; border: none; }
QPushButton[class~="flat"]:hover { background: #EEF1F5; color: #1F2329; }
QPushButton[class~="close"] { background: transparent; border: none; font-size: 16px;
    color: #6B7280; padding: 0; }
QPushButton[class~="close"]:hover { background: #EEF1F5; color: #1F2329; }
QPushButton[class~="flat"]:focus, QPushButton[class~="close"]:focus,
QPushButton[class~="link"]:focus { background: #E3EBFC; color: #2F6FED; }
/* An interface in the interface documents' list: its checked look outranks the flat button's
   hover and focus. */
QPushButton[class~="flat"][class~="docEntry"] { text-align: left; padding-left: 12px;
    border-radius: 6px; }
QPushButton[class~="flat"][class~="docEntry"]:checked { background: #DCE7FD; color: #1F2329; }
QPushButton[class~="cell"] { background: transparent; border: none; border-radius: 0;
    text-align: left; padding: 0 5px; color: #1F2329; }
QPushButton[class~="cell"]:focus { background: #EEF3FE; }
QPushButton[class~="cell"]:checked { background: #DCE7FD; color: #1F2329; }
QPushButton[class~="tick"] { background: #FFFFFF; border: 1px solid #C7CDD6; border-radius: 3px;
    padding: 0; min-height: 0; min-width: 0; max-width: 14px; max-height: 14px; }
QPushButton[class~="tick"]:checked { background: #2F6FED; border-color: #2F6FED;
    background-image: url(@IMAGES@checkTick.png); background-position: center;
    background-repeat: no-repeat; }
QPushButton[class~="tick"]:focus { border-color: #2F6FED; }
QPushButton[class~="tick"]:checked:focus { border: 2px solid #1B3F8F; }

/* The pager's buttons; its page numbers keep their colour when hovered, pressed or disabled
   (each rule here outranks the plain button's rule for a state), white on the current page.
   Classes of the buttons themselves: a rule on an ancestor would be looked for up the whole
   tree of every button. */
QPushButton[class~="pager"] { min-width: 32px; padding: 0 8px; }
QPushButton[class~="pager"]:checked { background: #2F6FED; border-color: #2F6FED; }
QPushButton[class~="pager"]:checked:focus { border: 2px solid #1B3F8F; }
QPushButton[class~="pager"][class~="page"] { color: #3C3C3C; }
QPushButton[class~="pager"][class~="page"]:checked { color: #FFFFFF; }

QLineEdit, QPlainTextEdit, QTextEdit, QComboBox {
    background: #FFFFFF; border: 1px solid #D5DAE1; border-radius: 6px;
    padding: 4px 8px; selection-background-color: #2F6FED; }
QLineEdit { min-height: 20px; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus { border-color: #2F6FED; }
QLineEdit:read-only, QPlainTextEdit[readOnly="true"] { background: #F7F8FA; }
QLineEdit:disabled, QComboBox:disabled { background: #F4F6F9; color: #A8AFBA; }
QComboBox { min-height: 20px; padding-right: 20px; }
QComboBox::drop-down { border: none; width: 20px; }
QComboBox::down-arrow { image: url(@IMAGES@comboArrow.png); width: 10px; height: 6px; }
QComboBox QAbstractItemView { background: #FFFFFF; border: 1px solid #E3E6EB;
    selection-background-color: #EEF3FE; selection-color: #1F2329; outline: none; }

QCheckBox, QRadioButton { spacing: 6px; background: transparent; outline: none;
    border-radius: 4px; }
QCheckBox:focus, QRadioButton:focus { background: #E3EBFC; }
QCheckBox:focus::indicator, QRadioButton:focus::indicator { border-color: #2F6FED; }
QCheckBox::indicator, QRadioButton::indicator { width: 14px; height: 14px;
    border: 1px solid #B8BEC8; background: #FFFFFF; }
QCheckBox::indicator { border-radius: 3px; }
QRadioButton::indicator { border-radius: 8px; }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: #2F6FED; }
QCheckBox::indicator:checked { background: #2F6FED; border-color: #2F6FED;
    image: url(@IMAGES@checkTick.png); }
QRadioButton::indicator:checked { background: #FFFFFF; border: 5px solid #2F6FED;
    width: 6px; height: 6px; }

QWidget[kdKind="list"] { background: #FFFFFF; border: none; }
QWidget[kdRow="true"] { background: #FFFFFF; border-bottom: 1px solid #EEF0F3; }
QWidget[kdRow="true"]:hover { background: #F5F8FE; }
QScrollArea { border: none; background: transparent; }
QScrollArea > QWidget > QWidget { background: transparent; }

QToolTip { background: #1F2329; color: #FFFFFF; border: none; padding: 4px 8px; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle:vertical { background: rgba(221, 222, 224, 200); min-height: 24px;
    border-radius: 3px; margin: 2px; }
QScrollBar::handle:horizontal { background: rgba(221, 222, 224, 200); min-width: 24px;
    border-radius: 3px; margin: 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(199, 201, 204, 200); }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
/* The thin bars of the console's scrolling elements (kit::scrollStyle). */
QScrollBar[class~="thin"]:vertical { width: 8px; }
QScrollBar[class~="thin"]:horizontal { height: 8px; }
QScrollBar[class~="thin"]::handle:vertical { min-height: 20px; border-radius: 2px; }
QScrollBar[class~="thin"]::handle:horizontal { min-width: 20px; border-radius: 2px; }
)")
            .replace(QStringLiteral("@IMAGES@"),
                     QCoreApplication::applicationDirPath() + QStringLiteral("/image/common/"));
    return qss;
}

}  // namespace kd::kit::detail
