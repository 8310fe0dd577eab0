/*
 * Runs the listening end of remote control and the sending end. Each accepted socket collects its
 * bytes in pending until they form a whole message or cannot; then they are taken out, parsed and
 * passed to the handler, and answer writes the reply and closes the connection. MaxClients caps
 * the open conversations, MaxRemoteMessage caps the bytes kept, and a single-shot timer owned by
 * each socket drops it after ReadTimeoutMs. drop closes a socket without a reply.
 * sendRemoteRequest connects, writes and waits with blocking calls.
 */
#include "app/remoteserver.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

RemoteServer::RemoteServer(Handler handler, QObject *parent)
    : QObject(parent), handler(std::move(handler)), server(new QLocalServer(this))
{
    // Restricts who may connect to the socket to the user who runs this program.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(MaxClients);
    connect(server, &QLocalServer::newConnection, this, &RemoteServer::accept);
}

RemoteServer::~RemoteServer() = default;

QString RemoteServer::defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temporary directory when the platform reports no runtime directory.
    return QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath(QStringLiteral("lumivane.sock"));
}

bool RemoteServer::listen(const QString &path, QString *error)
{
    // Only the copy holding the lock listens: a socket file still there
    // belongs to a copy that is gone.
    QLocalServer::removeServer(path);
    if (server->listen(path))
        return true;
    if (error)
        *error = server->errorString();
    return false;
}

void RemoteServer::accept()
{
    while (QLocalSocket *client = server->nextPendingConnection()) {
        // Reparented so that clients still open are deleted along with the server.
        client->setParent(this);
        // With 8 conversations pending, a ninth connection is dropped without a reply.
        if (pending.size() >= MaxClients) {
            drop(client, QStringLiteral("too many connections"));
            continue;
        }
        pending.insert(client, {});
        connect(client, &QLocalSocket::readyRead, this, [this, client] { receive(client); });
        connect(client, &QLocalSocket::disconnected, this, [this, client] {
            pending.remove(client);
            client->deleteLater();
        });
        // The timer is a child of the client, so it dies with it; closeIdle ignores a client that
        // has already left pending, so a timer firing after the answer does nothing.
        auto *timer = new QTimer(client);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, client] { closeIdle(client); });
        timer->start(ReadTimeoutMs);
        // Bytes may have arrived before readyRead was connected, and readyRead would not be
        // emitted for them again.
        if (client->bytesAvailable() > 0)
            receive(client);
    }
}

void RemoteServer::receive(QLocalSocket *client)
{
    auto it = pending.find(client);
    // Clients already answered or dropped are no longer in pending, so a late readyRead is
    // ignored.
    if (it == pending.end())
        return;
    // Never more than the cap is kept, however much is sent.
    it->append(client->read(MaxRemoteMessage + 1 - it->size()));
    if (it->size() > MaxRemoteMessage) {
        answer(client, QStringLiteral("message too long"));
        return;
    }
    // Bytes that can no longer become a message are passed to the parser anyway, so the refusal
    // names the reason.
    if (!remoteMessageComplete(*it) && remoteMessagePossible(*it))
        return; // more to come
    // Taken out first: carrying the request out lets events run, and more
    // bytes from this client must not start it again.
    const RemoteParse parsed = parseRemoteRequest(pending.take(client));
    // The QPointer becomes null if the client is deleted while the handler runs.
    const QPointer<QLocalSocket> guard(client);
    const QString refusal = parsed.request ? handler(*parsed.request) : parsed.error;
    // The client may have gone meanwhile.
    if (guard && client->state() == QLocalSocket::ConnectedState)
        answer(client, refusal);
}

void RemoteServer::answer(QLocalSocket *client, const QString &refusal)
{
    pending.remove(client);
    if (!refusal.isEmpty())
        Q_EMIT refused(refusal);
    client->write(refusal.isEmpty() ? QByteArrayLiteral("OK\n")
                                    : "REFUSED " + refusal.toUtf8() + '\n');
    // disconnectFromServer waits until the pending reply has been written before it closes.
    client->disconnectFromServer();
}

void RemoteServer::drop(QLocalSocket *client, const QString &why)
{
    pending.remove(client);
    Q_EMIT refused(why);
    // abort discards anything unsent and closes at once.
    client->abort();
    client->deleteLater();
}

void RemoteServer::closeIdle(QLocalSocket *client)
{
    if (pending.contains(client))
        drop(client, QStringLiteral("no whole request within %1 ms").arg(ReadTimeoutMs));
}

void RemoteServer::closeIdle()
{
    // The keys are copied first because drop removes entries from pending during the loop.
    const QList<QLocalSocket *> clients = pending.keys();
    for (QLocalSocket *client : clients)
        closeIdle(client);
}

bool sendRemoteRequest(const QString &path, const RemoteRequest &request, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const std::optional<QByteArray> message = encodeRemoteRequest(request);
    // A value that cannot travel fails here, before any connection is made.
    if (!message)
        return fail(QStringLiteral("a value holds a control character"));
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(3000))
        return fail(QStringLiteral("cannot reach the running copy (%1)").arg(socket.errorString()));
    socket.write(*message);
    if (!socket.waitForBytesWritten(3000))
        return fail(
            QStringLiteral("cannot send to the running copy (%1)").arg(socket.errorString()));
    QByteArray reply;
    // The running copy may first finish an Enter under way.
    while (!reply.contains('\n') && socket.waitForReadyRead(10000))
        reply += socket.readAll();
    // Picks up any bytes that arrived together with the last wait.
    reply += socket.readAll();
    if (reply == "OK\n")
        return true;
    if (reply.startsWith("REFUSED "))
        return fail(QStringLiteral("the running copy refused: %1")
                        .arg(QString::fromUtf8(reply.mid(8).trimmed())));
    return fail(QStringLiteral("no answer from the running copy"));
}
