// libFuzzer target: any bytes as a remote-control message. The parser must
// never crash or hang, and what it accepts must stand a round trip.
#include "app/remoterequest.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const RemoteParse parsed = parseRemoteRequest(message);
    if (parsed.request) {
        if (!remoteMessageComplete(message) || message.size() > MaxRemoteMessage)
            std::abort();
        if (parsed.request->file.isEmpty() && parsed.request->code.isEmpty())
            std::abort();
        const std::optional<QByteArray> again = encodeRemoteRequest(*parsed.request);
        if (!again || parseRemoteRequest(*again).request != parsed.request)
            std::abort();
    } else if (parsed.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
