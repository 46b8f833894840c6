// The widths a list's columns are sized by, without shaping every row's text: a whole column's
// must be exactly what shaping gives (the cut measures it so), or a column is cut by a pixel or
// wider than before; a lead column's must be the least room in which the cut still shows the
// first characters.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <cmath>
#include <string>
#include <vector>

#include "kit/text_widths.h"

namespace {

using kd::kit::detail::TextWidths;

int shapedWidth(const QFont& font, const std::string& text, int most) {
    const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(whole.left(most))));
}

const std::string kTexts[] = {
    "",
    "2026-12-01 09:00:00",
    "2027-01-31 23:59:59",
    "-99999999.99",
    "1,234,567.89",
    "10080",
    "1111111111",
    // Kerned and joined pairs: the sum of the letters would be wider.
    "AVAVAV WAVE To LT Yo",
    "office ffi fl",
    "正常",
    "已锁定(到期)",
    "100元/月",
    "7A7FFDBC57A4BD621E6911E75CB673A0",
    "tab\there",
    "line\r\nbreak",
    std::string(80, '8'),
    std::string(70, 'W') + "AV",
    "点" + std::string(70, '1'),
    // Keys, accounts, card types: shorter than 12 characters, 12, 13, and long.
    "player01",
    "ABCDEF012345",
    "ABCDEF0123456",
    "5F3C9A1E-8B2D-4C7A-9E61-0D4B8A2F7C35",
    "zhangwei_shanghai_2024",
    "Tokyo.AVA.Wolf.fi@example.com",
    "至尊永久卡(不限设备)VIP专享",
    "季卡90天+每日500点数赠送",
    "华东区域总代理_王经理",
    "ABCDEFGHIJK点数卡",
};

std::vector<QFont> fonts() {
    QFont small(QStringLiteral("Noto Sans CJK SC"));
    small.setPixelSize(13);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSize(11);
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(14);
    sans.setItalic(true);
    return {small, serif, sans};
}

TEST(TextWidths, EveryTextIsAsWideAsShapedWhole) {
    for (const QFont& font : fonts()) {
        SCOPED_TRACE(font.key().toStdString());
        TextWidths& widths = TextWidths::of(font);
        for (const int most : {64, 5}) {
            for (int round = 0; round < 2; ++round) {  // measured, then remembered
                for (const std::string& text : kTexts) {
                    SCOPED_TRACE("\"" + text + "\", first " + std::to_string(most));
                    EXPECT_EQ(widths.widthOf(text, most), shapedWidth(font, text, most));
                    // Shaped whole, as given (an eliding text's size): remembered apart.
                    const QString given = QString::fromStdString(text).left(most);
                    EXPECT_EQ(widths.shapedWidthOf(given), shapedWidth(font, text, most));
                    EXPECT_EQ(widths.roundedWidthOf(given),
                              QFontMetrics(font).horizontalAdvance(given));
                }
            }
        }
    }
}

// A cut in the least room shows the text's first characters (the whole text when it has no
// more), and a pixel less shows fewer.
TEST(TextWidths, TheLeadWidthIsTheLeastRoomThatShowsTheFirstCharacters) {
    for (const QFont& font : fonts()) {
        SCOPED_TRACE(font.key().toStdString());
        const QFontMetricsF metrics(font);
        TextWidths& widths = TextWidths::of(font);
        for (const int first : {12, 3}) {
            for (int round = 0; round < 2; ++round) {
                for (const std::string& text : kTexts) {
                    SCOPED_TRACE("\"" + text + "\", first " + std::to_string(first));
                    const QString whole = QString::fromStdString(text);
                    const auto shows = [&](int room) {
                        return metrics.elidedText(whole, Qt::ElideRight, room)
                            .startsWith(whole.left(first));
                    };
                    const int room = widths.leadWidthOf(text, first);
                    EXPECT_TRUE(shows(room)) << room;
                    if (!whole.isEmpty()) {
                        EXPECT_FALSE(shows(room - 1)) << room;
                    }
                }
            }
        }
    }
}

}  // namespace
