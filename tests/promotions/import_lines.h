#pragma once
// Lines of the two promotion files with every field at its column: the tests' and the bench's
// input.
#include <QByteArray>

namespace import_lines {

// Text placed at 1-based columns, blanks between.
QByteArray placed(std::initializer_list<std::pair<int, QByteArray>> fields);

// A grid promotion file line; the defaults are promotion 12 of 2026 at the worked example's
// prices (12.345 against 20).
struct GridRow {
    QByteArray anno = "2026";
    QByteArray numero = "00012";
    QByteArray data = "01/03/26";
    QByteArray ean = "8000000000017";
    QByteArray desc = "DESCRIZIONE DAL FILE";
    QByteArray pack = "   6";
    QByteArray um = "PZ";
    QByteArray iva = "10";
    QByteArray przpro = "000012345";
    QByteArray d1 = "01/03/26";
    QByteArray d2 = "15/03/26";
    QByteArray kind = "G";
    QByteArray przpub = "000020000";
};
QByteArray grid(const GridRow& r);

// A fixed-position promotion file line; the defaults are the worked example's offer (12.50 at
// VAT 10, cost 8) of an article known nowhere.
struct FixedRow {
    QByteArray kind = "O";
    QByteArray codafo = "F00009";
    QByteArray ean = "8000000000099";
    QByteArray desc = "DESCRIZIONE DAL FILE";
    QByteArray codrep = "012";
    QByteArray iva = "10";
    QByteArray pack = "   6";
    QByteArray data1 = "010325";
    QByteArray data2 = "150325";
    QByteArray prezzo = "0001250";
    QByteArray costo = "000000800";
    QByteArray um = "CT";
};
QByteArray fixed(const FixedRow& r);

}  // namespace import_lines
