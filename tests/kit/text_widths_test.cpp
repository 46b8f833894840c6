// The widths a list's whole columns are sized by: without shaping every row's text they must
// be exactly what shaping the text gives (the cut measures it so), or a column is cut by a
// pixel or wider than before.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cmath>
#include <string>

#include "kit/text_widths.h"

namespace {

using kd::kit::detail::TextWidths;

int shapedWidth(const QFont& font, const std::string& text, int most) {
    const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(whole.left(most))));
}

TEST(TextWidths, EveryTextIsAsWideAsShapedWhole) {
    const std::string texts[] = {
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
    };
    QFont small(QStringLiteral("Noto Sans CJK SC"));
    small.setPixelSize(13);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSize(11);
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(14);
    sans.setItalic(true);
    for (const QFont& font : {small, serif, sans}) {
        SCOPED_TRACE(font.key().toStdString());
        TextWidths& widths = TextWidths::of(font);
        for (const int most : {64, 5}) {
            for (int round = 0; round < 2; ++round) {  // measured, then remembered
                for (const std::string& text : texts) {
                    SCOPED_TRACE("\"" + text + "\", first " + std::to_string(most));
                    EXPECT_EQ(widths.widthOf(text, most), shapedWidth(font, text, most));
                }
            }
        }
    }
}

}  // namespace
