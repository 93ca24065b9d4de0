// The reference for start-up and memory: a bare Qt window holding a 50-row table, drawn once and
// grabbed to a PNG file. `bare_qt_table FILE.png`
#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication app(argc, argv);
    QStandardItemModel model(50, 12);
    for (int row = 0; row < 50; ++row)
        for (int column = 0; column < 12; ++column)
            model.setItem(row, column, new QStandardItem(QString("セル %1-%2").arg(row).arg(column)));
    QMainWindow window;
    auto* table = new QTableView(&window);
    table->setModel(&model);
    window.setCentralWidget(table);
    window.resize(1024, 768);
    window.show();
    app.processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
