#pragma once
// The order editor: one order's header, its lines a page at a time, line edits and totals.
#include <QDateTime>
#include <QObject>
#include <QVector>

#include "common/editstart.h"
#include "common/ui/forms.h"
#include "common/ui/msgbox.h"
#include "orders/orderlines.h"
#include "orders/orderstore.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QGroupBox;

// The editor's line query and its rows (the data control `Data1` under the grid).
class LineSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const orders::LineQuery& query() const { return m_query; }
    void setQuery(const orders::LineQuery& q) { m_query = q; }
    // Re-runs the query; the grid bound to it refills. A query that fails is told, and leaves no
    // rows.
    void refresh();
    const QVector<orders::Line>& rows() const { return m_rows; }
    // Whether the last refresh read the rows (no rows may then be no lines at all).
    bool read() const { return m_read; }

signals:
    void refreshed();

private:
    orders::LineQuery m_query;
    QVector<orders::Line> m_rows;
    bool m_read = false;
};

class ord02 : public Form {
    Q_OBJECT
public:
    explicit ord02(QWidget* parent);

    // Shows the editor on the order of w_anno / w_numero: a loaded editor holding another order is
    // unloaded first, so that its load step runs for the new one; on the same order it is brought
    // forward.
    static ord02* open();

    void formLoad() override;
    // The selected order belongs to the list: it is forgotten however the editor goes. The entry
    // windows (quick entry, article list) close with it: they add to the order it showed.
    void formUnload() override;

    // Writes the open order's header from the module context (nothing when w_codcliente is 0).
    void testata();
    // Re-queries the page starting at w_primariga and lays the grid out.
    void vedo();
    // Recomputes the four totals of the order.
    void caltot();
    // "Esporta": every line of the order as the store's workbook, sent on confirmation; the editor
    // closes once it was sent.
    void exce();
    // The data control under the grid; its refresh() refills flex1 with the same query.
    LineSource* Data1() const { return m_data1; }
    QTableWidget* flex1() const { return m_flex1; }
    // Back to the plain "Listino" button (the price-list order window colours it).
    void restyleListino();
    // The lines again from the database and the grid repainted (another window added lines).
    void reloadData() override;
    // The order the window holds, fixed at its load step.
    orders::OrderKey orderKey() const { return m_key; }

protected:
    // The packs typed and not yet left are left too: a text refused keeps the window open, and no
    // command runs.
    void leaveTyping() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void showHeader(const std::optional<platform::Database>& d);
    void applyState();
    void fillGrid();
    void layoutGrid();
    void requery(const orders::LineQuery& q);
    qint64 lineIdOfRow(int riga) const;
    void moveRow(int delta, bool clearBox);

    void searchEan(const QString& text);
    void searchDescription(const QString& text);
    void siteChosen(int index);
    void packsTyped(const QString& text);
    // Enter, or the box left, holding a text that is no number: refused, the line's packs back.
    void packsLeft();
    // Refuses the packs typed for the current line (putBackPacks), telling `message` once what
    // refused them is over; then the line's packs box is handed out again, empty.
    void refusePacks(const QString& message, msg::Icon icon = msg::Icon::None);
    // Writes back the packs the line held before this edit (`stored` stays when that fails), tells
    // `message`, and shows the line's packs in the box and the grid. Returns the line as it is.
    orders::Line putBackPacks(const platform::Database& d, const orders::Line& stored,
                              const orders::Line& before, const QString& message,
                              msg::Icon icon = msg::Icon::None);
    void gridClicked(int row, int column);
    void gridDoubleClicked(int row, int column);
    void deleteCurrentLine();
    void nextPage();
    void previousPage();
    void deleteOrderClicked();
    void exitClicked();
    void listinoClicked();
    void quickEntryClicked();
    void printClicked();
    void transmitClicked();

    orders::OrderKey m_key;
    QDateTime m_data;  // the order's date as the editor showed it
    bool m_transmitted = false;
    int m_riga = 0;  // current grid row, 1-based; 0 = none
    // The line as it stood before the first keystroke of the packs being typed.
    EditStart<orders::Line> m_packsEdit;

    LineSource* m_data1 = nullptr;
    QLineEdit* m_numerw = nullptr;
    QLineEdit* m_dataw = nullptr;
    QLineEdit* m_codcliw = nullptr;
    QComboBox* m_DBCombo1 = nullptr;
    QLineEdit* m_codsedw = nullptr;
    QComboBox* m_DBCombo2 = nullptr;
    QLineEdit* m_codw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QTableWidget* m_flex1 = nullptr;
    QGroupBox* m_Frame4 = nullptr;
    QLineEdit* m_quanw = nullptr;
    QLineEdit* m_txtimp = nullptr;
    QLineEdit* m_txttiva = nullptr;
    QLineEdit* m_txttot = nullptr;
    QLineEdit* m_totcow = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command8 = nullptr;
    QPushButton* m_Command4 = nullptr;
    QPushButton* m_Command6 = nullptr;
    QPushButton* m_Command7 = nullptr;
    QPushButton* m_Command9 = nullptr;
    QPushButton* m_Command2 = nullptr;
};
