// Build-time tool: turns a route data set kept as UTF-8 text into an LV3
// file, Big5-HKSCS with CR LF line ends. Fails on any character that Big5
// cannot carry, naming its line, so a bad character never ships silently.
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lv3encode SOURCE.txt OUTPUT.lv3\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lv3encode: %s: %s\n", argv[1], qPrintable(source.errorString()));
        return 1;
    }
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const QString text = fromUtf8.decode(source.readAll());
    if (fromUtf8.hasError()) {
        std::fprintf(stderr, "lv3encode: %s: not valid UTF-8\n", argv[1]);
        return 1;
    }

    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        QStringEncoder toBig5("Big5-HKSCS");
        QStringDecoder fromBig5("Big5-HKSCS");
        const QByteArray bytes = toBig5.encode(line);
        // Unencodable characters may come out as a substitute byte without an
        // error flag; a round trip catches both.
        if (toBig5.hasError() || QString(fromBig5.decode(bytes)) != line) {
            std::fprintf(stderr, "lv3encode: %s:%lld: character not in Big5-HKSCS\n", argv[1],
                         static_cast<long long>(i + 1));
            return 1;
        }
        out += bytes;
        out += "\r\n";
    }

    QSaveFile target(QString::fromLocal8Bit(argv[2]));
    if (!target.open(QIODevice::WriteOnly) || target.write(out) != out.size() || !target.commit()) {
        std::fprintf(stderr, "lv3encode: %s: %s\n", argv[2], qPrintable(target.errorString()));
        return 1;
    }
    return 0;
}
