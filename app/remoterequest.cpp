/*
 * Encodes, recognises and parses the line-based message that a second start sends to the running
 * copy. encodeRemoteRequest writes the greeting, then the file and code lines that are set, then
 * an empty line. The receiver uses remoteMessagePossible to drop bytes that cannot begin a
 * message, remoteMessageComplete to see that the empty line has arrived, and then
 * parseRemoteRequest to check and extract the fields. notOneLineIn is shared by both ends, so
 * every value the sender accepts also passes the parser's check on each line.
 */
#include "app/remoterequest.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// The first line of every message, compared byte for byte by both ends.
const QByteArray Greeting = QByteArrayLiteral("LUMIVANE 1");

} // namespace

std::optional<char32_t> notOneLineIn(const QString &value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        char32_t c = value[i].unicode();
        // A valid surrogate pair is joined so that the category of the character outside the BMP
        // is tested, and the low half is skipped.
        if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(value[i], value[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c))
            return c;
        const QChar::Category category = QChar::category(c);
        // For example, '\n' is in Cc, so a value holding it is not one line.
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return c;
    }
    return std::nullopt;
}

std::optional<QByteArray> encodeRemoteRequest(const RemoteRequest &request)
{
    if (!isOneLineValue(request.file) || !isOneLineValue(request.code))
        return std::nullopt;
    QByteArray message = Greeting + '\n';
    // Empty fields are left out; if both are empty, the message is the greeting followed by the
    // empty line, which the parser refuses as nothing asked.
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
    // While fewer bytes than the greeting line have arrived, they must be a prefix of it, so "LUM"
    // can still become a message and "XYZ" cannot; once there are enough bytes, they must begin
    // with that line.
    return received.size() < start.size() ? start.startsWith(received) : received.startsWith(start);
}

RemoteParse parseRemoteRequest(const QByteArray &message)
{
    const auto refuse = [](const char *why) {
        return RemoteParse{std::nullopt, QString::fromLatin1(why)};
    };
    // The size is checked first, before any search through the bytes.
    if (message.size() > MaxRemoteMessage)
        return refuse("message too long");
    if (!message.startsWith(Greeting + '\n'))
        return refuse("not a Lumivane request of version 1");
    const qsizetype end = message.indexOf("\n\n");
    if (end < 0)
        return refuse("message not complete");
    // Refuses, for example, two messages sent back to back on one connection.
    if (end + 2 != message.size())
        return refuse("data after the end of the message");
    // The end found directly after the greeting's own newline means the message has no field
    // lines.
    if (end == Greeting.size())
        return refuse("nothing asked");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Takes the bytes between the greeting's newline and the final "\n\n"; for the greeting, then
    // "file /a", then an empty line, this is just "file /a".
    const QString text = utf8.decode(message.mid(Greeting.size() + 1, end - Greeting.size() - 1));
    if (utf8.hasError())
        return refuse("not UTF-8 text");

    RemoteRequest request;
    bool file = false, code = false;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        const QString key = line.left(space);
        // A line without a space gets an empty value and is refused just below.
        const QString value = space < 0 ? QString() : line.mid(space + 1);
        if (value.isEmpty() || !isOneLineValue(value))
            return refuse("an empty or unprintable value");
        // Each key may appear once and in either order, even though the encoder writes file first.
        if (key == u"file" && !file) {
            if (!value.startsWith(u'/'))
                return refuse("the file must be given by its full path");
            request.file = value;
            file = true;
        } else if (key == u"code" && !code) {
            // The length is counted in UTF-16 units.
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
