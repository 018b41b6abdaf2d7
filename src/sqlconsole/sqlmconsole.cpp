/*
 * Provides a modal SQL console over a database connection the host program already holds.
 * ShowSQLMConsole looks through Qt's named connections for the one whose driver handle equals the
 * handle passed in and opens a ConsoleDialog on it. If the handle is 0 or no connection matches,
 * nothing is shown. The dialog starts a transaction on the first Execute and keeps it open until
 * Commit or Rollback, copying select results into a read-only table. Captions come from a
 * per-language table.
 */
#include "sqlmconsole.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cstring>

namespace {

bool g_initialized = false;

struct Texts
{
    const char *title, *run, *commit, *rollback, *close, *rows, *done, *noConnection;
};

// Ids 1, 3 and 4 give Polish, German and Spanish captions; any other id, including 0 and 2, gives
// English.
Texts texts(int language)
{
    switch (language) {
    case 1:
        return {"Konsola SQL", "Wykonaj", "Zatwierdź", "Wycofaj", "Zamknij", "Wiersze: %1",
                "Wykonano, zmienione wiersze: %1", "Brak otwartego połączenia."};
    case 3:
        return {"SQL-Konsole", "Ausführen", "Bestätigen", "Zurücknehmen", "Schließen", "Zeilen: %1",
                "Ausgeführt, geänderte Zeilen: %1", "Keine offene Verbindung."};
    case 4:
        return {"Consola SQL", "Ejecutar", "Confirmar", "Deshacer", "Cerrar", "Filas: %1",
                "Ejecutado, filas cambiadas: %1", "No hay conexión abierta."};
    default:
        return {"SQL console", "Execute", "Commit", "Rollback", "Close", "Rows: %1", "Done, rows changed: %1",
                "No open connection."};
    }
}

// The console window: statements run in one transaction of the connection that the
// user commits or rolls back; closing rolls back what was not committed.
class ConsoleDialog : public QDialog
{
public:
    ConsoleDialog(QSqlDatabase database, int language)
        : m_db(std::move(database)), m_texts(texts(language))
    {
        setObjectName(QStringLiteral("SQLMConsole"));
        setWindowTitle(tr(m_texts.title));
        auto *layout = new QVBoxLayout(this);
        auto *splitter = new QSplitter(Qt::Vertical, this);
        m_editor = new QPlainTextEdit(splitter);
        m_editor->setObjectName(QStringLiteral("edtStatement"));
        m_grid = new QTableView(splitter);
        m_grid->setObjectName(QStringLiteral("grdResult"));
        m_grid->setModel(&m_model);
        // The model is a plain copy of the rows, so there is nothing to write back; editing is
        // switched off.
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(splitter);
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("lblStatus"));
        layout->addWidget(m_status);
        auto *buttons = new QHBoxLayout;
        auto add = [&](const char *name, const char *caption) {
            auto *b = new QPushButton(tr(caption), this);
            b->setObjectName(QString::fromLatin1(name));
            buttons->addWidget(b);
            return b;
        };
        QPushButton *run = add("btnExecute", m_texts.run);
        m_commit = add("btnCommit", m_texts.commit);
        m_rollback = add("btnRollback", m_texts.rollback);
        buttons->addStretch();
        QPushButton *close = add("btnClose", m_texts.close);
        layout->addLayout(buttons);
        resize(720, 480);
        connect(run, &QPushButton::clicked, this, [this] { execute(); });
        connect(m_commit, &QPushButton::clicked, this, [this] { finish(true); });
        connect(m_rollback, &QPushButton::clicked, this, [this] { finish(false); });
        // Close only rejects the dialog; a transaction still open is rolled back by the destructor
        // when the dialog ends.
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        updateButtons();
    }

    ~ConsoleDialog() override
    {
        if (m_inTransaction)
            m_db.rollback();
    }

private:
    void execute()
    {
        const QString sql = m_editor->toPlainText().trimmed();
        if (sql.isEmpty())
            return;
        // The transaction begins with the first statement and stays open across later Execute
        // presses, so several statements can be committed or rolled back together.
        if (!m_inTransaction) {
            if (!m_db.transaction()) {
                m_status->setText(m_db.lastError().text());
                return;
            }
            m_inTransaction = true;
        }
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        // The old result is cleared before running, so a failing statement leaves an empty grid.
        m_model.clear();
        // After a failure m_inTransaction stays true, so Commit and Rollback remain enabled for
        // the statements run earlier.
        if (!query.exec(sql)) {
            m_status->setText(query.lastError().text());
            updateButtons();
            return;
        }
        if (query.isSelect()) {
            const QSqlRecord record = query.record();
            QStringList headers;
            for (int c = 0; c < record.count(); ++c)
                headers << record.fieldName(c);
            m_model.setHorizontalHeaderLabels(headers);
            int rows = 0;
            while (query.next()) {
                QList<QStandardItem *> items;
                for (int c = 0; c < record.count(); ++c) {
                    const QVariant v = query.value(c);
                    // NULL is shown as an empty cell, the same as an empty string.
                    items << new QStandardItem(v.isNull() ? QString() : v.toString());
                }
                m_model.appendRow(items);
                ++rows;
            }
            m_status->setText(tr(m_texts.rows).arg(rows));
        } else {
            // QSqlQuery reports -1 when the driver cannot tell the count, and -1 is then shown.
            m_status->setText(tr(m_texts.done).arg(query.numRowsAffected()));
        }
        updateButtons();
    }

    void finish(bool commit)
    {
        if (!m_inTransaction)
            return;
        const bool ok = commit ? m_db.commit() : m_db.rollback();
        if (!ok)
            m_status->setText(m_db.lastError().text());
        // The flag is cleared even when commit or rollback failed, so the next Execute begins a
        // new transaction and the destructor rolls nothing back.
        m_inTransaction = false;
        updateButtons();
    }

    void updateButtons()
    {
        m_commit->setEnabled(m_inTransaction);
        m_rollback->setEnabled(m_inTransaction);
    }

    QSqlDatabase m_db;
    Texts m_texts;
    QPlainTextEdit *m_editor;
    QTableView *m_grid;
    QLabel *m_status;
    QPushButton *m_commit;
    QPushButton *m_rollback;
    QStandardItemModel m_model;
    bool m_inTransaction = false;
};

} // namespace

// The same value the program passes (TManagerDLL::ConnectionHandle).
static std::intptr_t connectionHandleOf(const QSqlDatabase &database)
{
    if (!database.isOpen() || !database.driver())
        return 0;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || !handle.constData())
        return 0;
    std::uintptr_t value = 0;
    // At most a pointer-width number of bytes is copied; a smaller handle fills only the first
    // bytes of value and the rest stay zero.
    const size_t size = qMin(size_t(handle.metaType().sizeOf()), sizeof value);
    std::memcpy(&value, handle.constData(), size);
    return std::intptr_t(value);
}

void InitializeSQLMConsole()
{
    // The flag is set here and cleared by UnInitializeSQLMConsole; ShowSQLMConsole does not read
    // it.
    g_initialized = true;
}

void ShowSQLMConsole(std::intptr_t connectionHandle, std::int32_t reserved, std::int32_t languageId)
{
    Q_UNUSED(reserved);
    if (!qApp || connectionHandle == 0)
        return;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // Passing false fetches a connection without opening it, so a closed connection yields
        // handle 0 and is skipped.
        const QSqlDatabase database = QSqlDatabase::database(name, false);
        if (connectionHandleOf(database) == connectionHandle) {
            // A QSqlDatabase copy shares the same connection, so the console's transaction runs on
            // the host program's connection.
            ConsoleDialog dialog(database, languageId);
            dialog.exec();
            return;
        }
    }
}

void UnInitializeSQLMConsole()
{
    g_initialized = false;
}
