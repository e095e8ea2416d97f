#pragma once
// "Aggancio Codici Ean ": the EAN codes linked to one article, which can be added, changed and
// deleted.
#include <QAbstractTableModel>
#include <QStringList>
#include <optional>

#include "common/ui/forms.h"

class QLineEdit;
class QPushButton;
class QTableView;

// The EAN rows of one article, and an empty last row where a new code is typed.
class EanLinksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EanLinksModel(QObject* parent = nullptr);
    // Reads the codes of `codart`; nothing (no rows, no new row) when there is no article code.
    void load(std::optional<qint32> codart);
    // Deletes the link of a row; false (with the database's text in `error`) when refused.
    bool removeLink(int row, QString* error = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A write the database or the check refused, with the text to show.
    void refused(const QString& text);

private:
    std::optional<qint32> m_code;
    QStringList m_eans;
};

class aggean : public Form {
    Q_OBJECT
public:
    explicit aggean(QWidget* parent);
    void formLoad() override;
    EanLinksModel* model() const { return m_model; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void refused(const QString& text);

    QLineEdit* m_codarw = nullptr;
    QTableView* m_DBGrid1 = nullptr;
    EanLinksModel* m_model = nullptr;
    QPushButton* m_Command1 = nullptr;
};
