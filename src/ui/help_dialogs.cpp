/*
 * Builds three help windows, for the key table, the manual and the version details, each filled
 * completely in its constructor. The caller's strings are converted to QString there, so the rows,
 * markdown or items passed in need not outlive the call. Widgets belong to their dialog through
 * Qt's parent links and go with it. The first two windows share one helper for their closing
 * button, while the version window ends with OK.
 */
#include "ui/help_dialogs.h"

#include "platform/application.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace hx {

namespace {

// Close has the reject role in Qt, so a click arrives as rejected() and the dialog ends with the
// Rejected result.
QDialogButtonBox* CloseButton(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

KeyListDialog::KeyListDialog(const std::vector<KeyRow>& rows, QWidget* parent) : QDialog(parent)
{
    setObjectName("keyList");
    setWindowTitle("キー一覧");
    // The row count is fixed here because setItem needs its row to exist already; empty rows leave
    // just the headings.
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    table->setObjectName("keyTable");
    table->setHorizontalHeaderLabels({"キー", "働き"});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    // The hidden vertical header still governs row heights.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rows[i].keys)));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(rows[i].action)));
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(CloseButton(this));
    resize(820, 560);
}

ManualDialog::ManualDialog(const std::string& markdown, QWidget* parent) : QDialog(parent)
{
    setObjectName("manual");
    setWindowTitle("使い方");
    auto* text = new QTextBrowser(this);
    text->setObjectName("manualText");
    text->setOpenExternalLinks(true);
    text->setMarkdown(QString::fromStdString(markdown));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(CloseButton(this));
    resize(900, 700);
}

AboutDialog::AboutDialog(const std::vector<std::pair<std::string, std::string>>& items, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("about");
    setWindowTitle("バージョン情報");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromUtf8(kApplicationTitle), this);
    // font() gives a copy, so the label changes only at setFont; 10 points would become 15.
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    for (const auto& [label, value] : items) {
        auto* shown = new QLabel(QString::fromStdString(value), this);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A label "Qt" gives the object name "about.Qt"; equal labels would share one name.
        shown->setObjectName(QString::fromStdString("about." + label));
        form->addRow(QString::fromStdString(label), shown);
    }
    // The form is created without a parent and gets its owner here.
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace hx
