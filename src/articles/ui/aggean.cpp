/*
 * Shows and edits the EAN codes linked to one article. EanLinksModel holds the article code, its
 * codes read from codean, and an empty last row where a new code is typed. setData and removeLink
 * write through articlecard and then reload the list, and every refusal goes out through the
 * refused signal. The aggean window takes the article code from ctx().w_codart_ean in formLoad,
 * turns the Delete key into removeLink and shows each refusal in a critical message box.
 */
#include "articles/ui/aggean.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "articles/articlecard.h"
#include "articles/pricelist.h"
#include "common/context.h"
#include "common/db.h"
#include "common/numbers.h"
#include "common/ui/cells.h"
#include "common/ui/msgbox.h"

namespace {
const char* const kInvalidEan = "ATTENZIONE !!! Il Codice Ean deve avere al massimo 13 cifre !!!";
}

EanLinksModel::EanLinksModel(QObject* parent) : QAbstractTableModel(parent) {}

void EanLinksModel::load(std::optional<qint32> codart) {
    // The reset brackets the whole change so views drop the old rows; the list is cleared even
    // without a code, so no codes of a previous article stay.
    beginResetModel();
    m_code = codart;
    m_eans.clear();
    QString error;
    if (m_code)
        if (const auto db = db::mainOrTell())
            for (const QSqlRecord& r :
                 db->all("SELECT eanare FROM codean WHERE codare = ? ORDER BY eanare", {*m_code},
                         &error))
                m_eans << r.value(0).toString();
    endResetModel();
    // the codes may well be there: an empty list is not to pass for none
    if (!error.isEmpty()) emit refused(error);
}

int EanLinksModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // One row per code plus the empty row for a new one: two codes give three rows; with no
    // article code there are none, so nothing can be typed.
    return m_code ? m_eans.size() + 1 : 0;
}

int EanLinksModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant EanLinksModel::data(const QModelIndex& index, int role) const {
    // The row past m_eans is blank in both columns; code rows exist only after a load with a code,
    // so m_code holds when column 1 is read.
    if (!index.isValid() || index.row() >= m_eans.size()) return {};
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (index.column() == 0) return m_eans.at(index.row());
    return *m_code;
}

QVariant EanLinksModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("CodiceEan") : QStringLiteral("CodiceArticolo");
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags EanLinksModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the EAN column is editable, the new row's included; the article column shows the loaded
    // code.
    if (index.isValid() && index.column() == 0) f |= Qt::ItemIsEditable;
    return f;
}

bool EanLinksModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0 || !m_code) return false;
    // Editing the row past the last code adds a link; a blank entry there is dropped without a
    // message, so leaving the new row empty is no error.
    const bool adding = index.row() >= m_eans.size();
    if (adding && value.toString().trimmed().isEmpty()) return false;
    // The typed code is checked and padded first, e.g. 123 becomes 0000000000123, so both the
    // comparison and the write use the padded code.
    const auto ean = pricelist::paddedEan(value.toString());
    if (!ean) {
        emit refused(QString::fromUtf8(kInvalidEan));
        return false;
    }
    QString err;
    const auto db = db::main(&err);
    bool ok = false;
    if (db) {
        // A change that pads to the code already in the row writes nothing and counts as done.
        if (adding)
            ok = articlecard::addEan(*db, *m_code, *ean, &err);
        else if (*ean == m_eans.at(index.row()))
            return true;
        else
            ok = articlecard::changeEan(*db, *m_code, m_eans.at(index.row()), *ean, &err);
    }
    if (!ok) {
        emit refused(err);
        return false;
    }
    // Reloading orders the codes again and puts the empty row back after them.
    load(m_code);
    return true;
}

bool EanLinksModel::removeLink(int row, QString* error) {
    // Only rows holding a code can be removed; the empty last row, index m_eans.size(), is refused
    // with no error text.
    if (!m_code || row < 0 || row >= m_eans.size()) return false;
    const auto db = db::main(error);
    if (!db || !articlecard::removeEan(*db, *m_code, m_eans.at(row), error)) return false;
    load(m_code);
    return true;
}

aggean::aggean(QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Aggancio Codici Ean "));
    m_codarw = new QLineEdit(this);
    m_codarw->setObjectName(QStringLiteral("codarw"));
    m_codarw->setReadOnly(true);
    m_model = new EanLinksModel(this);
    m_DBGrid1 = new QTableView(this);
    m_DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_DBGrid1->setModel(m_model);
    ui::numberCells(m_DBGrid1);
    m_DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // a code shows whole, all 13 digits, so the clerk changes the EAN he reads
    m_DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_DBGrid1->installEventFilter(this);
    m_Command1 = new QPushButton(QStringLiteral("Esci"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));

    auto* code = new QHBoxLayout;
    code->addWidget(new QLabel(QStringLiteral("Codice Articolo"), this));
    code->addWidget(m_codarw);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(code);
    layout->addWidget(new QLabel(QStringLiteral("PlanorBis"), this));  // the grid's caption
    layout->addWidget(m_DBGrid1, 1);
    layout->addWidget(m_Command1, 0, Qt::AlignRight);
    resize(420, 360);

    connect(m_model, &EanLinksModel::refused, this, &aggean::refused);
    connect(m_Command1, &QPushButton::clicked, this, &aggean::close);
}

void aggean::formLoad() {
    // The card window puts the code here before opening this one; text that is empty or not a
    // number loads no article, leaving the grid without rows.
    m_codarw->setText(ctx().w_codart_ean);
    const QString text = m_codarw->text().trimmed();
    std::optional<qint32> code;
    if (!text.isEmpty() && num::isNumeric(text)) code = num::toInt32(text);
    m_model->load(code);
}

bool aggean::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_DBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const QModelIndex current = m_DBGrid1->currentIndex();
        QString err;
        // rowCount() - 1 is the empty row, which is skipped; with no article rowCount() is 0, so
        // no row passes.
        if (current.isValid() && current.row() < m_model->rowCount() - 1 &&
            !m_model->removeLink(current.row(), &err))
            refused(err);
        // The key is consumed even when nothing is deleted, so the grid never handles Delete
        // itself.
        return true;
    }
    return Form::eventFilter(watched, event);
}

void aggean::refused(const QString& text) { msg::show(text, msg::Icon::Critical); }
