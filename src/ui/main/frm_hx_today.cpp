// The main window: its controls, layout, placement and close commands.
#include "ui/main/frm_hx_today.h"

#include "app/followed_source.h"
#include "app/grid_zoom.h"
#include "app/program_folder.h"
#include "app/program_state.h"
#include "output/clipboard_html.h"
#include "platform/log_service.h"
#include "platform/user_settings.h"
#include "ui/elided_label.h"
#include "ui/first_start_dialog.h"
#include "ui/grid_clipboard.h"
#include "ui/grid_find_driver.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"
#include "ui/main/window_placement.h"
#include "ui/twips.h"
#include "ui/window_application.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace hx {

namespace {

constexpr const char* kFormName = "frmHXToday";
constexpr const char* kGridFontName = "ＭＳ Ｐゴシック";
constexpr const char* kCancelNotice =
    "キャンセルボタンを押下すると\r\n表示の処理を中断します。\r\nただし、データが全て表示されません。";

// Standard and smallest window size, twips.
constexpr double kStandardWidth = 9600;
constexpr double kStandardHeight = 7200;
// Designed sizes, twips.
constexpr double kMargin = 120;            // left of the tab strip and the grid
constexpr int kTabStripSlack = 4;          // pixels beside the strip's tabs, so no scroll button shows
constexpr int kFrameBorderGuess = 4;       // pixels of a window manager's border, before it drew one
constexpr double kDateBarHeight = 750;
constexpr double kStatusBarHeight = 330;
constexpr double kStatusTextMargin = 120;   // beside the text of the time of the last build
constexpr double kNothingWidth = 6000, kNothingHeight = 1200;
constexpr double kCancelWidth = 1500, kCancelHeight = 420;
constexpr double kCancelNoticeWidth = 5400, kCancelNoticeHeight = 900;

} // namespace

FrmHXToday::FrmHXToday(IApplication* app, QWidget* parent) : QMainWindow(parent)
{
    if (app) {
        setApplication(app);
    } else {
        m_ownApplication = std::make_unique<WindowApplication>(this);
        setApplication(m_ownApplication.get());
    }
    setObjectName(kFormName);
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    InstallGridFontSubstitutes(QString::fromUtf8(kGridFontName));

    m_inner = new QWidget(this);
    m_inner->setObjectName("innerArea");
    setCentralWidget(m_inner);
    m_inner->installEventFilter(this);

    createMenus();
    m_clbMain = createDateBar();
    createTabStrip();
    createFilterFrame();
    createGrid();
    createStatusBar();
    createBusyWidgets();
    connectGridEvents();
    connectOutputCommands();
    connectKeys();

    m_timToday = new QTimer(this);
    m_timToday->setObjectName("timToday");
    m_timToday->setInterval(1000);
    connect(m_timToday, &QTimer::timeout, this, &FrmHXToday::timToday_Timer);

    // Whatever turns the event loop in a build (a box, a dialog, a yield taken) shows first what the
    // build has put off for its first turn: each turn starts with one of these.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &FrmHXToday::showBusyLook);
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &FrmHXToday::showBusyLook);
    }

    setMinimumSize(px(kStandardWidth), px(kStandardHeight));
    resize(px(kStandardWidth), px(kStandardHeight));
}

FrmHXToday::~FrmHXToday()
{
    // Hidden first: while the widgets go, the views must not ask the grid, which goes before them.
    hide();
    m_timToday->stop();
    setApplication(nullptr);
}

// ---- Construction --------------------------------------------------------------------------------

void FrmHXToday::createMenus()
{
    createFileMenu();
    createEditMenu();
    createViewMenu();
    createHelpMenu();

    // Pop-up menus of the grid, not in the menu bar.
    m_menus = CreateNoteMenus(this);
}

QAction* FrmHXToday::addMenuItem(QMenu* menu, const char* caption, const char* name,
                                 const QList<QKeySequence>& keys, void (FrmHXToday::*handler)())
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    item->setShortcuts(keys);
    if (handler)
        connect(item, &QAction::triggered, this, handler);
    return item;
}

void FrmHXToday::createFileMenu()
{
    QMenu* file = menuBar()->addMenu("ファイル(&F)");
    file->setObjectName("mnuFile");
    addMenuItem(file, "データフォルダを開く(&O)…", "mnuOpenFolder", {}, &FrmHXToday::mnuOpenFolder_Click);
    m_mnuExcel = addMenuItem(file, "Excelへ出力(&E)", "mnuExcel", {QKeySequence("Ctrl+E")}, nullptr);
    file->addSeparator();
    addMenuItem(file, "印刷(&P)…", "mnuPrint", {QKeySequence::Print}, &FrmHXToday::mnuPrint_Click);
    addMenuItem(file, "印刷プレビュー(&V)…", "mnuPrintPreview", {}, &FrmHXToday::mnuPrintPreview_Click);
    file->addSeparator();
    addMenuItem(file, "閉じる(&Q)", "mnuQuit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, &FrmHXToday::mnuQuit_Click);
}

void FrmHXToday::createEditMenu()
{
    QMenu* edit = menuBar()->addMenu("編集(&E)");
    edit->setObjectName("mnuEdit");
    addMenuItem(edit, "一覧表をクリップボードにコピー", "mnuClipCopy", {QKeySequence("Ctrl+C")},
                &FrmHXToday::mnuClipCopy_Click);
    addMenuItem(edit, "すべて選択(&A)", "mnuSelectAll", {QKeySequence::SelectAll}, &FrmHXToday::mnuSelectAll_Click);
}

void FrmHXToday::createViewMenu()
{
    QMenu* view = menuBar()->addMenu("表示(&V)");
    view->setObjectName("mnuView");
    addMenuItem(view, "標準の大きさ･位置に戻す(&D)", "mnuDefault", {}, &FrmHXToday::mnuDefault_Click);
    addMenuItem(view, "列幅を元に戻す", "mnuResetWidths", {}, &FrmHXToday::mnuResetWidths_Click);
    view->addSeparator();
    addMenuItem(view, "再表示(&R)", "mnuRefresh", {QKeySequence(Qt::Key_F5)}, &FrmHXToday::mnuRefresh_Click);
    view->addSeparator();
    addMenuItem(view, "検索(&F)…", "mnuFind", {QKeySequence::Find}, &FrmHXToday::mnuFind_Click);
    QAction* next = addMenuItem(view, "次を検索(&N)", "mnuFindNext", {QKeySequence(Qt::Key_F3)}, nullptr);
    connect(next, &QAction::triggered, this, [this] { findNext(true); });
    QAction* previous =
        addMenuItem(view, "前を検索(&P)", "mnuFindPrevious", {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, nullptr);
    connect(previous, &QAction::triggered, this, [this] { findNext(false); });
    view->addSeparator();
    // Ctrl++ is typed with Shift on most keyboards: the key under "+" is taken with Ctrl alone too
    // (Ctrl+= on a US keyboard, Ctrl+; on a Japanese one).
    QAction* zoomIn = addMenuItem(view, "拡大(&I)", "mnuZoomIn",
                                  {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                   QKeySequence(Qt::CTRL | Qt::Key_Semicolon)},
                                  nullptr);
    connect(zoomIn, &QAction::triggered, this, [this] { zoomBy(1); });
    QAction* zoomOut = addMenuItem(view, "縮小(&O)", "mnuZoomOut", {QKeySequence::ZoomOut}, nullptr);
    connect(zoomOut, &QAction::triggered, this, [this] { zoomBy(-1); });
    addMenuItem(view, "標準の倍率(&Z)", "mnuZoomStandard", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                &FrmHXToday::mnuZoomStandard_Click);
    m_mnuKeepZoom = addMenuItem(view, "倍率を次回も使う(&K)", "mnuKeepZoom", {}, nullptr);
    m_mnuKeepZoom->setCheckable(true);
    connect(m_mnuKeepZoom, &QAction::toggled, this, &FrmHXToday::mnuKeepZoom_Toggled);
}

void FrmHXToday::createHelpMenu()
{
    QMenu* help = menuBar()->addMenu("ヘルプ(&H)");
    help->setObjectName("mnuHelp");
    addMenuItem(help, "キー一覧(&K)", "mnuKeys", {QKeySequence(Qt::Key_F1)}, &FrmHXToday::mnuKeys_Click);
    addMenuItem(help, "使い方(&U)", "mnuUsage", {}, &FrmHXToday::mnuUsage_Click);
    help->addSeparator();
    addMenuItem(help, "バージョン情報(&A)", "mnuAbout", {}, &FrmHXToday::mnuAbout_Click);
}

QWidget* FrmHXToday::createDateBar()
{
    auto* bar = new QWidget(m_inner);
    bar->setObjectName("clbMain");
    bar->setFixedHeight(px(kDateBarHeight));
    bar->installEventFilter(this);
    auto* bands = new QHBoxLayout(bar);
    bands->setContentsMargins(px(60), 0, px(60), 0);

    auto* picture1 = new QWidget(bar);
    picture1->setObjectName("Picture1");
    picture1->setMinimumSize(px(2775), px(555));
    auto* band1 = new QHBoxLayout(picture1);
    band1->setContentsMargins(0, 0, 0, 0);
    auto* label3 = new QLabel("日付(&D)", picture1);
    label3->setObjectName("Label3");
    m_cmbDate = new QComboBox(picture1);
    m_cmbDate->setObjectName("cmbDate");
    m_cmbDate->setEditable(false);
    m_cmbDate->setMinimumContentsLength(10);
    connect(m_cmbDate, &QComboBox::activated, this, [this] { cmbDate_Click(); });
    label3->setBuddy(m_cmbDate);
    band1->addWidget(label3);
    band1->addWidget(m_cmbDate, 1);

    m_tlbMain = new QToolBar(bar);
    m_tlbMain->setObjectName("tlbMain");
    m_tlbMain->setMinimumSize(px(2100), px(690));
    m_tlbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* quit = m_tlbMain->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), "閉じる");
    quit->setObjectName("tlbQuit");
    quit->setData(QStringLiteral("tlbQuit"));
    connect(m_tlbMain, &QToolBar::actionTriggered, this, &FrmHXToday::tlbMain_ButtonClick);

    bands->addWidget(picture1);
    bands->addWidget(m_tlbMain);
    bands->addStretch(1);
    return bar;
}

void FrmHXToday::createTabStrip()
{
    m_tabData = new QTabBar(m_inner);
    m_tabData->setObjectName("tabData");
    m_tabData->setExpanding(false);
    m_tabData->setUsesScrollButtons(true);
    connect(m_tabData, &QTabBar::currentChanged, this, [this] { tabData_Click(); });
}

void FrmHXToday::createFilterFrame()
{
    m_fraOption = new QGroupBox("絞り込み表示", m_inner);
    m_fraOption->setObjectName("fraOption(0)");
    auto* grid = new QGridLayout(m_fraOption);
    grid->setContentsMargins(px(90), px(60), px(90), px(60));

    auto addList = [this, grid](int index, const char* caption, const char* name, int column) {
        auto* label = new QLabel(caption, m_fraOption);
        label->setObjectName(QString("lblOption(%1)").arg(index));
        auto* list = new QComboBox(m_fraOption);
        list->setObjectName(name);
        list->setMinimumContentsLength(8);
        label->setBuddy(list);
        grid->addWidget(label, 0, column);
        grid->addWidget(list, 0, column + 1);
        return list;
    };
    m_cmbJo = addList(0, "場(&J)", "cmbJo", 0);
    m_cmbGroup = addList(1, "グループ(&G)", "cmbGroup", 2);
    m_cmbName = addList(2, "名称(&N)", "cmbName", 4);
    grid->setColumnStretch(6, 1);
    connect(m_cmbJo, &QComboBox::activated, this, [this] { cmbJo_Click(); });
    connect(m_cmbGroup, &QComboBox::activated, this, [this] { cmbGroup_Click(); });
    connect(m_cmbName, &QComboBox::activated, this, [this] { cmbName_Click(); });

    // The race number gets a row of its own under its label: thirteen options fill the frame's
    // width at the window's smallest size.
    auto* raceLabel = new QLabel("レース番号(&R)", m_fraOption);
    raceLabel->setObjectName("lblOption(3)");
    grid->addWidget(raceLabel, 1, 0, 1, 7);
    auto* races = new QHBoxLayout;
    races->setSpacing(px(30));
    m_raceGroup = new QButtonGroup(m_fraOption);
    for (int i = 0; i < static_cast<int>(m_optRace.size()); ++i) {
        auto* option = new QRadioButton(i == 0 ? QString("全て") : QString("%1R").arg(i), m_fraOption);
        option->setObjectName(QString("optRace(%1)").arg(i));
        m_raceGroup->addButton(option, i);
        races->addWidget(option);
        m_optRace[static_cast<std::size_t>(i)] = option;
    }
    races->addStretch(1);
    m_optRace[0]->setChecked(true);
    // The label's key goes to the race option that is set.
    raceLabel->setBuddy(m_optRace[0]);
    connect(m_raceGroup, &QButtonGroup::idToggled, this, [this, raceLabel](int id, bool checked) {
        if (!checked)
            return;
        raceLabel->setBuddy(m_raceGroup->button(id));
        optRace_Click();
    });
    grid->addLayout(races, 2, 0, 1, 7);
    m_fraOption->setFixedHeight(m_fraOption->sizeHint().height());
    m_fraOption->hide();
}

void FrmHXToday::createGrid()
{
    m_gridModel = new GridItemModel(m_grid, this);
    m_gridModel->setFontFamily(QString::fromUtf8(kGridFontName));
    m_gridModel->endRebuild();
    m_sprData = new GridView(m_inner);
    m_sprData->setObjectName("sprData");
    m_sprData->setModel(m_gridModel);
    m_sprData->setGridFont(m_gridModel->gridFont());
    m_sprData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sprData->setSelectionMode(QAbstractItemView::NoSelection);
    m_sprData->horizontalHeader()->setHighlightSections(false);
    m_sprData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_highlighter.AttachGrid(m_grid);
    m_highlighter.NormalBackColor(kWhite);
    m_highlighter.NormalForeColor(kBlack);
}

void FrmHXToday::createStatusBar()
{
    m_stbStatus = new QStatusBar(m_inner);
    m_stbStatus->setObjectName("stbStatus");
    m_stbStatus->setSizeGripEnabled(false);
    // Panel 1, the messages, takes the width the time of the last build leaves; a message too
    // long for it is shortened in its middle, so a file name at its end still shows.
    m_panels[0] = new ElidedLabel(m_stbStatus);
    m_panels[1] = new QLabel(m_stbStatus);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i]->setObjectName(QString("stbStatus.Panels(%1)").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
    }
    m_panels[1]->setMinimumWidth(m_panels[1]->fontMetrics().horizontalAdvance("最終更新 00:00:00") +
                                 2 * m_panels[1]->frameWidth() + px(kStatusTextMargin));
    m_stbStatus->addWidget(m_panels[0], 1);
    m_stbStatus->addPermanentWidget(m_panels[1]);
    m_stbStatus->setFixedHeight(std::max(px(kStatusBarHeight), m_stbStatus->sizeHint().height()));
}

void FrmHXToday::createBusyWidgets()
{
    m_prgbWait = new QProgressBar(m_inner);
    m_prgbWait->setObjectName("prgbWait");
    m_prgbWait->setTextVisible(false);
    m_prgbWait->hide();

    m_picNothing = new QWidget(m_inner);
    m_picNothing->setObjectName("picNothing");
    m_picNothing->resize(px(kNothingWidth), px(kNothingHeight));
    m_lblNothing = new QLabel("今日の注目馬はありません", m_picNothing);
    m_lblNothing->setObjectName("lblNothing");
    m_lblNothing->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(m_picNothing))->addWidget(m_lblNothing);
    m_picNothing->hide();

    m_cmdCancel = new QPushButton("キャンセル", m_inner);
    m_cmdCancel->setObjectName("cmdCancel");
    m_cmdCancel->resize(px(kCancelWidth), px(kCancelHeight));
    // Keeps the arrow while the window shows the busy pointer.
    m_cmdCancel->setCursor(Qt::ArrowCursor);
    m_cmdCancel->setEnabled(false);
    m_cmdCancel->hide();
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmHXToday::cmdCancel_Click);

    m_picCancel = new QWidget(m_inner);
    m_picCancel->setObjectName("picCancel");
    m_picCancel->resize(px(kCancelNoticeWidth), px(kCancelNoticeHeight));
    auto* notice = new QLabel(QString::fromUtf8(kCancelNotice).replace("\r\n", "\n"), m_picCancel);
    notice->setObjectName("lblCancel");
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet("color: rgb(255, 0, 0);");
    (new QVBoxLayout(m_picCancel))->addWidget(notice);
    m_picCancel->hide();
}

// ---- Distances -----------------------------------------------------------------------------------

double FrmHXToday::dpi() const
{
    const QScreen* s = screen();
    return s ? s->logicalDotsPerInch() : 96.0;
}

int FrmHXToday::px(double twips) const
{
    return TwipsToPixels(twips, dpi());
}

double FrmHXToday::tw(int pixels) const
{
    return PixelsToTwips(pixels, dpi());
}

// ---- Layout --------------------------------------------------------------------------------------

double FrmHXToday::gridTopTwips() const
{
    const double tabTop = tw(m_tabData->y());
    if (UsesFavouritesLayout(m_session.strTab()))
        return tabTop + 300 + tw(m_fraOption->height()) + 120;
    return tabTop + 300;
}

// Grid top and height by the tab shown (the view build and the resize use the same rule).
void FrmHXToday::placeGrid()
{
    const double innerWidth = tw(m_inner->width());
    const double innerHeight = tw(m_inner->height());
    const double top = gridTopTwips();
    const double width = innerWidth - 2 * kMargin;
    const double height = innerHeight - top - tw(m_stbStatus->height()) - 120 - findBarTwips();
    m_sprData->setGeometry(px(kMargin), px(top), std::max(0, px(width)), std::max(0, px(height)));
    placeFindBar();
}

void FrmHXToday::Form_Resize()
{
    if (isMinimized())
        return;
    const int innerWidthPx = m_inner->width();
    const int innerHeightPx = m_inner->height();
    const double innerWidth = tw(innerWidthPx);
    const double innerHeight = tw(innerHeightPx);

    m_clbMain->setGeometry(0, 0, innerWidthPx, m_clbMain->height());
    m_stbStatus->setGeometry(0, innerHeightPx - m_stbStatus->height(), innerWidthPx, m_stbStatus->height());

    const double statusHeight = tw(m_stbStatus->height());
    const double tabTop = tw(m_clbMain->height()) + 90;
    const double tabWidth = innerWidth - 2 * kMargin;
    const double tabHeight = innerHeight - tabTop - statusHeight - 120;
    // The strip itself is one row of tabs high; the rest of its designed height is the page the
    // grid and the filter frame stand on.
    const int stripHeight = std::min(std::max(0, px(tabHeight)), m_tabData->sizeHint().height());
    m_tabData->setGeometry(px(kMargin), px(tabTop), std::max(0, px(tabWidth)), stripHeight);

    m_fraOption->setGeometry(px(kMargin + 90), px(tabTop + 330), std::max(0, px(tabWidth - 180)),
                             m_fraOption->height());

    m_sprData->setUpdatesEnabled(false);
    placeGrid();
    m_sprData->setUpdatesEnabled(true);

    auto centre = [&](QWidget* w, double down) {
        const double h = tw(w->height());
        const double wd = tw(w->width());
        w->move(px(innerWidth / 2 - wd / 2), px(innerHeight / 2 - h / 2 + down));
    };
    centre(m_picNothing, 0);
    centre(m_cmdCancel, 0);
    centre(m_picCancel, 720);
}

bool FrmHXToday::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_inner) {
            Form_Resize();
        } else if (watched == m_clbMain) {
            auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().height() != resize->oldSize().height())
                Form_Resize();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmHXToday::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        logService().FormName(kFormName);
    QMainWindow::changeEvent(event);
}

// ---- Placement -----------------------------------------------------------------------------------

// The room for the window's client area on the screen a placement lies on (the one holding its
// centre, else the primary one): the screen's available area less the window manager's frame, so
// that the title bar, the status bar and the scroll bars all stay on the screen. The window is
// placed by its frame's corner and sized by its client area.
QRect FrmHXToday::availableArea(const QRect& placement) const
{
    const QScreen* s = QGuiApplication::screenAt(placement.center());
    if (!s)
        s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QMargins frame = frameMargins();
    return {available.topLeft(), available.size().shrunkBy(QMargins(0, 0, frame.left() + frame.right(),
                                                                         frame.top() + frame.bottom()))};
}

// The frame around the client area: as the window manager drew it once the window is shown, and
// before that as large as a title bar and borders usually are.
QMargins FrmHXToday::frameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (isVisible() && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const int border = kFrameBorderGuess;
    return {border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + border, border, border};
}

// The window's width that shows every tab of the strip without its scroll buttons.
int FrmHXToday::tabStripWidth() const
{
    QTabBar strip;
    strip.setFont(m_tabData->font());
    strip.setExpanding(false);
    for (const auto& caption : TabCaptions())
        strip.addTab(QString::fromStdString(caption));
    // The strip stands kMargin in from both sides of the client area.
    return strip.sizeHint().width() + 2 * px(kMargin) + kTabStripSlack;
}

QSize FrmHXToday::standardSize() const
{
    return {px(kStandardWidth), px(kStandardHeight)};
}

// The size and place of a window without a stored placement, and of 標準の大きさ.
void FrmHXToday::placeAtFirstStartSize()
{
    const QRect area = availableArea(QRect(QPoint(0, 0), standardSize()));
    setMinimumSize(SmallestSize(standardSize(), area));
    move(area.topLeft());
    resize(FirstStartSize(tabStripWidth(), standardSize(), area));
}

// Left, top, width and height from the store, twips, fitted to the screen they lie on; false (and
// the window as it was) when a value is not a number.
bool FrmHXToday::loadPlacement()
{
    const auto left = ReadNumberSetting(setting::kMainLeft);
    const auto top = ReadNumberSetting(setting::kMainTop);
    const auto width = ReadNumberSetting(setting::kMainWidth);
    const auto height = ReadNumberSetting(setting::kMainHeight);
    if (!left || !top || !width || !height)
        return false;
    const bool stored =
        !ReadStoredSetting(setting::kMainWidth).empty() || !ReadStoredSetting(setting::kMainHeight).empty();
    if (!stored) {
        placeAtFirstStartSize();
        return true;
    }
    const QRect placement(px(*left), px(*top), px(*width), px(*height));
    const QRect area = availableArea(placement);
    const QSize smallest = SmallestSize(standardSize(), area);
    setMinimumSize(smallest);
    const QRect fitted = FittedPlacement(placement, area, smallest);
    move(fitted.topLeft());
    resize(fitted.size());
    return true;
}

void FrmHXToday::savePlacement()
{
    if (isMinimized())
        return;
    auto save = [](const SettingKey& key, double twips) {
        WriteSetting(key, std::to_string(static_cast<long>(twips)));
    };
    const QPoint at = pos();
    save(setting::kMainLeft, tw(at.x()));
    save(setting::kMainTop, tw(at.y()));
    save(setting::kMainWidth, tw(width()));
    save(setting::kMainHeight, tw(height()));
}

void FrmHXToday::closeEvent(QCloseEvent* event)
{
    m_timToday->stop();
    savePlacement();
    saveColumnWidths();
    event->accept();
}

// ---- Commands ------------------------------------------------------------------------------------

void FrmHXToday::mnuDefault_Click()
{
    if (isMaximized() || isMinimized() || isFullScreen())
        showNormal();
    placeAtFirstStartSize();
}

void FrmHXToday::mnuQuit_Click()
{
    close();
}

void FrmHXToday::mnuOpenFolder_Click()
{
    std::string current = program().strAppPath;
    if (current.size() > 1 && current.back() == '/')
        current.pop_back();
    const std::optional<std::string> chosen = m_chooseFolder ? m_chooseFolder(current) : AskForDataFolder(this, current);
    if (!chosen)
        return;
    if (!HoldsDatabase(*chosen)) {
        application().MessageBox(NoDatabaseMessage(*chosen), kApplicationTitle, MessageIcon::Exclamation);
        return;
    }
    if (!RememberProgramFolder(*chosen))
        logService().WriteLog({75, "データフォルダを記録できません: " + SettingFilePath(setting::kDataFolder)},
                              "mnuOpenFolder_Click", false, false);
    emit programFolderChosen(QString::fromStdString(*chosen));
}

void FrmHXToday::tlbMain_ButtonClick(QAction* button)
{
    if (button && button->data().toString() == QStringLiteral("tlbQuit"))
        close();
}

void FrmHXToday::mnuClipCopy_Click()
{
    // A hidden grid (no view, no rows, a build running or a failed rendering) copies nothing.
    if (!m_grid.Visible() || m_grid.RowCount() == 0 || m_grid.ColumnCount() == 0 || m_session.isBuilding())
        return;
    // A block the user selected, or else the whole table, header row included, as the grid's own
    // clipboard text and as an HTML table with the cells' own colours, not the row the user marked.
    const MarksHidden marksHidden(m_highlighter);
    if (CopySelectedBlock(m_grid, m_sprData->selectionModel()->selection(), "mnuClipCopy_Click"))
        return;
    m_grid.CursorColumn(1);
    m_grid.CursorRow(0);
    m_grid.BlockEndColumn(m_grid.ColumnCount());
    m_grid.BlockEndRow(m_grid.RowCount());
    m_grid.GridCommand(kGridSelectBlock);
    m_grid.GridCommand(kGridCopyBlock);
    m_grid.GridCommand(kGridClearSelection);
    SetClipboard(m_grid.clipboardText(), ClipboardHtml(m_grid), "mnuClipCopy_Click");
}

void FrmHXToday::restoreZoom()
{
    const ZoomSetting kept = StoredZoom();
    {
        const QSignalBlocker block(m_mnuKeepZoom);
        m_mnuKeepZoom->setChecked(kept.keep);
    }
    setZoom(kept.percent);
}

bool FrmHXToday::saveScreenshot(const QString& path)
{
    return grab().save(path, "PNG");
}

QTableView* FrmHXToday::gridView() const
{
    return m_sprData;
}

void FrmHXToday::refreshGridView()
{
    showBuiltGrid();
}

// ---- Load ----------------------------------------------------------------------------------------

void FrmHXToday::Load()
{
    logService().FormName(kFormName);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    if (!loadPlacement()) {
        logService().WriteLog(ErrorRecord{13, "a stored window placement is not a number"}, "Form_Load", false, false);
        return;
    }
    application().Yield();
    restoreZoom();

    {
        const QSignalBlocker block(m_tabData);
        while (m_tabData->count() > 0)
            m_tabData->removeTab(0);
        for (const auto& caption : TabCaptions())
            m_tabData->addTab(QString::fromStdString(caption));
        const auto& captions = TabCaptions();
        m_tabData->setCurrentIndex(
            static_cast<int>(std::find(captions.begin(), captions.end(), m_session.strTab()) - captions.begin()));
    }
    Form_Resize();
    m_session.Load();
}

} // namespace hx
