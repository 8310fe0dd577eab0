#pragma once

// Writing small zip files in tests, for GTFS feeds made on the spot.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <zip.h>

// Writes a zip of the given members (name, text).
inline bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members)
{
    int code = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    QList<QByteArray> kept; // alive until the archive is written
    for (const auto &[name, text] : members) {
        kept << text;
        zip_source_t *source = zip_source_buffer(archive, kept.last().constData(),
                                                 zip_uint64_t(kept.last().size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}
