/*
 * Builds fixed-column text lines of the two promotion file layouts. `placed` writes each field's
 * text at its 1-based column into a blank-filled line; `grid` and `fixed` map each row struct's
 * fields to their columns.
 */
#include "promotions/import_lines.h"

#include <utility>

namespace import_lines {

// Pads with blanks up to the field's last column, then overwrites. For example, {3, "AB"} gives
// end 4 and the line "  AB". Fields may come in any order, and a later field overwrites an earlier
// one where they overlap.
QByteArray placed(std::initializer_list<std::pair<int, QByteArray>> fields) {
    QByteArray line;
    for (const auto& [column, text] : fields) {
        const int end = column - 1 + int(text.size());
        if (line.size() < end) line.append(QByteArray(end - line.size(), ' '));
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

QByteArray grid(const GridRow& r) {
    return placed({{1, r.anno},
                   {6, r.numero},
                   {12, r.data},
                   {28, r.ean},
                   {42, r.desc},
                   {73, r.pack},
                   {78, r.um},
                   {81, r.iva},
                   {99, r.przpro},
                   {111, r.d1},
                   {122, r.d2},
                   {131, r.kind},
                   {133, r.przpub}});
}

QByteArray fixed(const FixedRow& r) {
    // a line runs to column 206, past its last field
    return placed({{3, r.codafo},
                   {16, r.desc},
                   {76, r.codrep},
                   {95, r.iva},
                   {106, r.pack},
                   {110, r.ean},
                   {149, r.kind},
                   {151, r.data1},
                   {157, r.data2},
                   {167, r.prezzo},
                   {174, r.costo},
                   {205, r.um},
                   {207, "X"}});
}

}  // namespace import_lines
