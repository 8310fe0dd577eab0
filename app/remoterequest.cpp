#include "app/remoterequest.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

const QByteArray Greeting = QByteArrayLiteral("LUMIVANE 1");

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    }
    return false;
}

} // namespace

QByteArray encodeRemoteRequest(const RemoteRequest &request)
{
    QByteArray message = Greeting + '\n';
    if (!request.file.isEmpty())
        message += "file " + request.file.toUtf8() + '\n';
    if (!request.code.isEmpty())
        message += "code " + request.code.toUtf8() + '\n';
    return message + '\n';
}

bool remoteMessageComplete(const QByteArray &received)
{
    return received.startsWith(Greeting + '\n') && received.contains("\n\n");
}

bool remoteMessagePossible(const QByteArray &received)
{
    const QByteArray start = Greeting + '\n';
    return received.size() < start.size() ? start.startsWith(received) : received.startsWith(start);
}

RemoteParse parseRemoteRequest(const QByteArray &message)
{
    const auto refuse = [](const char *why) {
        return RemoteParse{std::nullopt, QString::fromLatin1(why)};
    };
    if (message.size() > MaxRemoteMessage)
        return refuse("message too long");
    if (!message.startsWith(Greeting + '\n'))
        return refuse("not a Lumivane request of version 1");
    const qsizetype end = message.indexOf("\n\n");
    if (end < 0)
        return refuse("message not complete");
    if (end + 2 != message.size())
        return refuse("data after the end of the message");
    if (end == Greeting.size())
        return refuse("nothing asked");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(message.mid(Greeting.size() + 1, end - Greeting.size() - 1));
    if (utf8.hasError())
        return refuse("not UTF-8 text");

    RemoteRequest request;
    bool file = false, code = false;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        const QString key = line.left(space);
        const QString value = space < 0 ? QString() : line.mid(space + 1);
        if (value.isEmpty() || hasControlCharacters(value))
            return refuse("an empty or unprintable value");
        if (key == u"file" && !file) {
            if (!value.startsWith(u'/'))
                return refuse("the file must be given by its full path");
            request.file = value;
            file = true;
        } else if (key == u"code" && !code) {
            if (value.size() > MaxRemoteCode || value.contains(u' '))
                return refuse("not a destination code");
            request.code = value;
            code = true;
        } else {
            return refuse("an unknown or repeated line");
        }
    }
    if (!file && !code)
        return refuse("nothing asked");
    return {request, {}};
}
