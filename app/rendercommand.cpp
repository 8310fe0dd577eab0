#include "app/rendercommand.h"

#include "app/commandline.h"
#include "data/keyedcode.h"
#include "data/lv3reader.h"
#include "data/signpicture.h"
#include "signs/signexport.h"
#include "widgets/settings.h"

#include <QDir>

#include <cstdio>

namespace {

int failWith(const QString &message)
{
    std::fprintf(stderr, "lumivane: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int runRender(const RenderRequest &request, Settings &settings, const QString &programDir)
{
    // A name in the program's directory, or a path of its own.
    const QString file = request.file.isEmpty()
                             ? QDir(programDir).filePath(settings.value(SettingKey::LastFile))
                             : request.file;
    const Lv3Contents read = readLv3File(file);
    if (read.error)
        return failWith(QStringLiteral("cannot read %1: error %2, %3")
                            .arg(file)
                            .arg(read.error->number)
                            .arg(read.error->description));

    // As the controller reads a keyed code: a trailing "Z" is destination Y.
    const auto [code, destination] = parseKeyedCode(request.code);
    if (commandWord(request.code))
        return failWith(QStringLiteral("%1 is a command word of the controller, not a "
                                       "destination code")
                            .arg(request.code));
    const qsizetype index = read.routes.indexOfCode(code);
    if (index < 0)
        return failWith(QStringLiteral("no destination %1 in %2").arg(request.code, file));

    const SignPicture picture = composePicture(read.routes.record(index), destination);
    const ExportOptions options{request.look.value_or(settings.look()), request.scale,
                                request.sign, request.seconds, request.fps};
    const QString error = exportSign(boardOptions(settings), picture, options, request.out);
    if (!error.isEmpty())
        return failWith(QStringLiteral("cannot write %1: %2").arg(request.out, error));
    return 0;
}
