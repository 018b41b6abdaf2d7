// The floor of Tarvalo's start: a program linked with Qt alone that does the steps
// Tarvalo does before its login window, each in a plain way, and nothing else:
//  - a main window with a ribbon (tabs, groups, buttons whose pictures are made when
//    first shown) and a status bar of four panels; the palette and the ribbon's style
//    sheet of the colour scheme;
//  - a splash window (brand picture, text, progress bar) shown and painted at once;
//  - the station's database opened with the station's user and password (ISC_USER and
//    ISC_PASSWORD of the environment, as the client library names them), its character
//    set read with DB_CHARSET_SELECT (and opened again in that set when it is not UTF8);
//  - the element-type buttons from the element types (with each type's attribute
//    list, as the program's master list holds them) and the buttons of the menu
//    templates, disabled until a login;
//  - after the splash's progress, the main window shown maximised and the login window
//    shown modally.
// bench_startup passes the ribbon's rows as the program has them and times this next to
// Tarvalo; the start probe (tools/startprobe) stops both at the painted login window.
//
//   bench_startup_bare DATABASE ROW...
//   ROW: title:TEXT  sheet:STYLE  palette:BASE64 (a QPalette in a QDataStream)
//        tab:CAPTION  group:CAPTION
//        large|small|menu|item|dropdown|application:PICTURE:CAPTION  (a leading '-': hidden)
//        types:PICTURE  templates:PICTURE:ITEM_TYPE
#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Builds a resource path from a ribbon picture name; for example "connected" becomes
// ":/core/images/ribbon/connected.svg". Every picture named in a ROW argument goes through here.
QString picture(const QString &name)
{
    return QStringLiteral(":/core/images/ribbon/%1.svg").arg(name);
}

// The style sheet names these classes, as it names the program's ribbon.
class Ribbon : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Each "tab:" row makes one page of this class inside the ribbon's stacked widget. Its horizontal
// layout holds the tab's groups in front of a trailing stretch.
class RibbonTab : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Both this bar and the ribbon get the same sheet string from the "sheet:" row.
class RibbonStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    using QStatusBar::QStatusBar;
};

// A button whose picture is made when it first shows.
class RibbonButton : public QToolButton
{
    Q_OBJECT
public:
    // A large button puts its text under a 32x32 icon and a small one puts it beside a 16x16 icon.
    // The picture name is only kept here; no SVG is read until the button first shows.
    RibbonButton(QAction *action, const QString &pictureName, bool large, QWidget *parent)
        : QToolButton(parent), m_picture(pictureName)
    {
        setAutoRaise(true);
        setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        // The button takes its text, tooltip, visibility and enabled state from the action. The
        // icon is later set on the action, so every widget showing that action gets it.
        setDefaultAction(action);
    }

protected:
    // Buttons on pages that are not current, and buttons of hidden actions, stay unshown, so their
    // SVG is never read. Clearing the name after the first show keeps later shows, such as
    // switching back to a tab, from loading the file again.
    void showEvent(QShowEvent *event) override
    {
        if (!m_picture.isEmpty()) {
            defaultAction()->setIcon(QIcon(picture(m_picture)));
            m_picture.clear();
        }
        QToolButton::showEvent(event);
    }

private:
    QString m_picture;
};

// A grid of buttons sits above a centred caption label. The label's object name lets the style
// sheet address it.
class RibbonGroup : public QWidget
{
    Q_OBJECT
public:
    RibbonGroup(const QString &caption, QWidget *parent) : QWidget(parent)
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(3, 3, 3, 1);
        outer->setSpacing(1);
        m_buttons = new QGridLayout;
        m_buttons->setSpacing(1);
        // The grid gets stretch 1, so the buttons take the spare height and the caption stays at
        // the bottom.
        outer->addLayout(m_buttons, 1);
        auto *label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("ribbonGroupCaption"));
        label->setAlignment(Qt::AlignCenter);
        outer->addWidget(label);
    }

    // A large button takes a column; small ones stack three to a column.
    RibbonButton *add(QAction *action, const QString &pictureName, bool large)
    {
        // Take this sequence: small, small, small, large, small. The first three smalls go to rows
        // 0, 1 and 2 of column 0. The large one resets the small count and spans three rows of
        // column 1. The last small opens column 2. After a large button, a partly filled small
        // column is not filled any further.
        auto *button = new RibbonButton(action, pictureName, large, this);
        if (large) {
            m_small = 0;
            m_buttons->addWidget(button, 0, m_column++, 3, 1);
        } else {
            if (m_small == 0)
                ++m_column;
            m_buttons->addWidget(button, m_small, m_column - 1);
            m_small = (m_small + 1) % 3;
        }
        return button;
    }

private:
    // Receives buttons only; it is added to the outer layout, which owns it.
    QGridLayout *m_buttons;
    // The number of columns used so far, so the next new column has this index.
    int m_column = 0;
    // The row the next small button takes; 0 means a new column must be opened first.
    int m_small = 0;
};

// Menu items get their pictures when their menu first opens.
void addMenuItem(QMenu *menu, QAction *item, const QString &pictureName)
{
    // The item is added to the menu even without a picture; only its icon is deferred.
    menu->addAction(item);
    if (pictureName.isEmpty())
        return;
    // The item is the connection's context, so the lambda goes away with the item. It runs on
    // every opening of the menu, but the null-icon check means the SVG is read only once.
    QObject::connect(menu, &QMenu::aboutToShow, item, [item, pictureName] {
        if (item->icon().isNull())
            item->setIcon(QIcon(picture(pictureName)));
    });
}

// A parentless frameless window. It deletes itself when its progress finishes and closes it, and
// then it shows the main window it was given, which it does not own.
class Splash : public QWidget
{
    Q_OBJECT
public:
    explicit Splash(QWidget *mainWindow)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_mainWindow(mainWindow)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_TranslucentBackground);
        // The label and the progress bar are placed at fixed coordinates inside this 510x345 area.
        setFixedSize(510, 345);
        auto *label = new QLabel(QStringLiteral("Loading application..."), this);
        label->setStyleSheet(QStringLiteral("color: white;"));
        label->setGeometry(40, 262, 430, 18);
        m_progress = new QProgressBar(this);
        m_progress->setRange(0, 100);
        m_progress->setTextVisible(false);
        m_progress->setGeometry(40, 284, 430, 12);
        // The timer is single-shot and restarted from its own slot, so a slow step delays the next
        // one instead of queueing timeouts. 100 steps of 30 ms give at least 3000 ms before the
        // main window shows.
        m_timer.setInterval(30);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_progress->setValue(m_progress->value() + 1);
            if (m_progress->value() < m_progress->maximum()) {
                m_timer.start();
                return;
            }
            close();
            m_mainWindow->show();
        });
        // With no primary screen, the splash keeps its default position.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }

protected:
    // Each show resets the bar to 0 and starts the count again. The timeouts are only delivered
    // once the event loop runs.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        m_progress->setValue(0);
        m_timer.start();
    }
    // The brand SVG is rendered once into a cached pixmap of the widget's size. The pixmap starts
    // null with size 0x0, which differs from 510x345, so the first paint renders it and later
    // paints only copy it.
    void paintEvent(QPaintEvent *) override
    {
        if (m_brand.size() != size()) {
            m_brand = QPixmap(size());
            // The transparent fill, together with WA_TranslucentBackground, lets the areas the SVG
            // leaves empty stay see-through.
            m_brand.fill(Qt::transparent);
            QPainter render(&m_brand);
            render.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(QStringLiteral(":/core/images/brand.svg")).render(&render, QRectF(rect()));
        }
        QPainter(this).drawPixmap(0, 0, m_brand);
    }

private:
    QWidget *m_mainWindow;
    QProgressBar *m_progress;
    QTimer m_timer;
    QPixmap m_brand;
};

// The constructor turns the rows into the ribbon and then the status bar. The status bar comes
// second because it reads m_sheet, which only the "sheet:" row sets. The fill methods then add
// database buttons to the groups marked by the "types:" and "templates:" rows.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const QStringList &rows)
    {
        setMinimumSize(500, 400);
        // An empty MDI area, where child windows would open after a login.
        setCentralWidget(new QMdiArea(this));
        buildRibbon(rows);
        buildStatusBar();
    }

    // Without a "types:" row there is no group to fill, and nothing is queried. If the query
    // fails, the error is printed and next() yields no rows, so no buttons are added.
    void fillElementTypes(QSqlDatabase &db)
    {
        if (!m_typesGroup)
            return;
        QList<std::pair<int, QString>> types;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select * from ELEMENT_TYPE_SELECT_LIST")))
            std::fprintf(stderr, "bare: %s\n", qPrintable(query.lastError().text()));
        while (query.next())
            types.append({query.value(QStringLiteral("ID")).toInt(), query.value(QStringLiteral("NAME")).toString()});
        QSqlQuery attributes(db);
        attributes.setForwardOnly(true);
        // Prepared once; then, for each collected type, it is bound and executed again. A failing
        // execution prints its error and gives that type an empty list.
        attributes.prepare(QStringLiteral("select * from ELEM_ATTR_TYPE_SELECT_LIST(:ID_ELEMENT_TYPE)"));
        for (const auto &[id, name] : std::as_const(types)) {
            attributes.bindValue(QStringLiteral(":ID_ELEMENT_TYPE"), id);
            if (!attributes.exec())
                std::fprintf(stderr, "bare: %s\n", qPrintable(attributes.lastError().text()));
            QStringList names;
            while (attributes.next())
                names << attributes.value(QStringLiteral("NAME")).toString();
            auto *action = new QAction(name, this);
            action->setToolTip(QStringLiteral("Element type - %1").arg(name));
            action->setData(id);
            action->setEnabled(false);
            // Every type gets a large button with the picture from the "types:" row. These go
            // after the buttons the group's own rows made, with the type's ID in the action's
            // data.
            m_typesGroup->add(action, m_typesPicture, true);
        }
    }

    // Only rows with IS_DEFAULT equal to 1 become buttons. Each one is a split button: clicking
    // runs its disabled action, and the arrow opens the one shared drop-down menu that the
    // "dropdown:" rows filled.
    void fillTemplates(QSqlDatabase &db)
    {
        if (!m_templatesGroup)
            return;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("select * from SERIALIZATION_SELECT(:ITEM_TYPE_IN, :ID_IN)"));
        query.bindValue(QStringLiteral(":ITEM_TYPE_IN"), m_templateItemType);
        query.bindValue(QStringLiteral(":ID_IN"), 0);
        if (!query.exec())
            std::fprintf(stderr, "bare: %s\n", qPrintable(query.lastError().text()));
        while (query.next()) {
            if (query.value(QStringLiteral("IS_DEFAULT")).toInt() != 1)
                continue;
            const QString name = query.value(QStringLiteral("NAME")).toString();
            auto *action = new QAction(name, this);
            action->setToolTip(name);
            action->setData(query.value(QStringLiteral("ID")).toInt());
            action->setEnabled(false);
            RibbonButton *button = m_templatesGroup->add(action, m_templatesPicture, true);
            button->setMenu(m_dropDown);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }

    // The colour scheme's palette for the whole program (its style sheet is the ribbon's
    // and the status bar's from the start).
    void applyScheme()
    {
        // The palette is read with the stream's default version, as bench_startup writes it with
        // its own default stream.
        QDataStream in(&m_palette, QIODevice::ReadOnly);
        QPalette palette;
        in >> palette;
        QApplication::setPalette(palette);
    }

    void setConnected(bool connected)
    {
        // The icon is loaded at once at 16x16, unlike the ribbon pictures, which wait until they
        // show.
        m_databaseIcon->setPixmap(
            QIcon(picture(connected ? QStringLiteral("connected") : QStringLiteral("disconnected"))).pixmap(16, 16));
        m_databaseText->setText(connected ? QStringLiteral("Local database - Connected")
                                          : QStringLiteral("Local database - Not connected"));
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMainWindow::showEvent(event);
        // The flag keeps a second show of the window from queueing another login.
        if (m_started)
            return;
        m_started = true;
        // After the window is on screen: its size, then the login.
        QMetaObject::invokeMethod(this, &MainWindow::logIn, Qt::QueuedConnection);
    }

private:
    // The window is maximised first, so the modal dialog opens over the full-size window. exec()
    // runs a nested event loop until the dialog closes. Cancel or closing the dialog ends the
    // program; Ok leaves it running.
    void logIn()
    {
        setWindowState(windowState() | Qt::WindowMaximized);
        QDialog login(this);
        login.setWindowTitle(QStringLiteral("Tarvalo login..."));
        auto *layout = new QHBoxLayout(&login);
        auto *logo = new QLabel(&login);
        logo->setPixmap(QIcon(picture(QStringLiteral("access"))).pixmap(64, 64));
        logo->setAlignment(Qt::AlignTop);
        layout->addWidget(logo);
        auto *right = new QVBoxLayout;
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Login"), new QLineEdit(&login));
        auto *password = new QLineEdit(&login);
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Password"), password);
        right->addLayout(form);
        auto *buttons = new QHBoxLayout;
        auto *ok = new QPushButton(QStringLiteral("Ok"), &login);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), &login);
        connect(ok, &QPushButton::clicked, &login, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, &login, &QDialog::reject);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        right->addLayout(buttons);
        layout->addLayout(right);
        // With the fixed-size constraint, the dialog is as large as its contents and cannot be
        // resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        if (login.exec() != QDialog::Accepted)
            QCoreApplication::quit();
    }

    // The rows are read in order, and three cursors carry state between them: the current tab's
    // layout, the current group, and the menu of the last menu button. Rows must therefore come in
    // the order bareRows writes them. For example, "large:scale:A:B" gives the picture "scale" and
    // the caption "A:B", because the caption takes every field after the first.
    void buildRibbon(const QStringList &rows)
    {
        auto *ribbon = new Ribbon(this);
        auto *layout = new QVBoxLayout(ribbon);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *top = new QHBoxLayout;
        auto *applicationButton = new QToolButton(ribbon);
        applicationButton->setText(QStringLiteral("File"));
        applicationButton->setPopupMode(QToolButton::InstantPopup);
        auto *applicationMenu = new QMenu(this);
        applicationButton->setMenu(applicationMenu);
        auto *tabBar = new QTabBar(ribbon);
        tabBar->setDrawBase(false);
        top->addWidget(applicationButton);
        top->addWidget(tabBar, 1);
        layout->addLayout(top);
        auto *pages = new QStackedWidget(ribbon);
        pages->setFixedHeight(96);
        layout->addWidget(pages);
        connect(tabBar, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
        // Filled by "dropdown:" rows here, and later attached to each template button by
        // fillTemplates.
        m_dropDown = new QMenu(this);

        QHBoxLayout *groups = nullptr;
        RibbonGroup *group = nullptr;
        QMenu *menu = nullptr;
        for (const QString &row : rows) {
            const qsizetype colon = row.indexOf(QLatin1Char(':'));
            QString kind = row.left(colon);
            const QString rest = row.mid(colon + 1);
            if (kind == QLatin1String("title")) {
                setWindowTitle(rest);
            } else if (kind == QLatin1String("palette")) {
                m_palette = QByteArray::fromBase64(rest.toLatin1());
            } else if (kind == QLatin1String("sheet")) {
                m_sheet = rest;
            } else if (kind == QLatin1String("tab")) {
                auto *page = new RibbonTab(pages);
                groups = new QHBoxLayout(page);
                groups->setContentsMargins(2, 2, 2, 2);
                // Groups are inserted before this stretch at count()-1: the first goes to index 0,
                // the next to 1, so they stay left-aligned in row order.
                groups->addStretch();
                pages->addWidget(page);
                tabBar->addTab(rest);
            } else if (kind == QLatin1String("group") && groups) {
                group = new RibbonGroup(rest, groups->parentWidget());
                groups->insertWidget(groups->count() - 1, group);
            } else if (kind == QLatin1String("types")) {
                m_typesGroup = group;
                m_typesPicture = rest;
            } else if (kind == QLatin1String("templates")) {
                m_templatesGroup = group;
                m_templatesPicture = rest.section(QLatin1Char(':'), 0, 0);
                m_templateItemType = rest.section(QLatin1Char(':'), 1);
            } else {
                // A leading '-' gives an action that is invisible and disabled. Its button is
                // still added, so the group's column counters move on anyway.
                const bool hidden = kind.startsWith(QLatin1Char('-'));
                if (hidden)
                    kind.remove(0, 1);
                const QString pictureName = rest.section(QLatin1Char(':'), 0, 0);
                auto *action = new QAction(rest.section(QLatin1Char(':'), 1), this);
                action->setVisible(!hidden);
                action->setEnabled(!hidden);
                if (kind == QLatin1String("application")) {
                    addMenuItem(applicationMenu, action, pictureName);
                } else if (kind == QLatin1String("dropdown")) {
                    addMenuItem(m_dropDown, action, pictureName);
                } else if (kind == QLatin1String("item") && menu) {
                    addMenuItem(menu, action, pictureName);
                } else if (group) {
                    // Every kind but "small" gets a large button, menu buttons included.
                    RibbonButton *button = group->add(action, pictureName, kind != QLatin1String("small"));
                    menu = nullptr;
                    if (kind == QLatin1String("menu")) {
                        menu = new QMenu(button);
                        button->setMenu(menu);
                        // An instant popup opens the menu on any click, unlike the split template
                        // buttons.
                        button->setPopupMode(QToolButton::InstantPopup);
                    }
                }
            }
        }
        // The ribbon takes the menu-bar slot above the MDI area. Its sheet styles it and all its
        // descendants, including the group captions, which the sheet finds by object name.
        setMenuWidget(ribbon);
        ribbon->setStyleSheet(m_sheet);
    }

    // The bar holds four panels: database state (icon and text, 220 px), user (200 px), the window
    // bar that stretches, and a hidden label.
    void buildStatusBar()
    {
        auto *bar = new RibbonStatusBar(this);
        auto *database = new QWidget(bar);
        database->setFixedWidth(220);
        auto *databaseLayout = new QHBoxLayout(database);
        databaseLayout->setContentsMargins(2, 0, 2, 0);
        m_databaseIcon = new QLabel(database);
        m_databaseText = new QLabel(database);
        databaseLayout->addWidget(m_databaseIcon);
        databaseLayout->addWidget(m_databaseText, 1);
        bar->addWidget(database);
        auto *user = new QLabel(QStringLiteral("Not logged"), bar);
        user->setFixedWidth(200);
        bar->addWidget(user);
        // The window bar: one button per child window, none before the login.
        auto *windows = new QWidget(bar);
        new QHBoxLayout(windows);
        bar->addWidget(windows, 1);
        auto *hidden = new QLabel(bar);
        bar->addWidget(hidden);
        hidden->hide();
        bar->setStyleSheet(m_sheet);
        setStatusBar(bar);
    }

    // These stay null when the rows have no "types:" or "templates:" marker, and the fill methods
    // then return at once.
    RibbonGroup *m_typesGroup = nullptr;
    RibbonGroup *m_templatesGroup = nullptr;
    QString m_typesPicture;
    QString m_templatesPicture;
    // Bound as ITEM_TYPE_IN when the templates are selected.
    QString m_templateItemType;
    QString m_sheet;
    QByteArray m_palette;
    QMenu *m_dropDown = nullptr;
    QLabel *m_databaseIcon = nullptr;
    QLabel *m_databaseText = nullptr;
    bool m_started = false;
};

// Opens the database, reads its character set and opens it again in a set other than
// UTF8, the set the driver attaches with.
bool connectDatabase(QSqlDatabase &db, const QString &path)
{
    // The connection uses the QIBASE driver under the default connection name. Its credentials
    // come from ISC_USER and ISC_PASSWORD, which bench_startup puts into the environment.
    db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"));
    db.setDatabaseName(path);
    db.setUserName(qEnvironmentVariable("ISC_USER"));
    db.setPassword(qEnvironmentVariable("ISC_PASSWORD"));
    if (!db.open()) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(db.lastError().text()));
        return false;
    }
    QString charset;
    {
        // The query lives in its own block, so it is gone before the connection is closed and
        // opened again.
        QSqlQuery query(db);
        // If the character-set query fails, the function still returns true and keeps the first
        // connection.
        if (!query.exec(QStringLiteral("execute procedure DB_CHARSET_SELECT")) || !query.next()) {
            std::fprintf(stderr, "bare: %s\n", qPrintable(query.lastError().text()));
            return true;
        }
        charset = query.value(QStringLiteral("CHARSET")).toString().trimmed();
    }
    // The match with UTF8 ignores case, so "utf8" does not reopen. A set such as "WIN1252" closes
    // the connection and opens it again with ISC_DPB_LC_CTYPE=WIN1252. The result of that second
    // open is what isOpen() reports.
    if (!charset.isEmpty() && charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0) {
        db.close();
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=") + charset);
        db.open();
    }
    return db.isOpen();
}

} // namespace

int main(int argc, char *argv[])
{
    // QApplication removes its own options from argc and argv, so the check and the
    // arguments().mid(2) call see only DATABASE and the ROW arguments.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_bare DATABASE ROW...\n");
        return 2;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/core/images/icon.svg")));
    auto *mainWindow = new MainWindow(QCoreApplication::arguments().mid(2));
    // The main window is fully built but hidden. The splash shows it once its progress finishes,
    // after app.exec() has started.
    auto *splash = new Splash(mainWindow);
    splash->show();
    // repaint() paints at once instead of waiting for the event loop, so the splash is on screen
    // before the palette and the blocking database work.
    splash->repaint();
    mainWindow->applyScheme();

    QSqlDatabase db;
    const bool connected = connectDatabase(db, QString::fromLocal8Bit(argv[1]));
    // When the connection fails, the status bar shows "Not connected" and no database buttons are
    // added.
    mainWindow->setConnected(connected);
    if (connected) {
        mainWindow->fillElementTypes(db);
        mainWindow->fillTemplates(db);
    }
    const int code = app.exec();
    // The main window has no parent, so it is deleted here. The splash has already deleted itself
    // on close.
    delete mainWindow;
    return code;
}

#include "bench_startup_bare.moc"
