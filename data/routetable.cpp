#include "data/routetable.h"

QStringView RouteTable::field(qsizetype record, RouteColumn column) const
{
    if (record < 0 || record >= size())
        return {};
    const Span span = records[size_t(record)][size_t(column)];
    return QStringView(store).sliced(span.offset, span.length);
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
    records.shrink_to_fit();
    store.clear();
}
