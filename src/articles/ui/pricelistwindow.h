#pragma once
// What the three price-list windows share: the tree of groups and subgroups, the four search boxes
// with their colours, the group boxes, the article grid and the exit button.
#include <QString>
#include <optional>

#include "articles/articlegridmodel.h"
#include "articles/pricelist.h"
#include "common/ui/forms.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class PriceListWindow : public Form {
    Q_OBJECT
public:
    // Paints the four search boxes pale yellow.
    void chiaro();
    // Fills the tree with the groups and subgroups of the listed rows.
    void vedo();
    // Lays the grid out for mode 1 (general list), 2 (group list) or 3 (supplier list).
    virtual void vedo_articoli(qint16 mode) = 0;

    pricelist::GridModel* gridModel() const { return m_model; }

protected:
    PriceListWindow(QWidget* parent, pricelist::Source source, const QString& gridName);

    // The load step of the consultation and the ordering windows: the tree, the general list of
    // the rows of `fromArt` and the caption with the store's price list.
    void loadConsultation(const QString& fromArt);
    // Runs a list of this window's rows and lays the grid out in `mode`. A list that cannot be read
    // leaves the grid empty and says why in a critical box.
    bool runList(pricelist::Search search, pricelist::Filter f, qint16 mode);
    // Whether a search of `text` reads its column's trigram index (pricelist::indexServes).
    bool indexServes(pricelist::Search search, const QString& text) const;
    bool runQuery(const pricelist::Query& q, qint16 mode);
    // The management type and the boxes that narrow a search.
    pricelist::Filter filter() const;
    const std::optional<platform::Database>& database() const { return m_db; }
    bool openDatabase();

    // Column widths in twips.
    void setWidthTwips(int column, double twips);
    // Shows a column the layout gives no width of its own: the grid's default width at least, and
    // as wide as its heading and the rows in view need.
    void setDefaultWidth(int column);
    // Widens the window to show the grid's columns; where the screen cannot hold them all, the
    // tree of groups narrows, if that is enough, until the columns up to `lastRead` (those the
    // clerk reads first) show; the grid scrolls sideways to the others.
    void showColumns(int lastRead);

    // The search on Enter in the EAN box (a contains search unless a window says otherwise).
    virtual void searchEan(const QString& text);
    // Whether the description search forgets the group chosen in the tree.
    virtual bool descriptionClearsGroups() const { return true; }
    // Whether a subgroup node lists that subgroup in every group (otherwise in its own group only).
    virtual bool subgroupAcrossGroups() const { return false; }
    // The grid's rows for a tree click; the group boxes are already set.
    virtual void listGroup(const QString& group, const QString& subgroup, bool subgroupNode);

    QTreeWidget* m_TreeView1 = nullptr;
    QLabel* m_treeLabel = nullptr;
    QTableView* m_grid = nullptr;
    pricelist::GridModel* m_model = nullptr;
    QLineEdit* m_codw = nullptr;
    QLineEdit* m_ricw = nullptr;
    QLineEdit* m_forw = nullptr;
    QLineEdit* m_gruw = nullptr;
    QLineEdit* m_deslisw = nullptr;
    QLineEdit* m_Deslisw2 = nullptr;
    QPushButton* m_Cmdesc = nullptr;
    QHBoxLayout* m_buttons = nullptr;  // the window's buttons, right of the exit button's place
    QVBoxLayout* m_right = nullptr;    // the column of the grid, for frames of a window's own

    pricelist::Source m_source;
    pricelist::Query m_last;  // the last list run, which the empty description search re-orders

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void searchCode();
    void searchDescription();
    void searchSupplier();
    void searchEanBox();
    // A node highlighted by a click or the keys: its group (or subgroup) listed.
    void treeClicked(QTreeWidgetItem* item);
    void paint(QLineEdit* box, int r, int g, int b);
    void boxLeft(QLineEdit* box);

    std::optional<platform::Database> m_db;
    int m_treeWidth = 0;  // what the tree needs to show its lines whole
};

namespace pricelist {
// Closes the EAN codes window, as every window that can open the article card does when it closes.
void closeEanWindow();
// Shows the article card for `codart` (nothing for 0).
void showCard(qint32 codart);
// The refusal when no order number can be given; `what` is the word for what was not saved.
void showNoNumerator(const QString& what);
}  // namespace pricelist
