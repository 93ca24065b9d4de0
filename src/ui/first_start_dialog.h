#pragma once
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

namespace hx {

// The folder dialog of ファイル → データフォルダを開く…, starting at current; nothing when cancelled.
std::optional<std::string> AskForDataFolder(QWidget* parent, const std::string& current);

// The first start from the menu in a folder without HX.mdb (the home folder): a small window asks
// once where the data is, before anything is written. Choosing a folder (which must hold HX.mdb)
// or the demo database (written into DemoFolder() when it is not there yet) makes it the program
// folder and remembers it; an empty database is created in the current folder by the start that
// follows. Closing the window ends the program with nothing written.
class FirstStartDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Choice { None, Folder, Demo, EmptyHere };
    // Asks for a folder, starting at the current one (tests answer; the default is the folder dialog).
    using FolderChooser = std::function<std::optional<std::string>(const std::string& current)>;
    // Writes a demo HX.mdb into folder; the reason when it cannot (the default runs hx-demo-db).
    using DemoWriter = std::function<std::optional<std::string>(const std::string& folder)>;

    explicit FirstStartDialog(std::string current, QWidget* parent = nullptr);
    void setFolderChooser(FolderChooser choose) { m_choose = std::move(choose); }
    void setDemoWriter(DemoWriter write) { m_writeDemo = std::move(write); }

    Choice choice() const { return m_choice; }

    // The buttons.
    void chooseFolder();
    void openDemo();
    void createHere();

private:
    // Makes folder the program folder and remembers it; false after saying why it cannot.
    bool useFolder(const std::string& folder);

    std::string m_current;
    Choice m_choice = Choice::None;
    FolderChooser m_choose;
    DemoWriter m_writeDemo;
};

// Runs the question of a first start; false when the user closed it (the program ends).
bool AskWhereTheDataIs(const std::string& current);

} // namespace hx
