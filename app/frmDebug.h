#pragma once

#include <QWidget>

#include <memory>

class QFile;
class QPlainTextEdit;

// The debug watcher: a log of what the route load and the controller did.
// It stays hidden unless a hidden controller code shows it.
class frmDebug : public QWidget
{
    Q_OBJECT

public:
    explicit frmDebug(QWidget *parent = nullptr);
    ~frmDebug() override;

    // Appends one line and returns the whole log. While the watcher is on
    // screen it lets pending events run once, so the line is painted before
    // the caller goes on.
    QString PT(const QString &line);

    // The log as one text: every line preceded by CR LF.
    QString log() const { return logText; }

    // Also append every line to this file (UTF-8, one line each, flushed at
    // once). False, with a message in error, when it cannot be opened.
    bool setLogFile(const QString &path, QString *error = nullptr);

    QPlainTextEdit *txt = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString logText;
    std::unique_ptr<QFile> logFile;
};
