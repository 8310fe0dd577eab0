// Video exports: MP4 through ffmpeg (read back with ffprobe and ffmpeg) and
// lossless animated WebP (read back with libwebp's demuxer) hold the
// destination's cycle or the length asked for, their held pictures are the
// PNG still, every bad request is one line, exit status 2 and no file (an
// ffmpeg that misbehaves included), a cancelled or signalled export leaves
// nothing behind, and an output that is a symbolic link is written through.
#include "../panel.h"
#include "../programrun.h"
#include "../shellfixture.h"
#include "app/frmMDI.h"
#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "signs/signexport.h"
#include "signs/signstage.h"
#include "widgets/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <webp/demux.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <numeric>
#include <unistd.h>

namespace {

const QStringList Header = {"Video test", "Author", "Copyright", "1.0"};

QStringList render(const QString &code, const QString &out, const QStringList &more = {})
{
    return QStringList{"--render", code, "--file", LUMIVANE_BUILD_DIR "/default.lv3",
                       "--out",    out} +
           more;
}

// ffprobe's view of a video's first stream and its length.
QJsonObject probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,width,height,pix_fmt,nb_read_frames:format="
                   "duration",
                   "-of", "json", path});
    if (!ffprobe.waitForFinished(120000))
        return {};
    const QJsonObject all = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    QJsonObject result = all["streams"].toArray().first().toObject();
    result["duration"] = all["format"].toObject()["duration"].toString().toDouble();
    return result;
}

// The video's picture at a time, decoded by ffmpeg.
QImage frameAt(const QString &video, double seconds, const QString &png)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-ss", QString::number(seconds), "-i", video,
                            "-frames:v", "1", png});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

struct DecodedWebp
{
    QList<QImage> frames;
    QList<int> durations; // ms
    int loops = -1;
    QSize size;
};

DecodedWebp decodeWebp(const QString &path)
{
    DecodedWebp decoded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return decoded;
    const QByteArray bytes = file.readAll();
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return decoded;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    decoded.loops = int(info.loop_count);
    decoded.size = QSize(int(info.canvas_width), int(info.canvas_height));
    int before = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t *pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp))
            break;
        const QImage rgba(pixels, decoded.size.width(), decoded.size.height(),
                          QImage::Format_RGBA8888);
        decoded.frames << rgba.convertToFormat(QImage::Format_RGB32);
        decoded.durations << timestamp - before;
        before = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    return decoded;
}

// The shipped data's destination.
SignPicture shippedPicture(const QString &keyed)
{
    const Lv3Contents read = readLv3File(LUMIVANE_BUILD_DIR "/default.lv3");
    const auto [code, destination] = parseKeyedCode(keyed);
    return composePicture(read.routes.record(read.routes.indexOfCode(code)), destination);
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// An "ffmpeg" of the test's own, a shell script in dir: the PATH that finds
// it first.
QString fakeFfmpeg(const QString &dir, const QString &script)
{
    QFile file(QDir(dir).filePath("ffmpeg"));
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script.toUtf8()) < 0)
        return {};
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir + ':' + qEnvironmentVariable("PATH");
}

// Whether a process has ended (a zombie nobody reaps has).
bool processGone(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().split(' ').value(2) == "Z";
}

// Whether a process holds a file open in dir, an unnamed temporary one (as
// QSaveFile makes) too.
bool holdsFileIn(qint64 pid, const QString &dir)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QStringList names = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &fd) {
        return QFile::symLinkTarget(fds.filePath(fd)).startsWith(dir + '/');
    });
}

bool isPrintableLine(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

class tst_Video : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;

private Q_SLOTS:
    // The MP4 at its default scale (5) and a chosen rate holds the whole
    // cycle, frame n the sign at n / fps seconds; a held picture decoded is
    // the PNG still at that scale, up to what H.264 changes: in the LED
    // look, each lit dot's colour (a dot cell is 10 pixels wide; the
    // pictures are compared averaged over 5 by 5 pixels).
    void mp4HoldsTheCycle()
    {
        QTemporaryDir dir;
        const QString video = dir.filePath("a.mp4"), still = dir.filePath("a.png");
        const QStringList led{"--look", "led"};
        Run run = runProgram(dir.filePath("config"),
                             render("12", video, led + QStringList{"--fps", "30"}));
        QCOMPARE(run.status, 0);
        run = runProgram(dir.filePath("config"),
                         render("12", still, led + QStringList{"--scale", "5"}));
        QCOMPARE(run.status, 0);
        const QImage png = QImage(still).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(png.size(), SignBoard::signSize(SignId::Front) * 5);

        const qint64 cycleMs =
            SignStage({}, SignLook::Led).cycleMs(shippedPicture("12"), SignId::Front, 5);
        QVERIFY(cycleMs > 5000);
        const QJsonObject info = probe(video);
        QCOMPARE(info["codec_name"].toString(), QStringLiteral("h264"));
        QCOMPARE(info["pix_fmt"].toString(), QStringLiteral("yuv420p"));
        // Sides made even for 4:2:0.
        QCOMPARE(info["width"].toInt(), (png.width() + 1) / 2 * 2);
        QCOMPARE(info["height"].toInt(), (png.height() + 1) / 2 * 2);
        QCOMPARE(info["nb_read_frames"].toString().toLongLong(), (cycleMs * 30 + 999) / 1000);
        QVERIFY2(qAbs(info["duration"].toDouble() - cycleMs / 1000.0) < 0.05,
                 qPrintable(QString::number(info["duration"].toDouble())));

        // Three seconds in, the first page is held.
        const QImage held = frameAt(video, 3.0, dir.filePath("held.png")).copy(png.rect());
        QCOMPARE(held.size(), png.size());
        const QSize cells = png.size() / 5;
        const QImage a = png.scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage b = held.scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qint64 total = 0;
        int worstLit = 0, lit = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                const int d = qMax(qAbs(qRed(p) - qRed(q)),
                                   qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
                total += d;
                if (qMax(qRed(p), qMax(qGreen(p), qBlue(p))) > 128) {
                    worstLit = qMax(worstLit, d);
                    ++lit;
                }
            }
        }
        QVERIFY(lit > 100);
        QVERIFY2(total / double(a.width() * a.height()) < 3.0, qPrintable(QString::number(total)));
        QVERIFY2(worstLit < 40, qPrintable(QString::number(worstLit)));
    }

    // The WebP holds each picture of the cycle for its exact time in ms,
    // loops forever, and its first held picture is the PNG still exactly,
    // in each look.
    void webpHoldsTheCycle_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("classic") << "classic";
        QTest::newRow("flipdot") << "flipdot";
    }
    void webpHoldsTheCycle()
    {
        QFETCH(QString, look);
        QTemporaryDir dir;
        const QString anim = dir.filePath("a.webp"), still = dir.filePath("a.png");
        QCOMPARE(runProgram(dir.filePath("config"), render("12", anim, {"--look", look})).status,
                 0);
        QCOMPARE(runProgram(dir.filePath("config"), render("12", still, {"--look", look})).status,
                 0);
        const DecodedWebp webp = decodeWebp(anim);
        QCOMPARE(webp.loops, 0);
        QCOMPARE(webp.size, SignBoard::signSize(SignId::Front));

        // The same frames as the stage draws, each held until the next.
        const SignLook signLook = look == "classic" ? SignLook::Classic : SignLook::FlipDot;
        int cycleMs = 0;
        const QList<SignFrame> frames =
            SignStage({}, signLook).cycle(shippedPicture("12"), SignId::Front, 1, &cycleMs);
        QCOMPARE(webp.frames.size(), frames.size());
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const int until = i + 1 < frames.size() ? frames[i + 1].atMs : cycleMs;
            QCOMPARE(webp.durations[i], until - frames[i].atMs);
        }
        qsizetype held = 0;
        while (held < webp.durations.size() && webp.durations[held] < 1000)
            ++held;
        QVERIFY(held > 0 && held < webp.frames.size());
        QCOMPARE(webp.frames[held], QImage(still).convertToFormat(QImage::Format_RGB32));
    }

    // --seconds fixes the length of every animated format.
    void secondsFixTheLength()
    {
        QTemporaryDir dir;
        const QString config = dir.filePath("config");
        QCOMPARE(runProgram(config, render("12", dir.filePath("a.mp4"),
                                           {"--seconds", "3", "--fps", "10", "--scale", "1"}))
                     .status,
                 0);
        const QJsonObject info = probe(dir.filePath("a.mp4"));
        QCOMPARE(info["nb_read_frames"].toString().toInt(), 30);
        QCOMPARE(
            runProgram(config, render("12", dir.filePath("a.webp"), {"--seconds", "7"})).status, 0);
        const DecodedWebp webp = decodeWebp(dir.filePath("a.webp"));
        QCOMPARE(std::accumulate(webp.durations.begin(), webp.durations.end(), 0), 7000);
    }

    // Every bad request: one line on stderr naming what is wrong, exit
    // status 2, and no file, not even a temporary one.
    void badRequests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withoutFfmpeg");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown code, mp4") << render("777", "OUT/a.mp4") << false << "777";
        QTest::newRow("unknown code, webp") << render("777", "OUT/a.webp") << false << "777";
        QTest::newRow("no ffmpeg") << render("12", "OUT/a.mp4") << true << "ffmpeg package";
        QTest::newRow("unwritable mp4") << render("12", "OUT/no/dir/a.mp4") << false << "OUT/no";
        QTest::newRow("unwritable webp") << render("12", "OUT/no/dir/a.webp") << false << "OUT/no";
        QTest::newRow("fps 0") << render("12", "OUT/a.mp4", {"--fps", "0"}) << false << "--fps";
        QTest::newRow("fps 121") << render("12", "OUT/a.mp4", {"--fps", "121"}) << false << "--fps";
        QTest::newRow("fps not a number")
            << render("12", "OUT/a.mp4", {"--fps", "fast"}) << false << "fast";
        QTest::newRow("seconds 0")
            << render("12", "OUT/a.gif", {"--seconds", "0"}) << false << "--seconds";
        QTest::newRow("seconds 601")
            << render("12", "OUT/a.webp", {"--seconds", "601"}) << false << "--seconds";
        QTest::newRow("fps for a gif")
            << render("12", "OUT/a.gif", {"--fps", "30"}) << false << "frame rate";
        QTest::newRow("seconds for a png")
            << render("12", "OUT/a.png", {"--seconds", "3"}) << false << "still";
    }
    void badRequests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withoutFfmpeg);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        QVERIFY(QDir().mkpath(out));
        for (QString &argument : arguments)
            argument.replace("OUT", out);
        message.replace("OUT", out);
        // A PATH that holds everything but ffmpeg.
        const QString path = withoutFfmpeg ? dir.filePath("empty") : qEnvironmentVariable("PATH");
        const Run run = runProgram(dir.filePath("config"), arguments, path);
        QCOMPARE(run.status, 2);
        const QStringList lines = run.errors.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("lumivane: ") && lines.first().contains(message),
                 qPrintable(lines.first()));
        QVERIFY2(filesIn(out).isEmpty(), qPrintable(filesIn(out).join(' ')));
    }

    // An ffmpeg that misbehaves: the export fails with one line of
    // printable text, exit status 2 and no file, within 30 s.
    void misbehavingFfmpeg_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("reads every frame, writes nothing, ends well") << "cat >/dev/null\nexit 0\n"
                                                                      << "without writing a video";
        QTest::newRow("writes something else, ends well")
            << "cat >/dev/null\nfor a; do last=$a; done\nprintf 'no video' >\"$last\"\nexit 0\n"
            << "without writing a video";
        QTest::newRow("fails at once") << "echo \"Unknown encoder 'libx264'\" >&2\nexit 1\n"
                                       << "Unknown encoder 'libx264'";
        QTest::newRow("control characters in what it says")
            << "printf '\\033[31merror\\007 \\033]0;title\\007in\\rred\\033[0m\\n' >&2\nexit 1\n"
            << "red";
        QTest::newRow("stops taking frames") << "exec sleep 600\n"
                                             << "stopped taking frames";
        QTest::newRow("takes every frame, then never ends") << "cat >/dev/null\nexec sleep 600\n"
                                                            << "stopped before the video was whole";
    }
    void misbehavingFfmpeg()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString out = dir.filePath("out"), fake = dir.filePath("fake");
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(fake));
        const QString path = fakeFfmpeg(fake, script);
        QVERIFY(!path.isEmpty());
        QElapsedTimer clock;
        clock.start();
        const Run run =
            runProgram(dir.filePath("config"),
                       render("12", out + "/a.mp4", {"--scale", "1", "--fps", "10"}), path);
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(run.status, 2);
        const QStringList lines = run.errors.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("lumivane: ") && lines.first().contains(message),
                 qPrintable(lines.first()));
        QVERIFY2(isPrintableLine(lines.first()), qPrintable(lines.first().toUtf8().toHex(' ')));
        QVERIFY2(filesIn(out).isEmpty(), qPrintable(filesIn(out).join(' ')));
    }

    // SIGINT (Ctrl+C) or SIGTERM part way through an export: the program
    // says so in one line and ends by the signal, no file and no temporary
    // stays, and no ffmpeg goes on running. A Ctrl+C at a terminal reaches
    // the whole process group, ffmpeg as well: that is a signal too, not a
    // failure of ffmpeg's.
    void signalLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("group"); // to the whole process group, as at a terminal
        QTest::newRow("gif, SIGINT") << "a.gif" << SIGINT << false;
        QTest::newRow("webp, SIGTERM") << "a.webp" << SIGTERM << false;
        QTest::newRow("mp4, SIGINT") << "a.mp4" << SIGINT << false;
        QTest::newRow("mp4, SIGTERM") << "a.mp4" << SIGTERM << false;
        QTest::newRow("mp4, Ctrl+C at a terminal") << "a.mp4" << SIGINT << true;
        QTest::newRow("gif, Ctrl+C at a terminal") << "a.gif" << SIGINT << true;
    }
    void signalLeavesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(int, signal);
        QFETCH(bool, group);
        QTemporaryDir dir;
        const QString out = dir.filePath("out"), fake = dir.filePath("fake");
        const QString marker = dir.filePath("ffmpeg.pid");
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(fake));
        // It says it has started, takes every frame, and would outlive the
        // export if it were not ended.
        const QString path = fakeFfmpeg(
            fake, QStringLiteral("echo $$ >'%1'\ncat >/dev/null\nexec sleep 600\n").arg(marker));
        const bool video = name.endsWith(".mp4");
        QProcess program;
        // Caught whether or not the test itself runs with them ignored.
        // A process group of its own, so a signal to the group spares the test.
        program.setChildProcessModifier([] {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            setpgid(0, 0);
        });
        startProgram(program, dir.filePath("config"),
                     render("12", out + '/' + name, {"--seconds", "600", "--scale", "8"}), path);
        QVERIFY(program.waitForStarted());
        // Under way: ffmpeg started, or the image's temporary file open.
        if (video)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(holdsFileIn(program.processId(), out), 30000);
        QCOMPARE(program.state(), QProcess::Running);
        const pid_t pid = pid_t(program.processId());
        QCOMPARE(::kill(group ? -pid : pid, signal), 0);
        QVERIFY(program.waitForFinished(30000));
        // Ended by the signal, as a shell running exports in a loop needs.
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), signal);
        const QStringList lines =
            QString::fromLocal8Bit(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'|')));
        QVERIFY2(lines.first().startsWith("lumivane: "), qPrintable(lines.first()));
        QVERIFY2(filesIn(out).isEmpty(), qPrintable(filesIn(out).join(' ')));
        if (video) {
            QFile pid(marker);
            QVERIFY(pid.open(QIODevice::ReadOnly));
            QVERIFY(processGone(pid.readAll().trimmed().toLongLong()));
        }
    }

    // An output that is a symbolic link is written through in every
    // format: the link stays, the file it points to (replaced, or made)
    // holds the export, and no temporary stays in either folder.
    void symbolicLinkIsWrittenThrough_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("png") << "a.png" << true << 0 << QByteArray("\x89PNG");
        QTest::newRow("gif") << "a.gif" << true << 0 << QByteArray("GIF8");
        QTest::newRow("webp") << "a.webp" << true << 8 << QByteArray("WEBP");
        QTest::newRow("mp4") << "a.mp4" << true << 4 << QByteArray("ftyp");
        QTest::newRow("mp4, dangling link") << "a.mp4" << false << 4 << QByteArray("ftyp");
    }
    void symbolicLinkIsWrittenThrough()
    {
        QFETCH(QString, name);
        QFETCH(bool, targetExists);
        QFETCH(int, at);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        const QString links = dir.filePath("links"), real = dir.filePath("real");
        QVERIFY(QDir().mkpath(links) && QDir().mkpath(real));
        const QString target = real + "/target." + QFileInfo(name).suffix();
        if (targetExists) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        const QString link = links + '/' + name;
        const QString pointsTo = "../real/" + QFileInfo(target).fileName();
        QVERIFY(QFile::link(pointsTo, link));
        QStringList more{"--scale", "1"};
        if (!name.endsWith(".png"))
            more << "--seconds"
                 << "1";
        if (name.endsWith(".mp4"))
            more << "--fps"
                 << "5";
        const Run run = runProgram(dir.filePath("config"), render("12", link, more));
        QCOMPARE(run.status, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFile::symLinkTarget(link), target);
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(at + magic.size()).mid(at), magic);
        QCOMPARE(filesIn(links), QStringList{name});
        QCOMPARE(filesIn(real), QStringList{QFileInfo(target).fileName()});
    }

    // A cancel part way leaves no file and no temporary one, and says so.
    void cancelLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("gif") << "a.gif";
        QTest::newRow("webp") << "a.webp";
        QTest::newRow("mp4") << "a.mp4";
    }
    void cancelLeavesNoFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        int asked = 0;
        double last = -1;
        bool rising = true;
        const QString error =
            exportSign({}, shippedPicture("12"), {SignLook::Led, 1, SignId::Front},
                       dir.filePath(name), [&](double done) {
                           rising = rising && done >= last && done <= 1;
                           last = done;
                           return ++asked < 5;
                       });
        QCOMPARE(error, exportCancelled());
        QCOMPARE(asked, 5);
        QVERIFY(rising);
        QVERIFY2(filesIn(dir.path()).isEmpty(), qPrintable(filesIn(dir.path()).join(' ')));
        // Uncancelled, the same export is written, its progress reaching
        // the end.
        QCOMPARE(exportSign({}, shippedPicture("12"), {SignLook::Led, 1, SignId::Front},
                            dir.filePath(name),
                            [&last](double done) {
                                last = done;
                                return true;
                            }),
                 QString());
        QVERIFY(last > 0.9);
        QCOMPARE(filesIn(dir.path()), QStringList{name});
    }

    // The simulator's export item saves a video at the video scale.
    void menuSavesVideoAtVideoScale()
    {
        Shell shell;
        shell.writeLv3("default.lv3", Header + QStringList{"12|十二|十二下|Twelve|Down|12|"});
        shell.startFrozen();
        enterCode(*shell.frame->controller(), "12");
        shell.frame->board()->onMoveTick();
        const QString path = shell.programDir.filePath("shown.mp4");
        QCOMPARE(shell.frame->exportPictureTo(path), QString());
        const QJsonObject info = probe(path);
        QCOMPARE(info["width"].toInt(), SignBoard::signSize(SignId::Front).width() * 5);
        QCOMPARE(QFile::permissions(path) & QFile::ReadOwner, QFile::ReadOwner);
    }
};

QTEST_MAIN(tst_Video)
#include "tst_video.moc"
