// Scroll views, the code editor, animated pictures, window closing and the message box hook.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/registry.h"

namespace kit = kd::kit;

TEST(KitElements, ScrollViewHoldsChildrenInItsContent) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktScroll\"><window width=\"300\" height=\"200\">"
        "<scroll name=\"s\" height=\"fill\" spacing=\"4\"/></window></layout>",
        0);
    kit::showWindow(win);
    const kit::Handle s = kit::byName("@ktScroll:s");
    for (int i = 0; i < 20; ++i) {
        const kit::Handle b = kit::loadLayoutFromText(
            "<layout name=\"ktScrollItem\"><button height=\"30\" text=\"item\"/></layout>", s);
        ASSERT_NE(b, 0);
        EXPECT_EQ(kit::parent(b), s);
    }
    EXPECT_EQ(kit::childCount(s), 20);
    kit::scrollStyle(s);
    kit::adjustLayout(win);
    kit::processEvents();
    // Children stack inside the content, below each other, beyond the visible height.
    EXPECT_GT(kit::rect(kit::childAt(s, 19)).top, 200);
    kit::scrollToTop(s);
    kit::destroy(win);
}

// The thin scroll bars come from the application's style sheet by a class the bars carry,
// given before or after the element is shown: they look as a style sheet of each bar's own drew
// them, both bars, in their size and every pixel.
TEST(KitElements, ThinScrollBarsLookAsTheirOwnStyleSheetDrewThem) {
    const QString ownSheet = QStringLiteral(R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }
QScrollBar::handle { background: rgba(221, 222, 224, 200); border-radius: 2px; margin: 2px; }
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(199, 201, 204, 200); }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "line " + std::to_string(i) + std::string(60, 'x') + "\n";
    }
    for (const bool beforeShown : {true, false}) {
        const kit::Handle win = kit::loadLayoutFromText(
            "<layout name=\"ktThin\"><window width=\"300\" height=\"300\">"
            "<editor name=\"thin\" height=\"fill\"/><editor name=\"own\" height=\"fill\"/>"
            "</window></layout>",
            0);
        const kit::Handle thin = kit::byName("@ktThin:thin");
        const kit::Handle own = kit::byName("@ktThin:own");
        kit::setText(thin, text);
        kit::setText(own, text);
        auto* thinEdit = qobject_cast<QPlainTextEdit*>(kit::detail::reg().widget(thin));
        auto* ownEdit = qobject_cast<QPlainTextEdit*>(kit::detail::reg().widget(own));
        ASSERT_NE(thinEdit, nullptr);
        ASSERT_NE(ownEdit, nullptr);
        ownEdit->verticalScrollBar()->setStyleSheet(ownSheet);
        ownEdit->horizontalScrollBar()->setStyleSheet(ownSheet);
        if (beforeShown) {
            kit::scrollStyle(thin);
        }
        kit::showWindow(win);
        kit::adjustLayout(win);
        kit::processEvents();
        if (!beforeShown) {
            kit::scrollStyle(thin);
            kit::processEvents();
        }
        EXPECT_EQ(thinEdit->verticalScrollBar()->width(), 8) << beforeShown;
        EXPECT_EQ(thinEdit->horizontalScrollBar()->height(), 8) << beforeShown;
        EXPECT_EQ(thinEdit->verticalScrollBar()->geometry(),
                  ownEdit->verticalScrollBar()->geometry())
            << beforeShown;
        EXPECT_EQ(thinEdit->horizontalScrollBar()->geometry(),
                  ownEdit->horizontalScrollBar()->geometry())
            << beforeShown;
        // What the window shows where each bar is: its track over the edit's background.
        const auto look = [](QScrollBar* bar) {
            QWidget* w = bar->window();
            return w->grab(QRect(bar->mapTo(w, QPoint(0, 0)), bar->size())).toImage();
        };
        EXPECT_TRUE(look(thinEdit->verticalScrollBar()) == look(ownEdit->verticalScrollBar()))
            << beforeShown;
        EXPECT_TRUE(look(thinEdit->horizontalScrollBar()) == look(ownEdit->horizontalScrollBar()))
            << beforeShown;
        kit::destroy(win);
    }
}

TEST(KitElements, CodeEditorKeepsPlainTextAndHighlights) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktEditor\"><window><editor name=\"code\" text=\"function f() {}\"/>"
        "</window></layout>",
        0);
    const kit::Handle code = kit::byName("@ktEditor:code");
    EXPECT_EQ(kit::text(code), "function f() {}");
    kit::editorAddKeyword(code, "function", 0xFF0000FF);
    kit::editorSetHighlight(code, "string", 0xFF008000);
    kit::setText(code, "var s = \"x\"; // note\nreturn 1;");
    EXPECT_EQ(kit::text(code), "var s = \"x\"; // note\nreturn 1;");
    kit::setReadOnly(code, true);
    EXPECT_TRUE(kit::isReadOnly(code));
    kit::destroy(win);
}

// A multi-line edit gives back the text it was set to, line ends and all, while untouched;
// what the user typed goes to the service with CR LF line breaks.
TEST(KitElements, AMultiLineEditKeepsTheLineEndsItWasGiven) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktMulti\"><window><edit name=\"notice\" multiline=\"true\"/>"
        "</window></layout>",
        0);
    const kit::Handle notice = kit::byName("@ktMulti:notice");
    for (const char* set : {"L1\r\nL2", "L1\nL2", "L1\rL2\r\n", ""}) {
        kit::setText(notice, set);
        EXPECT_EQ(kit::text(notice), set);
        EXPECT_EQ(kit::multiLineText(notice), set);
    }
    kit::setText(notice, "L1\r\nL2");
    kit::insertText(notice, "L0\n");
    EXPECT_EQ(kit::text(notice), "L0\nL1\nL2");
    EXPECT_EQ(kit::multiLineText(notice), "L0\r\nL1\r\nL2");
    // Set again: untouched again.
    kit::setText(notice, "A\nB");
    EXPECT_EQ(kit::multiLineText(notice), "A\nB");

    // A line longer than a line edit holds is shown cut there (a wrapped megabyte line is laid
    // out whole at every change); the text set goes back whole while untouched.
    const std::string longLine(40'000, 'x');
    struct Case {
        std::string set;
        int shown;  // characters on show
    };
    const Case cases[] = {
        {longLine, 32767},
        {"a\r\n" + longLine + "\r\nb\n", 2 + 32767 + 1 + 2},      // CR LF shows as one break
        {"a\n" + std::string(32767, 'y') + "\n", 2 + 32767 + 1},  // at the limit: whole
    };
    for (const Case& c : cases) {
        kit::setText(notice, c.set);
        EXPECT_EQ(kit::editLength(notice), c.shown);
        EXPECT_EQ(kit::multiLineText(notice), c.set);
    }
    kit::destroy(win);
}

// The colour the editor's highlighter gave the character at `column` of `line`.
QColor colourAt(kit::Handle editor, int line, int column) {
    auto* window = static_cast<QWidget*>(kit::nativeWidget(editor));
    auto* edit = window->findChild<QPlainTextEdit*>();
    const QTextBlock block = edit->document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (column >= range.start && column < range.start + range.length) {
            return range.format.foreground().color();
        }
    }
    return {};
}

TEST(KitElements, CodeEditorColoursScriptTokens) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktScript\"><window><editor name=\"code\"/></window></layout>", 0);
    const kit::Handle code = kit::byName("@ktScript:code");
    const QColor keyword(197, 134, 192), symbol(162, 179, 200), strings(206, 145, 106),
        comment(67, 166, 74), function(137, 89, 168), number(98, 140, 173), variable(32, 161, 255),
        macro(1, 2, 3);
    for (const char* word : {"function", "return", "var"}) {
        kit::editorAddKeyword(code, word, keyword.rgb());
    }
    for (const char* word : {"=", "==", "===", "!==", "(", ")", "{", "}", ";", "+", "."}) {
        kit::editorAddKeyword(code, word, symbol.rgb());
    }
    const std::pair<const char*, QColor> kinds[] = {{"string", strings},    {"comment", comment},
                                                    {"function", function}, {"number", number},
                                                    {"variable", variable}, {"macro", macro}};
    for (const auto& [kind, colour] : kinds) {
        kit::editorSetHighlight(code, kind, colour.rgb());
    }
    kit::setText(code,
                 "function add (a, b) { return a === 12.5; }\n"
                 "var s = 'x' + str.len; /* one\n"
                 "two */ #x\n"
                 "  #define X");
    struct Case {
        int line, column;
        QColor colour;
    };
    const Case cases[] = {
        {0, 0, keyword},    // function
        {0, 9, function},   // add, a blank before "("
        {0, 14, variable},  // a
        {0, 20, symbol},    // {
        {0, 22, keyword},   // return
        {0, 31, symbol},    // === as one symbol...
        {0, 33, symbol},    // ...to its last "="
        {0, 37, number},    // 12.5, its dot included
        {1, 8, strings},    // 'x'
        {1, 14, variable},  // str
        {1, 17, symbol},    // .
        {1, 25, comment},   // /* one
        {2, 0, comment},    // two */ on the next line
        {2, 7, QColor()},   // # after the comment is no macro
        {3, 4, macro},      // #define
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colourAt(code, c.line, c.column), c.colour) << c.line << ":" << c.column;
    }
    kit::destroy(win);
}

// Colours and a line's layout cost time by the length of a line: a megabyte of code on one line
// (or of mixed scripts, "汉A" over and over) froze the window for seconds at every change.
// Such a line is shown cut and plain, a very large text all plain, and nothing of the text is
// lost: the editor gives back the whole of it.
TEST(KitElements, ACodeEditorKeepsPaintingWithLongTextsAndLosesNoneOfThem) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktLong\"><window><editor name=\"code\"/></window></layout>", 0);
    const kit::Handle code = kit::byName("@ktLong:code");
    const QColor keyword(197, 134, 192);
    kit::editorAddKeyword(code, "var", keyword.rgb());
    auto* edit = static_cast<QWidget*>(kit::nativeWidget(code))->findChild<QPlainTextEdit*>();
    const auto shownLength = [edit](int line) {
        return edit->document()->findBlockByNumber(line).length() - 1;
    };
    std::string mixed;
    while (mixed.size() < 1'000'000) {
        mixed += "汉A";
    }
    std::string manyLines;
    while (manyLines.size() < 210'000) {
        manyLines += "var x;\n";
    }
    struct Case {
        const char* name;
        std::string text;
        int line;
        QColor colour;  // of the line's first character
        int shown;      // characters of the line shown
    };
    const Case cases[] = {
        {"a short line", "var a;\nvar " + std::string(4092, 'b'), 0, keyword, 6},
        {"a line just short enough", "var a;\nvar " + std::string(4092, 'b'), 1, keyword, 4096},
        {"a line a character too long", "var a;\nvar " + std::string(4093, 'b'), 1, QColor(), 4097},
        {"a megabyte of one script", "var " + std::string(1'000'000, 'b'), 0, QColor(), 32767},
        {"a megabyte of mixed scripts", mixed, 0, QColor(), 32767},
        {"a text past the size", manyLines, 0, QColor(), 6},
        {"short again", "var a;", 0, keyword, 6},
    };
    for (const Case& c : cases) {
        kit::setText(code, c.text);
        EXPECT_EQ(kit::text(code), c.text) << c.name;
        EXPECT_EQ(colourAt(code, c.line, 0), c.colour) << c.name;
        EXPECT_EQ(shownLength(c.line), c.shown) << c.name;
    }
    // Typing past the size clears the colours, and back below it brings them back.
    kit::setText(code, manyLines.substr(0, 199'990));
    EXPECT_EQ(colourAt(code, 0, 0), keyword);
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString(20, QLatin1Char('x')));
    EXPECT_EQ(colourAt(code, 0, 0), QColor());
    end.deletePreviousChar();
    for (int i = 0; i < 19; ++i) {
        end.deletePreviousChar();
    }
    EXPECT_EQ(colourAt(code, 0, 0), keyword);
    kit::destroy(win);
}

TEST(KitElements, CodeEditorTakesTabAndDotAsText) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktTab\"><window><editor name=\"code\"/><edit name=\"next\"/>"
        "</window></layout>",
        0);
    kit::showWindow(win);
    const kit::Handle code = kit::byName("@ktTab:code");
    kit::editorSetTabWidth(code, 2);
    kit::editorSetSelectionColor(code, 0xC849483E);
    kit::setFocus(code);
    kit::sendInput(code, kit::Event::KeyDown, 'A');
    kit::sendInput(code, kit::Event::KeyDown, 9);
    kit::sendInput(code, kit::Event::CharInput, '.');
    EXPECT_EQ(kit::text(code), "a\t.");
    kit::destroy(win);
}

TEST(KitElements, AnimatedPictureTakesStillAndMovingImages) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktGif\"><window><gif name=\"g\" width=\"32\" height=\"32\"/></window>"
        "</layout>",
        0);
    const kit::Handle g = kit::byName("@ktGif:g");
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    EXPECT_TRUE(kit::setImageData(g, bytes.toStdString()));
    EXPECT_FALSE(kit::setImageData(g, "GIF89a-broken"));
    // Two frames of 1x1 pixel, looping.
    static const unsigned char gif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x81, 0x00, 0x00,
        0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21,
        0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2E, 0x30,
        0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00,
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44,
        0x01, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B};
    EXPECT_TRUE(kit::setImageData(g, std::string(reinterpret_cast<const char*>(gif), sizeof gif)));
    bool later = false;
    QTimer::singleShot(50, [&] { later = true; });
    kit::waitUntil([&] { return later; });  // frames change meanwhile
    kit::destroy(win);
    kit::processEvents();  // the movie stops with its element
}

TEST(KitElements, ClosingTheMainWindowEndsTheLoopPromptly) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktMain\"><window width=\"200\" height=\"100\"/></layout>", 0);
    kit::showWindow(win);
    auto* w = static_cast<QWidget*>(kit::nativeWidget(win));
    QTimer::singleShot(10, w, [w] { w->close(); });  // the user closes it
    QTimer guard;
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        kit::quitLoop();
    });
    guard.start(5000);
    kit::runLoop();
    guard.stop();
    EXPECT_FALSE(timedOut);
    kit::processEvents();
    EXPECT_FALSE(kit::isLive(win));  // closing destroys it
    kit::resetLoopEnded();

    // Nested waits work normally again afterwards.
    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    kit::waitUntil([&] { return fired; });
    EXPECT_TRUE(fired);
}

TEST(KitElements, ClosingTheWindowDuringANestedWaitEndsBoth) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktNested\"><window width=\"200\" height=\"100\"/></layout>", 0);
    kit::showWindow(win);
    auto* w = static_cast<QWidget*>(kit::nativeWidget(win));
    bool waitReturned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(20, w, [w] { w->close(); });
        kit::waitUntil([] { return false; });  // a confirmation that is never answered
        waitReturned = true;
    });
    QTimer guard;
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        kit::quitLoop();
    });
    guard.start(5000);
    kit::runLoop();
    guard.stop();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(waitReturned);
    kit::resetLoopEnded();
}

TEST(KitElements, MessageBoxHookReplacesTheModalBox) {
    std::string seen;
    kit::setMessageBoxHook([&](std::string_view title, std::string_view text) {
        seen = std::string(title) + "|" + std::string(text);
    });
    kit::messageBox("错误", "缺少 main.xml");
    EXPECT_EQ(seen, "错误|缺少 main.xml");
    kit::setMessageBoxHook(nullptr);
}

TEST(KitElements, TopmostElementStaysAboveLaterSiblings) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktTop\"><window width=\"300\" height=\"200\" layout=\"none\"/></layout>",
        0);
    kit::showWindow(win);
    const kit::Handle toast = kit::loadLayoutFromText(
        "<layout name=\"ktToast\"><vbox class=\"toast\" overlay=\"center\" width=\"120\" "
        "height=\"40\"><text text=\"hi\"/></vbox></layout>",
        win);
    kit::setTopmost(toast, true);
    const kit::Handle later = kit::loadLayoutFromText(
        "<layout name=\"ktLater\"><element width=\"300\" height=\"200\"/></layout>", win);
    ASSERT_NE(later, 0);
    auto* top = static_cast<QWidget*>(kit::nativeWidget(win));
    const kit::Rect r = kit::rect(toast);
    EXPECT_EQ(r.width(), 120);
    EXPECT_EQ(r.left, 90);  // centred
    QWidget* hit = top->childAt(150, 100);
    ASSERT_NE(hit, nullptr);
    // The toast (or its text) is what the user sees at its centre.
    QWidget* toastWidget = nullptr;
    for (QWidget* c : top->findChildren<QWidget*>()) {
        if (c->property("class").toString() == "toast")
            toastWidget = c;
    }
    ASSERT_NE(toastWidget, nullptr);
    EXPECT_TRUE(hit == toastWidget || toastWidget->isAncestorOf(hit));
    kit::destroy(win);
}

TEST(KitElements, NameUnderARootFindsThatCopyOfTheLayout) {
    constexpr const char* kForm =
        "<layout name=\"ktTwin\"><vbox name=\"main\"><edit name=\"name\"/></vbox></layout>";
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktTwinHost\"><window><vbox name=\"body\"/></window></layout>", 0);
    const kit::Handle body = kit::byName("@ktTwinHost:body");
    const kit::Handle first = kit::loadLayoutFromText(kForm, body);
    const kit::Handle second = kit::loadLayoutFromText(kForm, body);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    const kit::Handle firstEdit = kit::byNameUnder(first, "@ktTwin:name");
    const kit::Handle secondEdit = kit::byNameUnder(second, "@ktTwin:name");
    EXPECT_NE(firstEdit, 0);
    EXPECT_NE(firstEdit, secondEdit);
    // The global name gives the newest copy only.
    EXPECT_EQ(kit::byName("@ktTwin:name"), secondEdit);
    EXPECT_EQ(kit::parent(firstEdit), first);
    // The root itself counts as under itself.
    EXPECT_EQ(kit::byNameUnder(first, "@ktTwin:main"), first);
    // An element of another root is not found.
    EXPECT_EQ(kit::findByName("@ktTwinHost:body"), body);
    kit::MissHook strict = kit::setMissHook([](std::string_view) {});
    EXPECT_EQ(kit::byNameUnder(first, "@ktTwinHost:body"), 0);
    kit::setMissHook(std::move(strict));
    kit::destroy(second);
    EXPECT_EQ(kit::byName("@ktTwin:name"), firstEdit);
    kit::destroy(win);
}

TEST(KitElements, TheMissHookHearsOfMissingNamesAndHandleZero) {
    std::vector<std::string> heard;
    kit::MissHook strict =
        kit::setMissHook([&heard](std::string_view what) { heard.emplace_back(what); });
    EXPECT_EQ(kit::byName("@ktNowhere:x"), 0);
    EXPECT_EQ(kit::findByName("@ktNowhere:y"), 0);  // an absence that is fine: not heard
    EXPECT_EQ(kit::findByNameUnder(1, "@ktNowhere:y"), 0);
    kit::setText(0, "x");
    EXPECT_FALSE(kit::isLive(0));  // asking whether a handle lives is no mistake
    kit::setMissHook({});
    kit::byName("@ktNowhere:z");
    kit::setMissHook(std::move(strict));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "no element @ktNowhere:x");
    EXPECT_EQ(heard[1].rfind("handle 0: ", 0), 0u);
}

// An edit shows the start of a text set into it (an address, a key), unless the user is typing
// in it: then the cursor stays at the end, where he goes on typing.
TEST(KitElements, AnEditShowsTheStartOfATextSetIntoItUnlessTypedIn) {
    const kit::Handle win = kit::loadLayoutFromText(
        R"(<layout name="ktCaret"><window width="200"><edit name="a"/><edit name="b"/></window>
           </layout>)",
        0);
    kit::showWindow(win);
    const kit::Handle a = kit::byName("@ktCaret:a");
    const kit::Handle b = kit::byName("@ktCaret:b");
    const std::string address = "https://qr.alipay.com/fkx19001hdxxv0s6l1bqd4a";
    kit::setFocus(b);
    kit::setText(a, address);
    EXPECT_EQ(kit::caretColumn(a), 0);
    kit::setText(b, address);
    EXPECT_EQ(kit::caretColumn(b), static_cast<int>(address.size()));
    kit::destroy(win);
}
