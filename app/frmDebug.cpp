/*
 * Keeps the debug log in up to three places at once: the text box, logText in memory and, once
 * setLogFile succeeds, a file. PT appends each line to all of them and returns the whole log.
 * resizeEvent keeps the box filling the window.
 */
#include "app/frmDebug.h"

#include "widgets/units.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>

frmDebug::frmDebug(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    txt = new QPlainTextEdit(this);
    txt->setObjectName(QStringLiteral("txt"));
    txt->setReadOnly(true);
    txt->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Fixedsys"));
    font.setPixelSize(fontPixels(12));
    txt->setFont(font);
    resize(px(5790), px(3000));
}

frmDebug::~frmDebug() = default;

QString frmDebug::PT(const QString &line)
{
    // The text box shows the log as it is, its first line empty.
    if (logText.isEmpty())
        txt->setPlainText(QStringLiteral("\n") + line);
    else
        txt->appendPlainText(line);
    // logText puts CR LF before every line, the first one included; that is why the box was given
    // a leading empty line.
    logText += QStringLiteral("\r\n") + line;
    txt->moveCursor(QTextCursor::End);

    if (logFile) {
        logFile->write(line.toUtf8() + '\n');
        // Flushed on every line, so the file already holds each line by the time PT returns.
        logFile->flush();
    }
    if (isVisible())
        QCoreApplication::processEvents();
    return logText;
}

bool frmDebug::setLogFile(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    // Append keeps what the file already holds. On failure, any log file set earlier stays in use.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file->errorString());
        return false;
    }
    logFile = std::move(file);
    return true;
}

void frmDebug::resizeEvent(QResizeEvent *)
{
    txt->setGeometry(rect());
}
