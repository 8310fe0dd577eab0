/*
 * Parses the editor's command line into an EditorCommand and runs its two batch actions: checking
 * and importing. parseEditorCommand reads the options in one pass, then rejects combinations that
 * do not belong together before choosing the action. runCheck reads each file and prints its
 * findings. runImport reads the source once to tell a table from a route list or GTFS feed and
 * sends the latter to runRouteImport; both import paths report problems on err, refuse to write an
 * empty data set, and share writeImported. Statuses: 0 for success, 1 when the run finished with
 * errors or rows left out, 2 when nothing usable was read or written.
 */
#include "editor/commandline.h"

#include "data/fontfit.h"
#include "data/lv3reader.h"
#include "data/routefile.h"

namespace {

// Options that take a value, and the field each fills.
QString *valueField(EditorCommand &command, const QString &option)
{
    // Returns a pointer into command so the caller can store the next argument there; nullptr
    // means the option takes no value here. --dots is handled separately because its value is
    // checked.
    if (option == u"--import")
        return &command.table;
    if (option == u"--columns")
        return &command.columns;
    if (option == u"--out")
        return &command.out;
    if (option == u"--title")
        return &command.title;
    if (option == u"--operator")
        return &command.operators;
    if (option == u"--case")
        return &command.englishCase;
    return nullptr;
}

EditorCommand failed(const QString &error)
{
    // A failed command carries only its error; every other field keeps its default.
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
    bool dotsGiven = false;  // an option that only --check reads
    QStringList plain;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Help and version return at once, so "--help --bogus" shows help while "--bogus --help"
        // fails on the unknown option first.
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
        } else if (arg == u"--dots") {
            // Value options take the next argument whatever it is, so "--dots --check" checks
            // "--check" as a dot mode.
            if (i + 1 >= args.size())
                return failed(QStringLiteral("--dots needs a value"));
            const QString value = args[++i];
            const std::optional<DotMode> dots = parseDotMode(value);
            if (!dots)
                return failed(QStringLiteral("--dots must be real or fine, not %1").arg(value));
            command.dots = *dots;
            dotsGiven = true;
        } else if (arg == u"--no-header") {
            command.header = false;
            importOnly = true;
        } else if (arg == u"--fit") {
            command.fit = true;
            importOnly = true;
        } else if (arg == u"--variants") {
            command.variants = true;
            importOnly = true;
        } else if (QString *field = valueField(command, arg)) {
            // "--out --fit" stores "--fit" as the output path, because the next argument is taken
            // as the value without checking it.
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
            // Everything after "--" is plain, even arguments that start with '-'.
            plain << args.mid(i + 1);
            break;
        } else {
            plain << arg;
        }
    }
    // These checks run after the loop, so option order never matters.
    if (check && import)
        return failed(QStringLiteral("--check and --import cannot be used together"));
    // For example "--out x.lv3 file" without --import fails here.
    if (importOnly && !import)
        return failed(QStringLiteral("--columns, --out, --title, --no-header, --fit, --operator, "
                                     "--case and --variants go with --import"));
    if (dotsGiven && !check)
        return failed(QStringLiteral("--dots goes with --check"));
    if (check) {
        // Every plain argument is a file to check.
        if (plain.isEmpty())
            return failed(QStringLiteral("--check needs at least one file"));
        command.action = EditorCommand::Action::Check;
        command.files = plain;
        return command;
    }
    if (import) {
        // The table comes from --import's value, so at most one plain argument is left, kept as a
        // second source: "--import a.zip b.zip" puts b.zip in moreSources.
        if (plain.size() > 1)
            return failed(QStringLiteral("unexpected argument %1").arg(plain[1]));
        command.moreSources = plain;
        if (command.out.isEmpty())
            return failed(QStringLiteral("--import needs --out"));
        QString error;
        // The column list is checked here, which is what lets runImport take parseColumnList's
        // value without testing it.
        if (!command.columns.isEmpty() && !parseColumnList(command.columns, &error))
            return failed(QStringLiteral("--columns: %1").arg(error));
        if (!command.englishCase.isEmpty() && command.englishCase != u"keep" &&
            command.englishCase != u"title")
            return failed(
                QStringLiteral("--case must be keep or title, not %1").arg(command.englishCase));
        if (!command.operators.isEmpty()) {
            const OperatorProblem problem = checkOperators(operatorList(command.operators));
            if (problem.kind == OperatorProblem::NoOperator)
                return failed(QStringLiteral("--operator needs at least one operator"));
            if (problem.kind == OperatorProblem::NotABus)
                return failed(QStringLiteral("--operator: %1 is not a bus operator that can be "
                                             "imported (%2); ferries and rail have no "
                                             "destination sign")
                                  .arg(problem.name, importableOperators()));
        }
        command.action = EditorCommand::Action::Import;
        return command;
    }
    // With no action option, at most one file may be given; plain.value(0) gives an empty path
    // when none is.
    if (plain.size() > 1)
        return failed(QStringLiteral("one file at a time, please"));
    command.file = plain.value(0);
    return command;
}

QString editorUsage()
{
    return QStringLiteral(
        "Usage: editor [FILE.lv3]\n"
        "       editor --check [--dots real|fine] FILE.lv3...\n"
        "       editor --import TABLE --columns LIST --out FILE.lv3 [--no-header] [--title T] "
        "[--fit]\n"
        "       editor --import ROUTELIST.json|GTFS.zip [GTFS2.zip] --out FILE.lv3 [--operator "
        "LIST]\n"
        "              [--case keep|title]"
        " [--variants] [--title T] [--fit]\n"
        "\n"
        "Edits the route data sets of the Lumivane sign simulator.\n"
        "\n"
        "  FILE.lv3            the file to open; without one, the file the simulator uses\n"
        "  --check FILE...     prints what will go wrong on the sign, one finding a line\n"
        "                      (FILE:LINE: error|warning: TEXT); exits 1 when there is an\n"
        "                      error, 2 when a file cannot be read, 0 otherwise\n"
        "  --dots real|fine    with --check: real also warns of every text a real sign\n"
        "                      (160 x 32 dots front, 64 x 32 side) cuts; fine (default)\n"
        "                      checks the simulator's fine grid only\n"
        "  --import SOURCE     makes an LV3 file of a tab- or comma-separated UTF-8 table,\n"
        "                      a route list (routeFareList.json) or a GTFS feed (a zip;\n"
        "                      a second one after it: the other language), found from\n"
        "                      its content\n"
        "  --operator LIST     a route list's operators, first first when two share a\n"
        "                      route number (default kmb,ctb,nlb,lrtfeeder; also gmb)\n"
        "  --case keep|title   English as the source writes it (default) or in title case\n"
        "  --variants          special services too, each with a code of its own\n"
        "  --columns LIST      for each column of the table, in order, the field it fills:\n"
        "                      code, cx, cy, ex, ey, route, skip, or two joined by \"+\"\n"
        "  --out FILE.lv3      the file to write (Big5-HKSCS, CR LF)\n"
        "  --no-header         the table's first line is a row, not column names\n"
        "  --title T           the data set's title (its first line)\n"
        "  --fit               gives records too wide for the sign smaller font sizes (^F)\n"
        "  --help, --version\n");
}

int runCheck(const QStringList &files, const TextWidth &width, QString *out, QString *err,
             const DotCuts &cuts)
{
    // Every file is tried even after a failure. An error sets 1 only while the status is still 0,
    // so an unreadable file anywhere in the list leaves 2: errors then an unreadable file give 2,
    // and so does the reverse order.
    int status = 0;
    for (const QString &path : files) {
        Lv3Document document;
        const QString error = readDocumentFile(path, &document);
        if (!error.isEmpty()) {
            *err += QStringLiteral("editor: %1: cannot read: %2\n").arg(path, error);
            status = 2;
            continue;
        }
        for (const Finding &finding : checkLv3Document(document, width, cuts)) {
            *out += formatFinding(path, finding) + u'\n';
            if (finding.severity == Severity::Error && status == 0)
                status = 1;
        }
    }
    return status;
}

namespace {

// Writes the document, fitted if asked; false (with why on err) when it
// cannot be written.
bool writeImported(const EditorCommand &command, Lv3Document &document, const TextWidth &width,
                   QString *err)
{
    // Fitting happens before writing, and its notes go to err as findings against the output path.
    if (command.fit) {
        const FitReport report = fitDocument(document, width);
        for (const Finding &note : report.notes)
            *err += formatFinding(command.out, note) + u'\n';
    }
    if (const QString why = writeDocumentFile(command.out, document); !why.isEmpty()) {
        *err += QStringLiteral("editor: %1: cannot write: %2\n").arg(command.out, why);
        return false;
    }
    return true;
}

// Big5-HKSCS problems of imported rows, one line each.
void reportProblems(const QString &source, const QList<ImportProblem> &problems, QString *err)
{
    for (const ImportProblem &problem : problems) {
        if (problem.line == 0) {
            *err += QStringLiteral("editor: --title: Big5-HKSCS cannot hold \"%1\"; the title is "
                                   "left empty\n")
                        .arg(problem.character);
        } else {
            *err += QStringLiteral("%1:%2: row left out: Big5-HKSCS cannot hold \"%3\" (U+%4)\n")
                        .arg(source)
                        .arg(problem.line)
                        .arg(problem.character)
                        .arg(problem.character.toUcs4().value(0), 4, 16, QLatin1Char('0'));
        }
    }
}

// A route list or GTFS feeds written as sign records.
int runRouteImport(const EditorCommand &command, const TextWidth &width, QString *err)
{
    QString error;
    // The table path and any second source are read together in that order; a non-empty error
    // means nothing was read.
    const RouteSource source =
        readRouteSource(QStringList{command.table} + command.moreSources, &error);
    if (!error.isEmpty()) {
        *err += QStringLiteral("editor: %1\n").arg(error); // it names the file
        return 2;
    }
    RouteImportOptions options;
    // Without --operator the options keep their own list, which the nothing-imported message below
    // also names.
    if (!command.operators.isEmpty())
        options.operators = operatorList(command.operators);
    // Any case value other than "title", empty included, keeps English as written.
    options.englishCase = command.englishCase == u"title" ? EnglishCase::Title : EnglishCase::Keep;
    options.variants = command.variants;
    options.variantsControl = QStringLiteral("--variants");
    options.title = command.title;
    RouteDocument result = routeDocument(source, options);
    for (const QString &line : result.report)
        *err += QStringLiteral("%1: %2\n").arg(command.table, line);
    reportProblems(command.table, result.problems, err);
    // An empty data set would only replace what the file holds.
    if (result.empty != NoRecords::None) {
        const QString operators = options.operators.join(QStringLiteral(", "));
        // NoRoutes means the source had none of these operators' routes; any other value means
        // routes existed but all were left out.
        const QString why = result.empty == NoRecords::NoRoutes
                                ? QStringLiteral("the source has no routes of %1").arg(operators)
                                : QStringLiteral("every route of %1 was left out").arg(operators);
        *err += QStringLiteral("editor: %1: nothing imported: %2; %3 is not written\n")
                    .arg(command.table, why, command.out);
        return 2;
    }
    if (!writeImported(command, result.document, width, err))
        return 2;
    // 1 when the import finished but is not complete.
    return result.complete ? 0 : 1;
}

} // namespace

int runImport(const EditorCommand &command, const TextWidth &width, QString *err)
{
    // The file is read once to learn its kind; a table's bytes are then parsed from this same
    // read.
    SourceFile source = readSourceFile(command.table);
    if (!source.error.isEmpty()) {
        *err += QStringLiteral("editor: %1: %2\n").arg(command.table, source.error);
        return 2;
    }
    if (source.kind != SourceKind::Table) {
        source.bytes.clear(); // read again there: not held twice
        // clear alone would keep the buffer's capacity; squeeze releases it before the route
        // import reads the file again.
        source.bytes.squeeze();
        return runRouteImport(command, width, err);
    }
    // A table takes one source only, unlike GTFS feeds.
    if (!command.moreSources.isEmpty()) {
        *err += QStringLiteral("editor: unexpected argument %1\n").arg(command.moreSources.first());
        return 2;
    }
    // Only tables need --columns; route lists and feeds map their own fields.
    if (command.columns.isEmpty()) {
        *err += QStringLiteral("editor: %1: a table needs --columns\n").arg(command.table);
        return 2;
    }
    const TableFile table = readTable(source);
    if (table.error != TableError::None) {
        // Shifting right by 20 turns bytes into whole MiB, rounding down: 3145728 bytes gives 3.
        const QString why = table.error == TableError::TooLarge
                                ? QStringLiteral("larger than %1 MiB").arg(MaxLv3Bytes >> 20)
                                : QStringLiteral("not UTF-8 text");
        *err += QStringLiteral("editor: %1: %2\n").arg(command.table, why);
        return 2;
    }
    ImportOptions options;
    // parseEditorCommand already rejected a column list that does not parse, and columns is
    // non-empty here, so the optional holds a value.
    options.columns = *parseColumnList(command.columns, nullptr);
    options.header = command.header;
    options.title = command.title;
    ImportResult result = importTable(table.rows, options);
    reportProblems(command.table, result.problems, err);
    // An empty data set would only replace what the file holds.
    if (result.document.records.isEmpty()) {
        *err += QStringLiteral("editor: %1: nothing imported: no row became a record; %2 is not "
                               "written\n")
                    .arg(command.table, command.out);
        return 2;
    }
    if (!writeImported(command, result.document, width, err))
        return 2;
    // 1 when a row or the title was left out, even though the file was written.
    return result.problems.isEmpty() ? 0 : 1;
}
