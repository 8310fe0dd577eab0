#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

// The columns of a route record, in the order of the fields of a record line.
enum class RouteColumn
{
    Code,
    D1,
    D2,
    D3,
    D4,
    No,
    FS
};
inline constexpr int RouteColumnCount = 7;

// One record's texts, as a lookup finds them.
struct RouteRecord
{
    QString code;
    QString d1, d2, d3, d4; // Chinese X and Y, English X and Y
    QString no;             // the route number
};

// The records of one LV3 file. All field texts are slices of one decoded
// text, so a table of 100,000 records costs little more than the file's text.
// Records are always whole: a record line with missing fields gives empty
// texts for them, so a code is never paired with another record's texts.
class RouteTable
{
public:
    struct Span
    {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    using Record = std::array<Span, RouteColumnCount>;

    RouteTable() = default;
    explicit RouteTable(QString text) : store(std::move(text)) {}

    qsizetype size() const { return qsizetype(records.size()); }
    bool isEmpty() const { return records.empty(); }

    QStringView field(qsizetype record, RouteColumn column) const;
    QString text(qsizetype record, RouteColumn column) const
    {
        return field(record, column).toString();
    }

    RouteRecord record(qsizetype index) const;

    // Index of the first record whose code equals code exactly
    // (case-sensitive, no trimming), or -1.
    qsizetype indexOfCode(QStringView code) const;

    // Spans index into the text given at construction.
    void append(const Record &record) { records.push_back(record); }
    void clear();

private:
    QString store;
    std::vector<Record> records;
};
