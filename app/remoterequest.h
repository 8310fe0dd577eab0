#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a second start asks of the running copy: a data file to switch to
// and a code to show, either or both (the file first).
struct RemoteRequest
{
    QString file; // an absolute path; empty: none
    QString code; // empty: none

    bool operator==(const RemoteRequest &) const = default;
};

// The message on the local socket, UTF-8 text, at most MaxRemoteMessage
// bytes:
//   LUMIVANE 1\n
//   file /absolute/path.lv3\n     (optional)
//   code 12Z\n                    (optional)
//   \n                            (the end)
// The running copy answers "OK\n" or "REFUSED <reason>\n".
inline constexpr qsizetype MaxRemoteMessage = 4096;
inline constexpr qsizetype MaxRemoteCode = 64;

// Whether a value can travel as the rest of one line: no control or format
// character (Unicode Cc and Cf, line breaks among them) and no unpaired
// surrogate, which UTF-8 cannot carry.
// The first character that keeps a value from being one line, if any.
std::optional<char32_t> notOneLineIn(const QString &value);
inline bool isOneLineValue(const QString &value)
{
    return !notOneLineIn(value);
}

// The message for a request; none when a value is not one line, since its
// line break would start another line of the request.
std::optional<QByteArray> encodeRemoteRequest(const RemoteRequest &request);

// Whether a complete message is in the bytes received so far: it ends with
// an empty line. Anything after that empty line makes the message invalid.
bool remoteMessageComplete(const QByteArray &received);
// Whether the bytes received so far can still become a message: they begin
// as one does.
bool remoteMessagePossible(const QByteArray &received);

// The request a complete message holds, or why it is refused.
struct RemoteParse
{
    std::optional<RemoteRequest> request;
    QString error;
};
RemoteParse parseRemoteRequest(const QByteArray &message);
