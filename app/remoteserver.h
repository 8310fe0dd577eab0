#pragma once

#include "app/remoterequest.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// The running copy's end of remote control: a local socket reachable by the
// same user only. What arrives is untrusted: it is capped in size, must
// come whole within a short time, and must parse; anything else is refused
// and announced, and never reaches the simulator.
class RemoteServer : public QObject
{
    Q_OBJECT

public:
    // Carries a request out: an empty text when done, else why not.
    using Handler = std::function<QString(const RemoteRequest &)>;

    explicit RemoteServer(Handler handler, QObject *parent = nullptr);
    ~RemoteServer() override;

    // $XDG_RUNTIME_DIR/lumivane.sock, beside the single-instance lock.
    static QString defaultPath();

    // Listens at the path, taking over a socket file left by a copy that
    // is gone. False with the reason when it cannot.
    bool listen(const QString &path, QString *error);

    static constexpr int ReadTimeoutMs = 2000;
    static constexpr int MaxClients = 8;

    // Closes every connection that has not sent a whole message yet, as
    // each connection's own timer does for it once its time is up.
    void closeIdle();

Q_SIGNALS:
    // A request refused or a connection dropped, in words for the watcher.
    void refused(const QString &why);

private:
    void accept();
    void receive(QLocalSocket *client);
    void answer(QLocalSocket *client, const QString &refusal);
    void drop(QLocalSocket *client, const QString &why);
    void closeIdle(QLocalSocket *client);

    Handler handler;
    QLocalServer *server = nullptr;
    QHash<QLocalSocket *, QByteArray> pending; // what each client has sent so far
};

// The second start's end: sends the request to the running copy at path
// and waits for its answer. True when carried out; otherwise false with the
// reason.
bool sendRemoteRequest(const QString &path, const RemoteRequest &request, QString *error);
