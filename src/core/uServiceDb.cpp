/*
 * Runs stored procedures and queries over connection instance 0 of TConnectionFb. TDbParams holds
 * named values with case-insensitive names and normalizes them for binding. TDbTransaction is the
 * single active transaction at a time: it caches prepared statements and defers item updates until
 * commit. TServiceDb reads rows, retrying once after a lost connection, and executes procedures
 * whose inputs come from the connection's procedure metadata. Its writes go through Write, which
 * opens its own transaction when the caller passes none and rolls back on any exception. TDbCursor
 * pages through a forward-only query, running it again to move backward. Read paths report errors
 * and return false, while Execute throws.
 */
#include "core/uServiceDb.h"

#include "core/uConnectionFb.h"
#include "core/uHelpFunctions.h"
#include "platform/exceptionsink.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace {
// Source tag passed with every report this file makes.
const QString kClassName = QStringLiteral("TServiceDb");

// Points at the one transaction in progress. The constructor refuses a second while this is set,
// and Commit and Rollback clear it.
TDbTransaction *g_active = nullptr;
// Set by SetUserIdSource. While unset, CurrentUserId answers 0.
std::function<int()> g_userIdSource;

bool isIdentifier(const QString &name)
{
    // Procedure and parameter names are spliced into SQL text, so only a letter followed by
    // letters, digits, '_' or '$' passes. For example, "GET_ITEMS" passes and "x; drop" does not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

TConnectionFb *connection()
{
    // Can be null; IsConnected and Rollback test for that.
    return TConnectionFb::AccessInstance(0);
}

// The error of a failed statement, worded for the user when the connection broke or
// the disk is full.
TException statementError(const QString &what, const QSqlError &error)
{
    // The disk-full test comes first, so a failed file write is not taken for a broken connection.
    TConnectionFb *c = connection();
    const QString text = error.text().trimmed();
    // Firebird reports a failed file write with the code of a broken attachment, but the
    // attachment is fine: the save can be repeated once there is room.
    if (TConnectionFb::IsDiskFull(error))
        return TException((strtxtServiceDb002.isEmpty() ? QStringLiteral("The disk of the database is full.")
                                                         : strtxtServiceDb002)
                              + QStringLiteral(" (%1)").arg(text),
                          QStringLiteral("EDiskFull"));
    // When NoteError answers true, the error is treated as a broken connection and the user gets
    // the reconnect wording.
    if (c && c->NoteError(error))
        return TException((strtxtServiceDb003.isEmpty() ? QStringLiteral("The connection to the database was lost. "
                                                                         "It is reopened at the next attempt.")
                                                         : strtxtServiceDb003)
                              + QStringLiteral(" (%1)").arg(text),
                          QStringLiteral("EIBNativeException"));
    // Any other failure reads "what: driver text", or "unknown error" when the driver gives none.
    return TException(QStringLiteral("%1: %2").arg(what, text.isEmpty() ? QStringLiteral("unknown error") : text),
                      QStringLiteral("EIBNativeException"));
}

// Every "%s" is replaced. Without one, "%1" is filled through QString::arg, and otherwise the text
// is returned unchanged. For example, "\"%s\" exists" with "Box" gives "\"Box\" exists".
QString fillArg(const QString &message, const QString &arg)
{
    QString text = message;
    if (text.contains(QLatin1String("%s")))
        return text.replace(QLatin1String("%s"), arg);
    if (text.contains(QLatin1String("%1")))
        return text.arg(arg);
    return text;
}

void bindAll(QSqlQuery &query, const QList<std::pair<QString, QString>> &markers, const TDbParams &params)
{
    // Each pair maps a marker to a parameter name. A name absent from params yields an invalid
    // QVariant, which normalized passes on unchanged.
    for (const auto &[marker, name] : markers)
        query.bindValue(QLatin1Char(':') + marker, TDbParams::normalized(params.value(name)));
}
} // namespace

// ---------------------------------------------------------------------------------------

TDbParams::TDbParams(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    // A repeated name overwrites the earlier value through add.
    for (const auto &[name, value] : values)
        add(QString::fromLatin1(name), value);
}

TDbParams &TDbParams::add(const QString &name, const QVariant &value)
{
    // A match keeps its first position and original spelling, and only its value changes. Position
    // matters because SelectText writes the markers in item order.
    for (auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return *this;
        }
    }
    m_items.append({name, value});
    return *this;
}

TDbParams &TDbParams::addText(const QString &name, const QString &value)
{
    return add(name, value.trimmed());
}

TDbParams &TDbParams::addRef(const QString &name, int id)
{
    // Ids of 0 or below are bound as null. For example, addRef("ID_GROUP", 0) adds a null.
    return id > 0 ? add(name, id) : addNull(name);
}

TDbParams &TDbParams::addNull(const QString &name, QMetaType type)
{
    // The null keeps its type, and normalized leaves typed nulls unchanged for strings.
    return add(name, QVariant(type));
}

bool TDbParams::contains(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QVariant TDbParams::value(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return QVariant();
}

QVariant TDbParams::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // QIBASE sends a null QString as Null; an empty text must stay empty. A typed
        // null variant (addNull) stays Null.
        if (!value.isNull() && value.toString().isNull())
            return QVariant(QString::fromLatin1(""));
        return value;
    case QMetaType::QDateTime:
        // Invalid dates and times become typed nulls rather than being sent as values.
        return value.toDateTime().isValid() ? value : QVariant(QMetaType::fromType<QDateTime>());
    case QMetaType::QDate:
        return value.toDate().isValid() ? value : QVariant(QMetaType::fromType<QDate>());
    case QMetaType::QTime:
        return value.toTime().isValid() ? value : QVariant(QMetaType::fromType<QTime>());
    case QMetaType::Bool:
        // Booleans go to the driver as the integers 1 and 0, and a null boolean becomes a null
        // integer.
        if (value.isNull())
            return QVariant(QMetaType::fromType<int>());
        return QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

// ---------------------------------------------------------------------------------------

TDbTransaction::TDbTransaction()
{
    // Only one transaction may run on the connection. A second one is reported and stays inactive,
    // holding m_error.
    if (g_active) {
        m_error = QStringLiteral("Another transaction is already running on the database connection.");
        ExceptionSink::report(m_error, QStringLiteral("EIBNativeException"), kClassName);
        return;
    }
    // IsConnected may reopen a lost connection. When it still fails, the message is kept in
    // m_error without being reported.
    if (!TServiceDb::IsConnected()) {
        m_error = TServiceDb::ConnectionFailure();
        if (m_error.isEmpty())
            m_error = QStringLiteral("There is no connection to the database.");
        return;
    }
    QSqlDatabase db = connection()->Connection();
    if (!db.transaction()) {
        m_error = statementError(QStringLiteral("Cannot start a transaction"), db.lastError()).Message();
        ExceptionSink::report(m_error, QStringLiteral("EIBNativeException"), kClassName);
        return;
    }
    // The state becomes Active only after the driver started the transaction; the destructor and
    // Commit depend on that.
    m_state = State::Active;
    g_active = this;
}

TDbTransaction::~TDbTransaction()
{
    // Leaving scope without Commit discards everything written in the transaction.
    if (m_state == State::Active)
        Rollback();
}

TDbTransaction *TDbTransaction::Active()
{
    return g_active;
}

bool TDbTransaction::Commit()
{
    if (m_state != State::Active) {
        // An earlier error, such as a refused start, stays the message.
        if (m_error.isEmpty())
            m_error = QStringLiteral("The transaction has already ended.");
        return false;
    }
    // The statement cache is emptied whether or not the commit succeeds, so no prepared query
    // outlives its transaction.
    m_statements.clear();
    QSqlDatabase db = connection()->Connection();
    if (!db.commit()) {
        m_error = statementError(QStringLiteral("The database refused the commit"), db.lastError()).Message();
        ExceptionSink::report(m_error, QStringLiteral("EIBNativeException"), kClassName);
        // Rollback still sees Active here, so it clears g_active and drops the deferred actions.
        Rollback();
        return false;
    }
    m_state = State::Committed;
    g_active = nullptr;
    m_pendingIds.clear();
    // The state is already Committed and g_active null when the actions run, so an action may
    // start a new transaction. Moving the list out first keeps the loop off a list that an action
    // could change.
    const auto actions = std::move(m_afterCommit);
    m_afterCommit.clear();
    for (const auto &action : actions)
        action();
    return true;
}

void TDbTransaction::Rollback()
{
    if (m_state != State::Active)
        return;
    m_statements.clear();
    if (TConnectionFb *c = connection()) {
        QSqlDatabase db = c->Connection();
        // A failed rollback is only noted on the connection. The transaction counts as ended
        // either way.
        if (db.isOpen() && !db.rollback())
            c->NoteError(db.lastError());
    }
    m_state = State::RolledBack;
    // The check leaves another transaction's registration untouched.
    if (g_active == this)
        g_active = nullptr;
    m_afterCommit.clear();
    m_pendingIds.clear();
}

QSqlQuery *TDbTransaction::Prepared(const QString &sql, QSqlError *error)
{
    if (m_state != State::Active)
        return nullptr;
    // The cache is keyed by the SQL text, so a repeated statement returns the same query, which
    // the caller then rebinds.
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second.get();
    auto query = std::make_unique<QSqlQuery>(connection()->Connection());
    if (!query->prepare(sql)) {
        if (error)
            *error = query->lastError();
        return nullptr;
    }
    return m_statements.emplace(sql, std::move(query)).first->second.get();
}

void TDbTransaction::AfterCommit(std::function<void()> action)
{
    // Actions offered after the transaction ended are dropped.
    if (m_state == State::Active)
        m_afterCommit.append(std::move(action));
}

int TDbTransaction::IdOf(const TItemDBBase *item) const
{
    auto it = m_pendingIds.constFind(item);
    // A pending id from an insert in this transaction wins over the item's own id. A null item
    // answers 0.
    return it != m_pendingIds.constEnd() ? it.value() : (item ? item->Id() : 0);
}

void TDbTransaction::SetPendingId(const TItemDBBase *item, int id)
{
    m_pendingIds.insert(item, id);
}

// ---------------------------------------------------------------------------------------

bool TServiceDb::IsConnected()
{
    TConnectionFb *c = connection();
    // EnsureConnected may reopen the connection before answering.
    return c && c->EnsureConnected();
}

QString TServiceDb::ConnectionFailure()
{
    const TConnectionFb *c = connection();
    // Empty unless a connection exists and is marked lost.
    if (!c || !c->IsLost())
        return QString();
    return strtxtServiceDb003.isEmpty() ? QStringLiteral("The database cannot be reached.") : strtxtServiceDb003;
}

void TServiceDb::SetUserIdSource(std::function<int()> source)
{
    g_userIdSource = std::move(source);
}

int TServiceDb::CurrentUserId()
{
    return g_userIdSource ? g_userIdSource() : 0;
}

bool TServiceDb::Read(const QString &procedure, const TDbParams &params,
                      const std::function<void(const QSqlRecord &)> &onRow)
{
    // An invalid name is reported and answered with false, never thrown.
    if (!isIdentifier(procedure)) {
        ExceptionSink::report(QStringLiteral("'%1' is not a procedure name").arg(procedure),
                              QStringLiteral("EIBNativeException"), kClassName);
        return false;
    }
    return ReadSql(SelectText(procedure, params), params, onRow);
}

QString TServiceDb::SelectText(const QString &procedure, const TDbParams &params)
{
    // For example, procedure GET_ITEMS with parameters ID and NAME gives "select * from
    // GET_ITEMS(:ID, :NAME)".
    QString sql = QStringLiteral("select * from ") + procedure;
    if (!params.isEmpty()) {
        QStringList markers;
        for (const auto &item : params.items())
            markers << QLatin1Char(':') + item.first;
        sql += QLatin1Char('(') + markers.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return sql;
}

namespace {
// The read of sql once for each parameter set, prepared once for all.
bool readRuns(const QString &sql, const QList<TDbParams> &runs,
              const std::function<void(qsizetype run, const QSqlRecord &)> &onRow)
{
    // Each name of each run is checked before anything runs, so one bad name fails the whole read
    // with no row delivered.
    for (const TDbParams &params : runs) {
        for (const auto &item : params.items()) {
            if (!isIdentifier(item.first)) {
                ExceptionSink::report(QStringLiteral("'%1' is not a parameter name").arg(item.first),
                                      QStringLiteral("EIBNativeException"), kClassName);
                return false;
            }
        }
    }
    // A lost connection is reopened once and the read repeated, as long as no row has
    // reached the caller yet.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Also reopens the connection before the second attempt.
        if (!TServiceDb::IsConnected())
            return false;
        // Once a row has reached onRow, a retry would deliver rows twice, so no retry happens
        // after that.
        bool delivered = false;
        bool lost = false;
        try {
            QSqlQuery query(connection()->Connection());
            query.setForwardOnly(true);
            if (!query.prepare(sql))
                throw statementError(QStringLiteral("Cannot prepare \"%1\"").arg(sql), query.lastError());
            // One record for all rows, its values replaced row by row: building the
            // fields anew for every row costs more than reading the values.
            QSqlRecord row;
            bool described = false;
            // All runs share one prepared query and only rebind their values.
            for (qsizetype run = 0; run < runs.size(); ++run) {
                for (const auto &item : runs.at(run).items())
                    query.bindValue(QLatin1Char(':') + item.first, TDbParams::normalized(item.second));
                if (!query.exec())
                    throw statementError(QStringLiteral("\"%1\" failed").arg(sql), query.lastError());
                while (query.next()) {
                    delivered = true;
                    // The first row takes a copy of the record with its field names; later rows
                    // overwrite only the values. onRow always receives the same object, so a
                    // caller must copy any value it keeps past the call.
                    if (!described) {
                        row = query.record();
                        described = true;
                    } else {
                        for (int i = 0, n = row.count(); i < n; ++i)
                            row.setValue(i, query.value(i));
                    }
                    onRow(run, row);
                }
                // next() answers false both at the end and on an error; lastError tells the two
                // apart.
                if (query.lastError().isValid())
                    throw statementError(QStringLiteral("Reading \"%1\" failed").arg(sql), query.lastError());
            }
            return true;
        } catch (const std::exception &e) {
            // Retries only when the connection is marked lost, nothing was delivered and this was
            // the first attempt. For example, a drop during prepare on attempt 0 leads to a reopen
            // and a full second read.
            lost = connection() && connection()->IsLost();
            if (!lost || delivered || attempt > 0) {
                ExceptionSink::report(e, kClassName);
                return false;
            }
        }
    }
    return false;
}
} // namespace

bool TServiceDb::ReadSql(const QString &sql, const TDbParams &params,
                         const std::function<void(const QSqlRecord &)> &onRow)
{
    // Passes rows on without the run index, which is always 0 here.
    return readRuns(sql, {params}, [&onRow](qsizetype, const QSqlRecord &row) { onRow(row); });
}

bool TServiceDb::ReadEach(const QString &procedure, const QList<TDbParams> &runs,
                          const std::function<void(qsizetype run, const QSqlRecord &)> &onRow)
{
    if (!isIdentifier(procedure)) {
        ExceptionSink::report(QStringLiteral("'%1' is not a procedure name").arg(procedure),
                              QStringLiteral("EIBNativeException"), kClassName);
        return false;
    }
    // No runs is a successful read of no rows.
    if (runs.isEmpty())
        return true;
    // The SQL is built from the names and order of the first run, so every run is expected to
    // carry the same names.
    return readRuns(SelectText(procedure, runs.first()), runs, onRow);
}

QSqlRecord TServiceDb::Execute(const QString &procedure, const TDbParams &params, TDbTransaction *tx)
{
    // Unlike the read paths, Execute throws on every failure.
    if (!isIdentifier(procedure))
        throw TException(QStringLiteral("'%1' is not a procedure name").arg(procedure), QStringLiteral("EIBNativeException"));
    if (!IsConnected())
        throw TException(QStringLiteral("There is no connection to the database."), QStringLiteral("EIBNativeException"));
    if (tx && !tx->IsActive())
        throw TException(QStringLiteral("The transaction of this save has already ended."),
                         QStringLiteral("EIBNativeException"));

    // Every supplied name must be an input, compared case-insensitively. Inputs the caller left
    // out are bound as null. For example, with inputs ID and NAME and only NAME given, the text is
    // "execute procedure X(:P0, :P1)", with P0 null and P1 the name.
    const QStringList inputs = connection()->ProcedureInputs(procedure);
    for (const auto &item : params.items()) {
        if (!inputs.contains(item.first, Qt::CaseInsensitive))
            throw TException(QStringLiteral("%1 has no input parameter %2").arg(procedure.toUpper(), item.first),
                             QStringLiteral("EIBNativeException"));
    }
    QList<std::pair<QString, QString>> markers;
    QStringList texts;
    for (int i = 0; i < inputs.size(); ++i) {
        markers.append({QStringLiteral("P%1").arg(i), inputs.at(i)});
        texts << QStringLiteral(":P%1").arg(i);
    }
    QString sql = QStringLiteral("execute procedure ") + procedure;
    if (!texts.isEmpty())
        sql += QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');

    // In a transaction the statement is prepared once and only rebound afterwards.
    std::optional<QSqlQuery> own;
    QSqlQuery *query = nullptr;
    if (tx) {
        QSqlError error;
        query = tx->Prepared(sql, &error);
        if (!query)
            throw statementError(QStringLiteral("Cannot prepare %1").arg(procedure.toUpper()), error);
    } else {
        own.emplace(connection()->Connection());
        query = &*own;
        if (!query->prepare(sql))
            throw statementError(QStringLiteral("Cannot prepare %1").arg(procedure.toUpper()), query->lastError());
    }
    bindAll(*query, markers, params);
    if (!query->exec())
        throw statementError(procedure.toUpper(), query->lastError());
    QSqlRecord out;
    // Only the first output row is returned, and an empty record when the procedure produced none.
    if (query->isSelect() && query->next())
        out = query->record();
    return out;
}

TResultRec TServiceDb::WriteItem(TItemDBBase &item, const QString &procedure, const TDbParams &params,
                                 TDbTransaction *tx, const TWriteRules &rules)
{
    TResultRec result;
    if (!IsConnected()) {
        // Msg carries ConnectionFailure, which can be empty when the connection is not marked
        // lost.
        result.Msg = ConnectionFailure();
        return result;
    }
    // An unmodified item counts as saved without touching the database.
    if (!item.IsModified()) {
        result.Success = true;
        return result;
    }
    static const TWriteLog log{kClassName, true, true, QStringLiteral("The transaction of this save has already ended.")};
    std::function<void()> apply;
    // A failed item ends the whole batch, also in the caller's transaction.
    const bool written = Write(result, tx, log, [&](TDbTransaction &t) {
        TDbParams p = params;
        const QStringList inputs = connection()->ProcedureInputs(procedure);
        // ID, IS_DELETED and ID_USER are filled from the item and the current user only when the
        // procedure has that input and the caller did not set it.
        if (inputs.contains(QLatin1String("ID")) && !p.contains(QStringLiteral("ID")))
            p.add(QStringLiteral("ID"), item.Id());
        if (inputs.contains(QLatin1String("IS_DELETED")) && !p.contains(QStringLiteral("IS_DELETED")))
            p.add(QStringLiteral("IS_DELETED"), item.IsDeleted());
        if (inputs.contains(QLatin1String("ID_USER")) && !p.contains(QStringLiteral("ID_USER")))
            p.add(QStringLiteral("ID_USER"), CurrentUserId());

        const QSqlRecord out = Execute(procedure, p, &t);
        // A missing STATUS throws, so Write rolls the transaction back.
        if (out.indexOf(QStringLiteral("STATUS")) < 0)
            throw TException(QStringLiteral("%1 gave no STATUS.").arg(procedure.toUpper()),
                             QStringLiteral("EIBNativeException"));
        const int status = out.value(QStringLiteral("STATUS")).toInt();
        result.Code = status;
        // For a duplicate, Code becomes the item's id and the message gets DuplicateArg, or the
        // item name when DuplicateArg is null.
        if (!rules.Accepted.contains(status)) {
            if (status == toInt(TDbStatus::Duplicate)) {
                result.Code = item.Id();
                const QString arg = rules.DuplicateArg.isNull() ? item.Name() : rules.DuplicateArg;
                throw TException(fillArg(rules.Duplicate, arg), QStringLiteral("EDuplicate"));
            }
            if (status == toInt(TDbStatus::Refused) && !rules.Refused) {
                // A row that is not built in was refused because it is gone: another
                // station deleted it (or the row it belongs to) since the list was read.
                const bool builtIn = item.Id() > 0 && !THelpFunctions::IsUserDefinedId(item.Id());
                // A positive id that IsUserDefinedId rejects counts as built in. Others were
                // removed by another station.
                const QString &text = builtIn ? rules.BuiltIn : rules.DeletedMeanwhile;
                if (!text.isEmpty())
                    throw TException(fillArg(text, item.Name()), QStringLiteral("EDatabaseStatus"));
            }
            // Reached for a refusal without matching text and for any unlisted status.
            throw TException(rules.Refused ? *rules.Refused
                                           : QStringLiteral("The database did not save \"%1\": %2 answered the "
                                                            "unknown status %3.")
                                                 .arg(item.Name(), procedure.toUpper())
                                                 .arg(status),
                             QStringLiteral("EDatabaseStatus"));
        }

        // The QPointer lets the deferred update do nothing if the item is destroyed before the
        // commit.
        QPointer<TItemDBBase> target(&item);
        if (status == toInt(TDbStatus::Inserted)) {
            const int newId = out.value(QStringLiteral("NEW_ID")).toInt();
            result.Value = newId;
            // Later statements in the same transaction see the new id through IdOf before the item
            // itself changes.
            t.SetPendingId(&item, newId);
            apply = [target, newId]() {
                if (!target)
                    return;
                target->SetID(newId);
                target->SetIsModified(false);
            };
        } else {
            apply = [target]() {
                if (target)
                    target->SetIsModified(false);
            };
        }
        if (status == toInt(TDbStatus::Deactivated))
            result.Info = rules.Deactivated;
        // With the caller's transaction, the update waits for its commit. A rollback drops it,
        // leaving the item modified with its old id.
        if (tx)
            t.AfterCommit(apply);
        result.Success = true;
        return true;
    });
    // An own transaction has committed by now.
    if (written && !tx)
        apply();
    return result;
}

bool TServiceDb::Write(TResultRec &result, TDbTransaction *tx, const TWriteLog &log,
                       const std::function<bool(TDbTransaction &)> &work)
{
    std::optional<TDbTransaction> own;
    TDbTransaction *t = tx;
    if (!t) {
        // The own transaction may fail to start; the IsActive test below answers that.
        own.emplace();
        t = &*own;
    }
    const auto fail = [&](const QString &message) {
        result.Success = false;
        result.Msg = message;
        result.Info.clear();
        result.Value = QVariant();
    };
    if (!t->IsActive()) {
        // When the transaction holds no message, EndedText is used if one is set.
        const QString text = t->ErrorString().isEmpty() && !log.EndedText.isEmpty() ? log.EndedText : t->ErrorString();
        if (log.LogInactive) {
            // fail also clears Info and Value, and only this branch reports.
            fail(text);
            ExceptionSink::report(text, QStringLiteral("EIBNativeException"), log.Source);
        } else {
            result.Success = false;
            result.Msg = text;
        }
        return false;
    }
    try {
        if (!work(*t))
            return false;
        if (own && !own->Commit()) {
            if (!log.LogCommit) {
                result.Success = false;
                result.Msg = own->ErrorString();
                return false;
            }
            // Thrown into the catch below. Commit has already rolled back, so the Rollback there
            // does nothing and only the report and the message follow.
            throw TException(own->ErrorString(), QStringLiteral("EIBNativeException"));
        }
        return true;
    } catch (const std::exception &e) {
        t->Rollback();
        const auto *te = dynamic_cast<const TException *>(&e);
        // A TException's own message is preferred over what().
        fail(te ? te->Message() : QString::fromUtf8(e.what()));
        ExceptionSink::report(e, log.Source);
    }
    return false;
}

TResultRec TServiceDb::SaveList(int count, const std::function<TResultRec(int, TDbTransaction &)> &writeOne)
{
    TResultRec result;
    if (!IsConnected()) {
        result.Msg = ConnectionFailure();
        return result;
    }
    // The transaction's own failures are logged by it: the batch only answers them.
    static const TWriteLog log{kClassName, false, false};
    QString info;
    bool rowFailed = false;
    // No transaction is passed, so the batch always runs in one of its own.
    const bool saved = Write(result, nullptr, log, [&](TDbTransaction &tx) {
        for (int i = 0; i < count; ++i) {
            TResultRec one;
            try {
                // A throwing row becomes a failed row, so the batch ends the same way for both.
                one = writeOne(i, tx);
            } catch (const std::exception &e) {
                one.Success = false;
                one.Msg = QString::fromUtf8(e.what());
                ExceptionSink::report(e, kClassName);
            }
            if (!one.Success) {
                // The batch ends here: nothing of it is stored and no item has changed.
                tx.Rollback();
                rowFailed = true;
                // Code is the index of the failing row; for example, a failure in the third row
                // gives 2.
                result.Code = i;
                result.Msg = one.Msg;
                return false;
            }
            if (!one.Info.isEmpty())
                info = one.Info;
        }
        return true;
    });
    if (!saved) {
        if (!rowFailed)
            result.Code = -1;
        return result;
    }
    result.Success = true;
    result.Info = info;
    return result;
}

// ---------------------------------------------------------------------------------------

TDbCursor::TDbCursor(QString source) : m_source(std::move(source)) {}

TDbCursor::~TDbCursor() = default;

bool TDbCursor::Open(const QString &sql, const TDbParams &params, const QString &name)
{
    // Reopening drops any earlier query and parameters first.
    Close();
    m_sql = sql;
    m_params = params;
    // The name defaults to the SQL text and appears only in messages.
    m_name = name.isEmpty() ? sql : name;
    return run();
}

// Runs the query again from its start. FetchPage uses this to move backward, because the query
// reads forward only.
bool TDbCursor::run()
{
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_position = 0;
    TConnectionFb *c = connection();
    if (!c)
        return false;
    auto query = std::make_unique<QSqlQuery>(c->Connection());
    query->setForwardOnly(true);
    if (!query->prepare(m_sql)) {
        ExceptionSink::report(QStringLiteral("Cannot prepare \"%1\": %2").arg(m_sql, query->lastError().text()),
                              QStringLiteral("EIBNativeException"), m_source);
        return false;
    }
    for (const auto &item : m_params.items())
        query->bindValue(QLatin1Char(':') + item.first, TDbParams::normalized(item.second));
    if (!query->exec()) {
        ExceptionSink::report(QStringLiteral("\"%1\" failed: %2").arg(m_sql, query->lastError().text()),
                              QStringLiteral("EIBNativeException"), m_source);
        return false;
    }
    // Kept as the template whose field names FetchNext fills with each row.
    m_record = query->record();
    m_query = std::move(query);
    return true;
}

int TDbCursor::FetchNext(int count, const std::function<void(const QSqlRecord &)> &onRow)
{
    int read = 0;
    // One record for all rows, its values replaced row by row.
    QSqlRecord row = m_record;
    // A negative count reads to the end. Once the rows run out the query is dropped, and later
    // calls read nothing.
    while (m_query && (read < count || count < 0)) {
        if (!m_query->next()) {
            if (m_query->lastError().isValid())
                ExceptionSink::report(QStringLiteral("Reading %1 failed: %2").arg(m_name, m_query->lastError().text()),
                                      QStringLiteral("EIBNativeException"), m_source);
            m_query->finish();
            m_query.reset();
            break;
        }
        ++m_position;
        ++read;
        // A null onRow only skips rows; FetchPage uses it to advance to a page.
        if (!onRow)
            continue;
        for (int i = 0, n = row.count(); i < n; ++i)
            row.setValue(i, m_query->value(i));
        onRow(row);
    }
    return read;
}

int TDbCursor::FetchPage(int index, int size, const std::function<void(const QSqlRecord &)> &onRow)
{
    if (index < 0 || size <= 0 || m_sql.isEmpty())
        return 0;
    // For example, index 2 with size 50 starts at row 100. At position 30, 70 rows are skipped; at
    // position 150, the query runs again and then skips 100.
    const int first = index * size;
    if (first < m_position && !run())
        return 0;
    if (first > m_position)
        FetchNext(first - m_position, nullptr);
    // When the result has fewer rows than the page start, the position stops short and the page is
    // empty.
    if (first != m_position)
        return 0;
    return FetchNext(size, onRow);
}

void TDbCursor::Close()
{
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    // With the SQL cleared, FetchPage answers 0 until the next Open.
    m_sql.clear();
    m_name.clear();
    m_params = TDbParams();
    m_position = 0;
}
