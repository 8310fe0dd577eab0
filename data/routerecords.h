#pragma once

#include "data/lv3document.h"
#include "data/routesource.h"

#include <QStringList>

// Route directions made into sign records: one record per route number and
// service, destination X where the outbound direction goes, Y where the
// inbound one goes (a one-way or circular route: Y as X), the route number
// its code and its number field.

enum class EnglishCase
{
    Keep, // as the source writes it
    Title // title case, with the sign words kept as signs write them
};

struct RouteImportOptions
{
    QStringList operators = defaultOperators(); // in order of priority
    EnglishCase englishCase = EnglishCase::Keep;
    bool variants = false; // special services (service type 2 and up) too
    QString title;         // empty: made from the source and operators
    // How the caller's user asks for special services, named in the report
    // where some were left out; empty: not named.
    QString variantsControl;
};

struct RouteImport
{
    QList<Lv3Record> records; // code, cx, cy, ex, ey, route; Big5-HKSCS holds them
    QStringList header;       // title, author, rights, version
    QStringList report;       // what was left out, repaired and given codes
    int leftOut = 0;          // routes or directions left out
};

// An operator list as a user writes it ("kmb, CTB"): lower case, without
// spaces, empty entries or repeats.
QStringList operatorList(const QString &text);
// Why an operator list cannot be used: each caller words it for the
// control that took the list.
struct OperatorProblem
{
    enum Kind
    {
        None,
        NoOperator, // the list is empty
        NotABus,    // name is no bus operator: a ferry, rail or unknown
    };
    Kind kind = None;
    QString name;
};
OperatorProblem checkOperators(const QStringList &operators);
// The operators that can be imported, as a list says them.
QString importableOperators(); // "kmb, ctb, nlb, lrtfeeder, gmb"

RouteImport routeRecords(const RouteSource &source, const RouteImportOptions &options);

// English in title case: the sign words (MTR, KCR, HKUST, Roman numerals,
// ...) as signs write them, also between "/" and "-"; the small words (of,
// and, the, via) in lower case inside a name, and "to" where the source
// writes it so ("TO" is as often a syllable: To Kwa Wan); no capital after
// an apostrophe that follows a letter.
QString titleCase(const QString &text);

// Chinese brackets in one style: ASCII parentheses, no space before them.
QString chineseBrackets(QString text);
