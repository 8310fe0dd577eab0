#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// A synthetic LV3 file in Big5 of the given number of records, with the
// texts real data sets hold: Chinese and English lines, layout and logo
// codes, pages. The benchmarks read, check and fit it.
inline QByteArray generateRouteData(int records)
{
    const QString places[] = {
        QStringLiteral("尖沙咀碼頭"),   QStringLiteral("竹園邨"),
        QStringLiteral("觀塘(裕民坊)"), QStringLiteral("堅尼地城"),
        QStringLiteral("沙田市中心"),   QStringLiteral("九龍塘站^M"),
        QStringLiteral("大埔墟站^K^D"), QStringLiteral("荃灣#經葵涌#"),
    };
    const QString english[] = {
        QStringLiteral("Star Ferry"),
        QStringLiteral("Chuk Yuen Estate"),
        QStringLiteral("Kwun Tong (Yue Man Square)"),
        QStringLiteral("Kennedy Town"),
        QStringLiteral("Sha Tin Town Centre"),
        QStringLiteral("Kowloon Tong Station"),
        QStringLiteral("Tai Po Market Station"),
        QStringLiteral("Tsuen Wan#Via Kwai Chung#"),
    };
    QString text = QStringLiteral("基準測試\r\nLumivane\r\n(C) 2026\r\n1.0\r\n");
    for (int i = 0; i < records; ++i) {
        text += QStringLiteral("%1|%2|%3|%4|%5|%6|\r\n")
                    .arg(i)
                    .arg(places[i % 8], places[(i + 3) % 8], english[i % 8], english[(i + 3) % 8])
                    .arg(i % 1000);
    }
    QStringEncoder encoder("Big5-HKSCS");
    return encoder.encode(text);
}
