#include "editor/commandline.h"

#include "data/fontfit.h"
#include "data/lv3reader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Options that take a value, and the field each fills.
QString *valueField(EditorCommand &command, const QString &option)
{
    if (option == u"--import")
        return &command.table;
    if (option == u"--columns")
        return &command.columns;
    if (option == u"--out")
        return &command.out;
    if (option == u"--title")
        return &command.title;
    return nullptr;
}

EditorCommand failed(const QString &error)
{
    EditorCommand command;
    command.action = EditorCommand::Action::Fail;
    command.error = error;
    return command;
}

} // namespace

EditorCommand parseEditorCommand(const QStringList &args)
{
    EditorCommand command;
    bool check = false;
    bool import = false;
    bool importOnly = false; // an option that only --import reads
    QStringList plain;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--help" || arg == u"-h") {
            command.action = EditorCommand::Action::Help;
            return command;
        }
        if (arg == u"--version") {
            command.action = EditorCommand::Action::Version;
            return command;
        }
        if (arg == u"--check") {
            check = true;
        } else if (arg == u"--no-header") {
            command.header = false;
            importOnly = true;
        } else if (arg == u"--fit") {
            command.fit = true;
            importOnly = true;
        } else if (QString *field = valueField(command, arg)) {
            if (i + 1 >= args.size())
                return failed(QStringLiteral("%1 needs a value").arg(arg));
            *field = args[++i];
            if (arg == u"--import")
                import = true;
            else
                importOnly = true;
        } else if (arg.startsWith(u'-') && arg.size() > 1 && arg != u"--") {
            return failed(QStringLiteral("unknown option %1").arg(arg));
        } else if (arg == u"--") {
            plain << args.mid(i + 1);
            break;
        } else {
            plain << arg;
        }
    }
    if (check && import)
        return failed(QStringLiteral("--check and --import cannot be used together"));
    if (importOnly && !import)
        return failed(QStringLiteral("--columns, --out, --title, --no-header and --fit go with "
                                     "--import"));
    if (check) {
        if (plain.isEmpty())
            return failed(QStringLiteral("--check needs at least one file"));
        command.action = EditorCommand::Action::Check;
        command.files = plain;
        return command;
    }
    if (import) {
        if (!plain.isEmpty())
            return failed(QStringLiteral("unexpected argument %1").arg(plain.first()));
        if (command.columns.isEmpty())
            return failed(QStringLiteral("--import needs --columns"));
        if (command.out.isEmpty())
            return failed(QStringLiteral("--import needs --out"));
        QString error;
        if (!parseColumnList(command.columns, &error))
            return failed(QStringLiteral("--columns: %1").arg(error));
        command.action = EditorCommand::Action::Import;
        return command;
    }
    if (plain.size() > 1)
        return failed(QStringLiteral("one file at a time, please"));
    command.file = plain.value(0);
    return command;
}

QString editorUsage()
{
    return QStringLiteral(
        "Usage: editor [FILE.lv3]\n"
        "       editor --check FILE.lv3...\n"
        "       editor --import TABLE --columns LIST --out FILE.lv3 [--no-header] [--title T] "
        "[--fit]\n"
        "\n"
        "Edits the route data sets of the Lumivane sign simulator.\n"
        "\n"
        "  FILE.lv3            the file to open; without one, the file the simulator uses\n"
        "  --check FILE...     prints what will go wrong on the sign, one finding a line\n"
        "                      (FILE:LINE: error|warning: TEXT); exits 1 when there is an\n"
        "                      error, 2 when a file cannot be read, 0 otherwise\n"
        "  --import TABLE      makes an LV3 file of a tab- or comma-separated UTF-8 table\n"
        "  --columns LIST      for each column of the table, in order, the field it fills:\n"
        "                      code, cx, cy, ex, ey, route, skip, or two joined by \"+\"\n"
        "  --out FILE.lv3      the file to write (Big5-HKSCS, CR LF)\n"
        "  --no-header         the table's first line is a row, not column names\n"
        "  --title T           the data set's title (its first line)\n"
        "  --fit               gives records too wide for the sign smaller font sizes (^F)\n"
        "  --help, --version\n");
}

QString readDocumentFile(const QString &path, Lv3Document *document)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a file");
    if (info.size() > MaxLv3Bytes)
        return QStringLiteral("larger than %1 MiB: not a route data set").arg(MaxLv3Bytes >> 20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray bytes = file.read(MaxLv3Bytes + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (bytes.size() > MaxLv3Bytes)
        return QStringLiteral("larger than %1 MiB: not a route data set").arg(MaxLv3Bytes >> 20);
    *document = parseLv3Document(bytes);
    return {};
}

int runCheck(const QStringList &files, const TextWidth &width, QString *out, QString *err)
{
    int status = 0;
    for (const QString &path : files) {
        Lv3Document document;
        const QString error = readDocumentFile(path, &document);
        if (!error.isEmpty()) {
            *err += QStringLiteral("editor: %1: cannot read: %2\n").arg(path, error);
            status = 2;
            continue;
        }
        for (const Finding &finding : checkLv3Document(document, width)) {
            *out += formatFinding(path, finding) + u'\n';
            if (finding.severity == Severity::Error && status == 0)
                status = 1;
        }
    }
    return status;
}

int runImport(const EditorCommand &command, const TextWidth &width, QString *err)
{
    QFile table(command.table);
    if (!QFileInfo(command.table).isFile() || !table.open(QIODevice::ReadOnly)) {
        *err +=
            QStringLiteral("editor: %1: cannot read: %2\n")
                .arg(command.table, QFileInfo(command.table).isDir() ? QStringLiteral("not a file")
                                                                     : table.errorString());
        return 2;
    }
    if (table.size() > MaxLv3Bytes) {
        *err += QStringLiteral("editor: %1: larger than %2 MiB\n")
                    .arg(command.table)
                    .arg(MaxLv3Bytes >> 20);
        return 2;
    }
    const std::optional<QString> text = decodeTableText(table.readAll());
    if (!text) {
        *err += QStringLiteral("editor: %1: not UTF-8 text\n").arg(command.table);
        return 2;
    }
    ImportOptions options;
    options.columns = *parseColumnList(command.columns, nullptr);
    options.header = command.header;
    options.title = command.title;
    ImportResult result = importTable(parseTable(*text), options);
    for (const ImportProblem &problem : result.problems) {
        if (problem.line == 0) {
            *err += QStringLiteral("editor: --title: Big5-HKSCS cannot hold \"%1\"; the title is "
                                   "left empty\n")
                        .arg(problem.character);
        } else {
            *err += QStringLiteral("%1:%2: row left out: Big5-HKSCS cannot hold \"%3\" (U+%4)\n")
                        .arg(command.table)
                        .arg(problem.line)
                        .arg(problem.character)
                        .arg(problem.character.toUcs4().value(0), 4, 16, QLatin1Char('0'));
        }
    }
    if (command.fit) {
        const FitReport report = fitDocument(result.document, width);
        for (const Finding &note : report.notes)
            *err += formatFinding(command.out, note) + u'\n';
    }
    QSaveFile out(command.out);
    const QByteArray bytes = serializeLv3Document(result.document);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *err +=
            QStringLiteral("editor: %1: cannot write: %2\n").arg(command.out, out.errorString());
        return 2;
    }
    return result.problems.isEmpty() ? 0 : 1;
}
