#pragma once
// Nullable fields between the records and the database: an empty optional is NULL and back.
#include <QString>
#include <QVariant>
#include <optional>

namespace dbvalue {

template <class T>
QVariant opt(const std::optional<T>& v) {
    return v ? QVariant(*v) : QVariant();
}
inline std::optional<QString> optText(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}
inline std::optional<qint32> optLong(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qint32>(v.toInt());
}
inline std::optional<double> optDouble(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

}  // namespace dbvalue
