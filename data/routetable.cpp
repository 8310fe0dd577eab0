/*
 * Reads RouteTable records, whose fields are spans into one stored text, so each read slices that
 * text instead of holding its own string.
 */
#include "data/routetable.h"

QStringView RouteTable::field(qsizetype record, RouteColumn column) const
{
    // An index out of range gives empty views, so record() then gives empty strings.
    if (record < 0 || record >= size())
        return {};
    const Span span = records[size_t(record)][size_t(column)];
    return QStringView(store).sliced(span.offset, span.length);
}

RouteRecord RouteTable::record(qsizetype index) const
{
    return {text(index, RouteColumn::Code), text(index, RouteColumn::D1),
            text(index, RouteColumn::D2),   text(index, RouteColumn::D3),
            text(index, RouteColumn::D4),   text(index, RouteColumn::No)};
}

qsizetype RouteTable::indexOfCode(QStringView code) const
{
    for (qsizetype i = 0; i < size(); ++i) {
        if (field(i, RouteColumn::Code) == code)
            return i;
    }
    return -1;
}

void RouteTable::clear()
{
    records.clear();
    // Also releases the span array's capacity.
    records.shrink_to_fit();
    store.clear();
}
