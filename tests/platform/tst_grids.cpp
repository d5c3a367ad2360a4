// The list grids over a dataset: row positions, columns, the current row, the wheel rule,
// and the sortable grid's sorting and find.
#include "platform/data/SqlDataSet.h"
#include "platform/grid/EhGrid.h"
#include "platform/grid/GridFindDialog.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

namespace {

// All helpers and tests reach the one in-memory SQLite database through this connection name,
// which initTestCase registers.
const QString kConnection = QStringLiteral("grids");

// One row for fill; its fields are bound to the columns iid, name and amount, in that order.
struct Row {
    int iid;
    QString name;
    double amount;
};

// Binds values by position, so the list must follow the order of the ? marks. A failing prepare or
// exec reports the database's error text and ends the helper.
void exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(QSqlDatabase::database(kConnection));
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void fill(const QList<Row>& rows) {
    // Each fill starts from an empty table, so a test sees only the rows it passes. An empty list
    // leaves the table empty.
    exec(QStringLiteral("delete from t"));
    for (const Row& r : rows)
        exec(QStringLiteral("insert into t (iid, name, amount) values (?, ?, ?)"), {r.iid, r.name, r.amount});
}

// Row i gets iid i*10, name "n<i>" and amount i. For example, i = 3 gives 30, "n3", 3.0, so a test
// can tell a row's position from its name.
void fillNumbered(int count) {
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    // Runs all the inserts in one transaction; the tests call this with 5, 1000 or 2000 rows.
    db.transaction();
    exec(QStringLiteral("delete from t"));
    for (int i = 1; i <= count; ++i)
        exec(QStringLiteral("insert into t (iid, name, amount) values (?, ?, ?)"),
             {i * 10, QStringLiteral("n%1").arg(i), double(i)});
    db.commit();
}

// Opens the rows in insertion order.
void openAll(SqlDataSet& ds) {
    ds.setSql(QStringLiteral("select iid, name, amount from t order by rowid"));
    ds.open();
}

// Column 0 is the row-number column, 57 pixels wide, followed by name (100) and amount (80). The
// tests address cells by these indexes 0, 1 and 2.
QList<GridColumn> listColumns() {
    return {GridColumn::rowNumbers(57),
            {QStringLiteral("名称"), QStringLiteral("name"), 100},
            {QStringLiteral("金额"), QStringLiteral("amount"), 80}};
}

// Reads the display text through the model, so it checks what the grid shows rather than the
// dataset's raw value.
QString cell(const QAbstractItemView& grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
}

// A negative angle turns the wheel towards the user and a positive one away from the user; 120 is
// one notch. The event goes to the viewport, which is where a scroll area receives wheel events.
void sendWheel(QWidget* grid, int angle) {
    QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(grid);
    const QPointF pos(10, 10);
    QWheelEvent ev(pos, area->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &ev);
}

void clickCell(QAbstractItemView& grid, int row, int column) {
    // The cell must be in view, since the click lands on the center of its visual rect.
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
}

void clickTitle(QTableView& grid, int column) {
    QHeaderView* h = grid.horizontalHeader();
    // Aims at the middle of the section, in the header's viewport coordinates.
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

// A shown, active window holding a grid and an edit, so focus and clicks behave as on screen.
template <class Grid> struct Window {
    QWidget widget;
    Grid grid; // destroyed before its parent
    // The edit gives the window a second focus target; once it is added to the layout it belongs
    // to widget.
    QLineEdit* edit = new QLineEdit;
    Window() {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(edit);
        layout->addWidget(&grid);
        widget.resize(400, 300);
        widget.show();
        // Activation lets focus and clicks take effect; the tests that depend on focus also wait
        // for it with QTRY_VERIFY.
        widget.activateWindow();
    }
};

} // namespace

class TestGrids : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void rowNumbersArePositions_data();
    void rowNumbersArePositions();
    void rowNumbersAfterScrolling();
    void columnsSurviveReopen();
    void currentRowFollowsBothWays();
    void wheelMovesOneRow_data();
    void wheelMovesOneRow();
    void selectionSetting_data();
    void selectionSetting();

    void titleClickSorts();
    void sortCoversRowsNotYetFetched();
    void ctrlEndReachesTheLastRow();
    void fixedDecimalsRoundHalfUp();
    void currentRowFollowsThroughSorting();
    void findNext();
    void findDialog();
};

void TestGrids::initTestCase() {
    // One in-memory database holds table t for the whole run, and every test refills it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    exec(QStringLiteral("create table t (iid integer, name varchar(20), amount double precision)"));
}

void TestGrids::cleanup() {
    // Removes any message handler a test installed, so later messages do not reach a handler that
    // captures a finished test's local list.
    Msg::setHandler({});
}

void TestGrids::rowNumbersArePositions_data() {
    QTest::addColumn<QList<int>>("ids");
    // With no ids the grid has no rows and the loop checks nothing, but column 0 must still carry
    // its title.
    QTest::newRow("empty") << QList<int>{};
    // Out-of-order ids show that column 0 counts positions: row 1 holds id 3 and shows "2".
    QTest::newRow("three rows, scattered ids") << QList<int>{7, 3, 99};
    QTest::newRow("one row") << QList<int>{42};
}

void TestGrids::rowNumbersArePositions() {
    QFETCH(QList<int>, ids);
    QList<Row> rows;
    for (int id : ids)
        rows.append({id, QStringLiteral("r%1").arg(id), 1.0});
    fill(rows);
    SqlDataSet ds(kConnection);
    openAll(ds);
    ListGrid grid;
    grid.setDataSet(&ds, listColumns());

    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    QCOMPARE(grid.model()->rowCount(), ids.size());
    for (int r = 0; r < ids.size(); ++r) {
        QCOMPARE(cell(grid, r, 0), QString::number(r + 1));
        QCOMPARE(cell(grid, r, 1), QStringLiteral("r%1").arg(ids[r]));
    }
}

void TestGrids::rowNumbersAfterScrolling() {
    // 1000 rows are more than one fetch block, so the grid starts with only part of them.
    fillNumbered(1000);
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<ListGrid> w;
    ListGrid& grid = w.grid;
    grid.setDataSet(&ds, listColumns());

    // Scrolling to the end fetches the next block of rows each time.
    while (ds.canFetchMore()) {
        grid.scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(grid.model()->rowCount(), 1000);
    // After scrolling, the top visible row is past 0. For example, row 990 must show "991" and
    // "n991", so the numbers follow position even for rows fetched late.
    const QModelIndex top = grid.indexAt(QPoint(5, 5));
    QVERIFY(top.row() > 0);
    QCOMPARE(cell(grid, top.row(), 0), QString::number(top.row() + 1));
    QCOMPARE(cell(grid, top.row(), 1), QStringLiteral("n%1").arg(top.row() + 1));
    // The last row's number equals the row count.
    QCOMPARE(cell(grid, 999, 0), QStringLiteral("1000"));
}

void TestGrids::columnsSurviveReopen() {
    fill({{1, QStringLiteral("甲"), 1234567.89}, {2, QStringLiteral("乙"), 0.5}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    ListGrid grid;
    QList<GridColumn> columns = listColumns();
    // A field the query lacks still gets its column and title, with null cells.
    columns.append({QStringLiteral("无此字段"), QStringLiteral("nosuchfield"), 70});
    // The false makes this column hidden, as the check on column 4 expects.
    columns.append({QStringLiteral("编号"), QStringLiteral("iid"), 50, false});
    grid.setDataSet(&ds, columns);
    grid.setTitlePixelSize(12);

    // The first pass checks the setup as made. The reopen at the end of that pass means the second
    // pass checks the same widths, hidden flag and texts after the dataset reopens.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(grid.columnWidth(0), 57);
        QCOMPARE(grid.columnWidth(1), 100);
        QCOMPARE(grid.columnWidth(3), 70);
        QVERIFY(grid.isColumnHidden(4));
        QVERIFY(!grid.isColumnHidden(1));
        // The amount shows its plain decimals, not an exponent form.
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("1234567.89"));
        QCOMPARE(cell(grid, 1, 2), QStringLiteral("0.5"));
        QCOMPARE(grid.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("无此字段"));
        QVERIFY(grid.model()->index(0, 3).data().isNull());
        ds.reopen();
    }
    // The title font size and centered alignment are checked once, after both reopens.
    QCOMPARE(grid.horizontalHeader()->font().pixelSize(), 12);
    QCOMPARE(grid.horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
}

void TestGrids::currentRowFollowsBothWays() {
    fill({{5, QStringLiteral("a"), 1}, {6, QStringLiteral("b"), 2}, {7, QStringLiteral("c"), 3}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<ListGrid> w;
    ListGrid& grid = w.grid;
    grid.setDataSet(&ds, listColumns());
    // rowClicked's first argument is the dataset row that was clicked.
    QSignalSpy clicked(&grid, &DataGrid::rowClicked);
    QCOMPARE(grid.currentIndex().row(), 0);

    // Grid to dataset: clicking view row 2 makes it the dataset's current row, whose iid is 7.
    clickCell(grid, 2, 1);
    QCOMPARE(ds.currentRow(), 2);
    QCOMPARE(ds.value(QStringLiteral("iid")).toInt(), 7);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);

    // Dataset to grid: moving the dataset moves the current index and leaves exactly one row
    // selected.
    ds.setCurrentRow(1);
    QCOMPARE(grid.currentIndex().row(), 1);
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid.selectionModel()->selectedRows().at(0).row(), 1);

    // Reopening returns the grid to the first row; closing empties the model.
    ds.reopen();
    QCOMPARE(grid.currentIndex().row(), 0);
    ds.close();
    QCOMPARE(grid.model()->rowCount(), 0);
}

void TestGrids::wheelMovesOneRow_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("rule");
    QTest::addColumn<bool>("gridFocused");
    QTest::addColumn<int>("expected");
    // Each row gives the start row, the wheel angle, whether the one-row rule is on, whether the
    // grid has focus, and the row expected after one event. The table holds five rows, so row 4 is
    // the last.
    QTest::newRow("one notch towards the user") << 0 << -120 << true << true << 1;
    // A turn of three notches still moves one row, and so does the small touchpad step below it.
    QTest::newRow("three notches at once") << 0 << -360 << true << true << 1;
    QTest::newRow("a small touchpad step") << 1 << -15 << true << true << 2;
    QTest::newRow("away from the user") << 2 << 120 << true << true << 1;
    // The move stops at the ends: row 4 is the last of five and row 0 is the first.
    QTest::newRow("towards the user on the last row") << 4 << -120 << true << true << 4;
    QTest::newRow("away on the first row") << 0 << 120 << true << true << 0;
    // With the rule off, or with the focus elsewhere, the current row stays where it was.
    QTest::newRow("rule off: the grid scrolls") << 0 << -120 << false << true << 0;
    QTest::newRow("focus in an edit") << 0 << -120 << true << false << 0;
}

void TestGrids::wheelMovesOneRow() {
    QFETCH(int, start);
    QFETCH(int, angle);
    QFETCH(bool, rule);
    QFETCH(bool, gridFocused);
    QFETCH(int, expected);
    fillNumbered(5);
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<ListGrid> w;
    ListGrid& grid = w.grid;
    // Waits for activation, since setFocus on an inactive window would not make hasFocus true.
    QTRY_VERIFY(w.widget.isActiveWindow());
    grid.setDataSet(&ds, listColumns());
    grid.setWheelMovesRow(rule);
    ds.setCurrentRow(start);
    if (gridFocused)
        grid.setFocus();
    else
        w.edit->setFocus();
    // Confirms the focus case really holds before the wheel event is sent.
    QCOMPARE(grid.hasFocus(), gridFocused);

    sendWheel(&grid, angle);
    // Both the dataset and the grid must land on the expected row.
    QCOMPARE(ds.currentRow(), expected);
    QCOMPARE(grid.currentIndex().row(), expected);
}

void TestGrids::selectionSetting_data() {
    QTest::addColumn<bool>("cells");
    QTest::addColumn<int>("selectedCells");
    // Rows mode selects every column of the clicked row: row number, name and amount make 3.
    QTest::newRow("whole rows") << false << 3;
    QTest::newRow("single cells") << true << 1;
}

void TestGrids::selectionSetting() {
    QFETCH(bool, cells);
    QFETCH(int, selectedCells);
    fill({{1, QStringLiteral("a"), 1}, {2, QStringLiteral("b"), 2}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<ListGrid> w;
    ListGrid& grid = w.grid;
    grid.setDataSet(&ds, listColumns());
    grid.setSelection(cells ? ListGrid::Selection::Cells : ListGrid::Selection::Rows);

    clickCell(grid, 1, 1);
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), selectedCells);
    // Double-clicking the current cell must open no editor, and the cell keeps its text "b".
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.currentIndex()).center());
    QVERIFY(grid.findChildren<QLineEdit*>().isEmpty()); // no cell editor opened
    QCOMPARE(cell(grid, 1, 1), QStringLiteral("b"));
}

void TestGrids::titleClickSorts() {
    fill({{1, QStringLiteral("张三"), 10},
          {2, QStringLiteral("阿明"), 2},
          {3, QStringLiteral("李四"), 33},
          {4, QStringLiteral("王五"), 4.5}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<EhGrid> w;
    EhGrid& grid = w.grid;
    grid.setDataSet(&ds, {{QStringLiteral("名称"), QStringLiteral("name"), 100},
                          {QStringLiteral("金额"), QStringLiteral("amount"), 80}});
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << cell(grid, r, c);
        return out;
    };
    auto rowHeader = [&] {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->headerData(r, Qt::Vertical).toString();
        return out;
    };
    // Before any click, rows keep insertion order.
    QCOMPARE(column(0), (QStringList{"张三", "阿明", "李四", "王五"}));

    // The first click sorts ascending by the collation, not by code points. By code point 张三 would
    // come first; here 阿明 does.
    clickTitle(grid, 0);
    QCOMPARE(column(0), (QStringList{"阿明", "李四", "王五", "张三"}));
    // The vertical header shows positions, so it stays 1 to 4 after every sort.
    QCOMPARE(rowHeader(), (QStringList{"1", "2", "3", "4"}));
    // A second click on the same title reverses the order.
    clickTitle(grid, 0);
    QCOMPARE(column(0), (QStringList{"张三", "王五", "李四", "阿明"}));
    clickTitle(grid, 1);
    // Amounts sort as numbers; sorted as text, "10" would come before "2".
    QCOMPARE(column(1), (QStringList{"2", "4.5", "10", "33"}));
    QCOMPARE(rowHeader(), (QStringList{"1", "2", "3", "4"}));
}

void TestGrids::sortCoversRowsNotYetFetched() {
    fillNumbered(1000);
    SqlDataSet ds(kConnection);
    openAll(ds);
    QVERIFY(ds.canFetchMore()); // the rows come in blocks
    Window<EhGrid> w;
    EhGrid& grid = w.grid;
    grid.setDataSet(&ds, {{QStringLiteral("金额"), QStringLiteral("amount"), 80}});

    // Two clicks give descending order. "1000" on top shows that the sort also took the rows not
    // yet fetched.
    clickTitle(grid, 0);
    clickTitle(grid, 0);
    QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(cell(grid, 0, 0), QStringLiteral("1000"));
    // The sort stays in effect after reopening.
    ds.reopen();
    QCOMPARE(cell(grid, 0, 0), QStringLiteral("1000"));
}

void TestGrids::ctrlEndReachesTheLastRow() {
    // 2000 rows, more than the first block.
    fillNumbered(2000);
    SqlDataSet ds(kConnection);
    openAll(ds);
    QVERIFY(ds.canFetchMore()); // the rows come in blocks
    Window<ListGrid> w;
    ListGrid& grid = w.grid;
    grid.setDataSet(&ds, listColumns());
    grid.setFocus();
    // Ctrl+End must fetch the rest and land on row 1999. The dataset follows, and the name n2000
    // confirms the row.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.currentIndex().row(), 1999);
    QCOMPARE(ds.currentRow(), 1999);
    QCOMPARE(cell(grid, grid.currentIndex().row(), 1), QStringLiteral("n2000"));
}

// A column of amounts shows them by the money rule: 1.005 shows 1.01, 2.675 shows 2.68, a negative
// amount is cut toward zero.
void TestGrids::fixedDecimalsRoundHalfUp() {
    fill(
        {{1, QStringLiteral("a"), 1.005}, {2, QStringLiteral("b"), 2.675}, {3, QStringLiteral("c"), -0.125}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<ListGrid> w;
    QList<GridColumn> columns = listColumns();
    // Only the amount column, index 2, gets two fixed decimals.
    columns[2].decimals = 2;
    w.grid.setDataSet(&ds, columns);
    // The doubles stored for 1.005 and 2.675 lie just below the half, yet they show rounded up.
    QCOMPARE(cell(w.grid, 0, 2), QStringLiteral("1.01"));
    QCOMPARE(cell(w.grid, 1, 2), QStringLiteral("2.68"));
    QCOMPARE(cell(w.grid, 2, 2), QStringLiteral("-0.12"));
}

void TestGrids::currentRowFollowsThroughSorting() {
    fill({{1, QStringLiteral("张三"), 10}, {2, QStringLiteral("阿明"), 2}, {3, QStringLiteral("李四"), 33}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<EhGrid> w;
    EhGrid& grid = w.grid;
    grid.setDataSet(&ds, {{QStringLiteral("名称"), QStringLiteral("name"), 100}});
    QSignalSpy clicked(&grid, &DataGrid::rowClicked);
    clickTitle(grid, 0); // 阿明, 李四, 张三

    // View row 0 is 阿明, which was inserted second, so the dataset row and rowClicked both report
    // 1, not the view row.
    clickCell(grid, 0, 0);
    QCOMPARE(ds.text(QStringLiteral("name")), QStringLiteral("阿明"));
    QCOMPARE(ds.currentRow(), 1);
    QCOMPARE(clicked.last().at(0).toInt(), 1);

    // Dataset to grid through the sort: 张三 is dataset row 0 but view row 2, and dataSetRow maps
    // the view index back.
    QVERIFY(ds.locate(QStringLiteral("name"), QStringLiteral("张三")));
    QCOMPARE(grid.currentIndex().row(), 2);
    QCOMPARE(grid.dataSetRow(grid.currentIndex()), 0);
}

void TestGrids::findNext() {
    fill({{1, QStringLiteral("Apple"), 1},
          {2, QStringLiteral("李四"), 2},
          {3, QStringLiteral("pineapple"), 3},
          {4, QStringLiteral("李五"), 4}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    EhGrid grid;
    grid.setDataSet(&ds, {{QStringLiteral("编号"), QStringLiteral("iid"), 50},
                          {QStringLiteral("名称"), QStringLiteral("name"), 100}});
    // Opening leaves the current row at 0, where the search starts.
    QCOMPARE(ds.currentRow(), 0);

    // Each call searches column 1 in the rows below the current one and moves there: first to row
    // 1, then to row 3.
    QVERIFY(grid.findNext(1, QStringLiteral("李")));
    QCOMPARE(ds.currentRow(), 1);
    QVERIFY(grid.findNext(1, QStringLiteral("李")));
    QCOMPARE(ds.currentRow(), 3);
    // Nothing below row 3 matches, so the call returns false and the current row stays.
    QVERIFY(!grid.findNext(1, QStringLiteral("李")));
    QCOMPARE(ds.currentRow(), 3);

    ds.setCurrentRow(0);
    // Apple in row 0 is skipped because it is the current row. "pineapple" in row 2 matches
    // because the text may sit inside the cell.
    QVERIFY(grid.findNext(1, QStringLiteral("APPLE"))); // below the current row, letter case ignored
    QCOMPARE(ds.currentRow(), 2);
    QVERIFY(!grid.findNext(0, QStringLiteral("李"))); // only the chosen column
}

void TestGrids::findDialog() {
    fill({{1, QStringLiteral("甲"), 1}, {2, QStringLiteral("乙"), 2}, {3, QStringLiteral("丙"), 3}});
    SqlDataSet ds(kConnection);
    openAll(ds);
    Window<EhGrid> w;
    EhGrid& grid = w.grid;
    QTRY_VERIFY(w.widget.isActiveWindow());
    grid.setDataSet(&ds, {{QStringLiteral("编号"), QStringLiteral("iid"), 50},
                          {QStringLiteral("名称"), QStringLiteral("name"), 100}});
    QStringList boxes;
    // Collects the text of each message instead of showing a box; cleanup removes the handler.
    Msg::setHandler([&](Msg::Kind, const QString&, const QString& text) {
        boxes << text;
        return true;
    });
    // Makes name the grid's current column, which the dialog takes as its default.
    clickCell(grid, 0, 1);

    // Ctrl+F opens the find dialog as a child of the grid.
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = grid.findChild<GridFindDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    auto* column = dialog->findChild<QComboBox*>(QStringLiteral("findColumn"));
    QCOMPARE(column->currentText(), QStringLiteral("名称")); // the grid's current column
    dialog->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("丙"));
    auto* next = dialog->findChild<QPushButton*>(QStringLiteral("findNextBtn"));
    // Searches down from row 0 and lands on row 2 without any message.
    next->click();
    QCOMPARE(ds.currentRow(), 2);
    QVERIFY(boxes.isEmpty());
    // From row 2 nothing below matches, so one message names the text and the current row is kept.
    next->click();
    QCOMPARE(boxes, QStringList{QStringLiteral("没有找到“丙”。")});
    QCOMPARE(ds.currentRow(), 2);
}

QTEST_MAIN(TestGrids)
#include "tst_grids.moc"
