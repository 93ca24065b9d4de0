#pragma once
#include "app/help_text.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

namespace hx {

// ヘルプ → キー一覧: the table of keys, as the manual lists them.
class KeyListDialog final : public QDialog {
    Q_OBJECT
public:
    explicit KeyListDialog(const std::vector<KeyRow>& rows, QWidget* parent = nullptr);
};

// ヘルプ → 使い方: the manual's sections for users, read in the program (links to the web open in
// the desktop's browser).
class ManualDialog final : public QDialog {
    Q_OBJECT
public:
    ManualDialog(const std::string& markdown, QWidget* parent = nullptr);
};

// ヘルプ → バージョン情報: label and value lines that can be selected and copied.
class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const std::vector<std::pair<std::string, std::string>>& items, QWidget* parent = nullptr);
};

} // namespace hx
