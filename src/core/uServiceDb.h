#pragma once

#include "core/uFrmResource.h"
#include "core/uItemDbBase.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// The calling conventions every service follows: reads through "select * from PROC(...)",
// writes through executable procedures answering STATUS, list saves in one transaction.
// All values travel as bound parameters; no value is ever pasted into SQL text.
//
// A service reading a list and saving a list (dictionary items as the example):
//
//   bool TServiceDictionary::LoadItems(int idDictionary, QList<TDictionaryItem *> &list)
//   {
//       return TServiceDb::ReadItems<TDictionaryItem>(
//           QStringLiteral("DICTIONARY_ITEM_SELECT_LIST"), TDbParams{{"ID_DICTIONARY", idDictionary}},
//           list, /*withName*/ true, [](TDictionaryItem &item, const QSqlRecord &row) {
//               item.SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
//           });
//   }
//
//   TResultRec TServiceDictionary::InsertUpdateItem(TDictionaryItem &item, TDbTransaction *tx)
//   {
//       TDbParams params;
//       params.addText("NAME", item.Name())            // trimmed
//             .add("ID_DICTIONARY", item.IdDictionary())
//             .add("IS_ACTIVE", item.IsActive());      // ID, IS_DELETED, ID_USER are added
//       TWriteRules rules;
//       rules.Duplicate = strtxtServiceDictionary002;  // "%s" filled with the item's name
//       return TServiceDb::WriteItem(item, QStringLiteral("DICTIONARY_ITEM_INSERT_UPDATE"), params, tx, rules);
//   }
//
//   TResultRec TServiceDictionary::SaveList(const QList<TDictionary *> &list)
//   {
//       return TServiceDb::SaveList<TDictionary>(list, [this](TDictionary &dict, TDbTransaction &tx) {
//           TResultRec r = InsertUpdate(dict, &tx);
//           // A new parent's id is known to the transaction before it is applied to the item.
//           for (TDictionaryItem *item : dict.Items()) {
//               if (!r.Success)
//                   break;
//               item->SetIdDictionary(tx.IdOf(&dict));   // or pass it as a parameter
//               r = InsertUpdateItem(*item, &tx);
//           }
//           return r;
//       });
//   }
//
// Rule of the list save: ids and modified flags reach the items only after the commit
// succeeded. A failed save leaves the edit copy as it was before, so the user can
// correct the failing row and save again without losing rows.

// The STATUS answers of the write procedures (..._INSERT_UPDATE).
enum class TDbStatus : int {
    Duplicate = -1,   // refused: the name, login or number exists
    Refused = 0,      // refused: a built-in row (ids 1-300) or a row the procedure does not write
    Inserted = 1,     // NEW_ID holds the new id
    Updated = 2,
    Done = 3,         // nothing left to do; the client treats it as Updated
    Deactivated = 4,  // a delete refused because the row is referenced; deactivated instead
};

constexpr int toInt(TDbStatus status) { return static_cast<int>(status); }

// Named input values of one call.
class TDbParams
{
public:
    TDbParams() = default;
    TDbParams(std::initializer_list<std::pair<const char *, QVariant>> values);

    // Adds or replaces a value. Values are sent as they are, except: a null QString as
    // an empty text (not Null), an invalid date/time (the null date, "0") as Null, a
    // bool as SMALLINT 0/1.
    TDbParams &add(const QString &name, const QVariant &value);
    // A text field of an item: trimmed.
    TDbParams &addText(const QString &name, const QString &value);
    // A reference to another row: Null unless above 0.
    TDbParams &addRef(const QString &name, int id);
    // An explicit Null of the given type.
    TDbParams &addNull(const QString &name, QMetaType type = QMetaType::fromType<int>());

    bool contains(const QString &name) const;
    QVariant value(const QString &name) const;
    const QList<std::pair<QString, QVariant>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

    // The value as it is bound (the rules of add applied).
    static QVariant normalized(const QVariant &value);

private:
    QList<std::pair<QString, QVariant>> m_items;
};

// A transaction on the shared connection that rolls back unless committed. Only one
// can be active at a time (one per connection); services pass it down to every write
// of a batch. Actions registered with AfterCommit run, in order, only after a
// successful commit.
class TDbTransaction
{
public:
    // Starts at once; IsActive() is false (with ErrorString()) when that failed.
    TDbTransaction();
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction &) = delete;
    TDbTransaction &operator=(const TDbTransaction &) = delete;

    bool IsActive() const { return m_state == State::Active; }
    bool IsCommitted() const { return m_state == State::Committed; }
    QString ErrorString() const { return m_error; }

    // Commits and then runs the after-commit actions. A failed commit rolls back,
    // discards the actions and gives false with ErrorString().
    bool Commit();
    // Rolls back and discards the after-commit actions; the transaction is finished.
    void Rollback();

    void AfterCommit(std::function<void()> action);
    // The id the item will have after the commit: the new id a write in this
    // transaction gave it, else its own.
    int IdOf(const TItemDBBase *item) const;
    void SetPendingId(const TItemDBBase *item, int id);

    // The active transaction of the shared connection, if any.
    static TDbTransaction *Active();

    // The statement for this SQL text, prepared once per transaction: a batch rebinds
    // its values instead of preparing every call again. Null when it cannot be
    // prepared (error holds why). The statements end with the transaction.
    QSqlQuery *Prepared(const QString &sql, QSqlError *error);

private:
    enum class State { Failed, Active, Committed, RolledBack };
    State m_state = State::Failed;
    QString m_error;
    QList<std::function<void()>> m_afterCommit;
    QHash<const TItemDBBase *, int> m_pendingIds;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

// How a service reads the STATUS of a write and words the outcome.
struct TWriteRules
{
    // The statuses that count as success (the convention: 1 inserted, 2 updated,
    // 3 done, 4 deactivated instead of deleted). Services whose procedure gives a
    // status another meaning narrow the list.
    QList<int> Accepted{toInt(TDbStatus::Inserted), toInt(TDbStatus::Updated), toInt(TDbStatus::Done),
                        toInt(TDbStatus::Deactivated)};
    // Status -1 (duplicate): the message, "%s" (or "%1") filled with DuplicateArg, which
    // is the item's name unless set. Empty: the refusal gives no text.
    QString Duplicate;
    QString DuplicateArg;
    // Status 4 accepted: the Info text (services of a single element pass
    // strtxtDeactivationMessage002).
    QString Deactivated = strtxtDeactivationMessage001;
    // Status 0 for a row with a built-in id (1-300): the message, "%s" (or "%1") filled
    // with the item's name.
    QString BuiltIn = strtxtServiceDb001;
    // Status 0 for any other row: the row (or the row it belongs to) is no longer there,
    // as when another station deleted it meanwhile. Filled like BuiltIn.
    QString DeletedMeanwhile = strtxtServiceDb004;
    // Any other status not accepted (0 included when set): this message; unset, a
    // message that names the procedure and the status.
    std::optional<QString> Refused;
};

// Where a write's failures are logged, and which failures of its transaction the service
// logs itself: TDbTransaction already logs a transaction that cannot start or commit, and
// some services answer those with the transaction's text alone.
struct TWriteLog
{
    explicit TWriteLog(QString source, bool logInactive = true, bool logCommit = true, QString endedText = QString())
        : Source(std::move(source)), LogInactive(logInactive), LogCommit(logCommit), EndedText(std::move(endedText))
    {
    }

    QString Source;    // the class named in the exception log
    bool LogInactive;  // a transaction that is not active when the work would start
    bool LogCommit;    // a refused commit
    // The answer for a caller's transaction that ended without a text of its own.
    QString EndedText;
};

// A select read a page at a time: prepared once per read, its values bound by name, its
// rows handed out a page at a time as a view asks for them. A failure is logged under
// the source and ends the read; a read that reached its end lets its statement go.
class TDbCursor
{
public:
    explicit TDbCursor(QString source);
    ~TDbCursor();
    TDbCursor(const TDbCursor &) = delete;
    TDbCursor &operator=(const TDbCursor &) = delete;

    // Prepares sql, binds params (":NAME" markers) and runs it. name: what a failed read
    // names (the SQL text when empty). False, logged, when it cannot be prepared or run.
    bool Open(const QString &sql, const TDbParams &params, const QString &name = QString());
    // The next rows, up to count (all that are left when count < 0), each to onRow;
    // answers how many. The last row (or a failed read) closes the cursor.
    int FetchNext(int count, const std::function<void(const QSqlRecord &)> &onRow);
    // Page index (from 0) of size rows. Rows before it that were not read are passed
    // over; an earlier page, or one after the end was reached, runs the statement again
    // with the same values.
    int FetchPage(int index, int size, const std::function<void(const QSqlRecord &)> &onRow);
    // Whether rows may follow.
    bool IsOpen() const { return m_query != nullptr; }
    // The columns of the last result run.
    QSqlRecord Record() const { return m_record; }
    // Ends the read.
    void Close();

private:
    bool run();

    QString m_source;
    QString m_sql;
    QString m_name;
    TDbParams m_params;
    std::unique_ptr<QSqlQuery> m_query;
    QSqlRecord m_record;
    int m_position = 0;  // rows of the result read or passed over
};

class TServiceDb
{
public:
    TServiceDb() = delete;

    // True when the shared connection is open (a lost one is reopened first).
    static bool IsConnected();
    // Why a write cannot reach the database: strtxtServiceDb003 while a lost connection
    // cannot be reopened (an outage); empty when there was never one (nothing to say).
    static QString ConnectionFailure();

    // The id written as ID_USER (author or editor of a row). The users manager installs
    // the source when someone logs in; 0 without one.
    static void SetUserIdSource(std::function<int()> source);
    static int CurrentUserId();

    // Reads: "select * from NAME(:P1, :P2, ...)" with the parameters in the given order
    // (the procedure's input order). onRow gets every row. Without a connection nothing
    // is read and false is given, silently. An error goes to the exception log; rows
    // delivered until then stay delivered. True when the whole result was read.
    static bool Read(const QString &procedure, const TDbParams &params,
                     const std::function<void(const QSqlRecord &)> &onRow);
    // The same for a caller's own select over a procedure (a column list, where,
    // order by, first n); the markers in the text are bound by name.
    static bool ReadSql(const QString &sql, const TDbParams &params,
                        const std::function<void(const QSqlRecord &)> &onRow);
    // Read once for each parameter set (the same names in the same order), the statement
    // prepared once for all: onRow gets the index of the set and every row of its run.
    // True when every run was read whole.
    static bool ReadEach(const QString &procedure, const QList<TDbParams> &runs,
                         const std::function<void(qsizetype run, const QSqlRecord &)> &onRow);

    // Reads items: each row makes a new T (parent: owner), which takes the common
    // columns (LoadFromQuery, with or without NAME), then its own through load;
    // then IsModified := false and it is appended.
    template<typename T>
    static bool ReadItems(const QString &procedure, const TDbParams &params, QList<T *> &list, bool withName,
                          const std::function<void(T &, const QSqlRecord &)> &load, QObject *owner = nullptr)
    {
        return Read(procedure, params, [&](const QSqlRecord &row) {
            auto *item = new T(owner);
            item->LoadFromQuery(row, withName);
            if (load)
                load(*item, row);
            item->SetIsModified(false);
            list.append(item);
        });
    }

    // Executes a procedure with every input set by name: the inputs it declares are
    // bound in its own order, inputs not given are Null, a name it does not declare is
    // an error. Runs in tx when given (which must be active), else in a transaction of
    // the driver's own for this one statement. Throws TException on any error; the
    // output parameters come back as one row.
    static QSqlRecord Execute(const QString &procedure, const TDbParams &params, TDbTransaction *tx = nullptr);

    // Writes one item through an ..._INSERT_UPDATE procedure and reads STATUS:
    //   accepted (1, 2, 3, 4 unless the rules narrow them): Success, Code = STATUS;
    //   1 gives NEW_ID in Value (the item's new id), 4 gives Info := rules.Deactivated.
    //   -1 refused as a duplicate: Code := the item's id, Msg := rules.Duplicate.
    //   0 refused: Code = 0, Msg := rules.Refused, else rules.BuiltIn for a built-in id
    //   and rules.DeletedMeanwhile for any other.
    //   Any other status: Code = STATUS, Msg := rules.Refused or a message naming it.
    //   Nothing of a refused write is committed.
    // ID (the item's id), IS_DELETED and ID_USER are added when the procedure declares
    // them and params lacks them. An unmodified item is not written (Success true).
    // Without a connection: Success false, Msg := ConnectionFailure().
    // Without tx the write runs and commits in its own transaction; with tx it joins it,
    // and a failure rolls the whole transaction back. The new id and IsModified =
    // false reach the item only after the commit. Errors: Success false, Msg := the
    // error, logged (not shown).
    static TResultRec WriteItem(TItemDBBase &item, const QString &procedure, const TDbParams &params,
                                TDbTransaction *tx = nullptr, const TWriteRules &rules = TWriteRules());

    // Saves a list in one transaction: writeOne(index, tx) for every index (WriteItem
    // skips unmodified items itself). The first failing row ends the batch: nothing is
    // stored, Code := its index, Msg := its message, and no item has changed. On
    // success the ids and flags are applied and the last non-empty Info is returned.
    // Without a connection: Success false, no message.
    static TResultRec SaveList(int count, const std::function<TResultRec(int index, TDbTransaction &tx)> &writeOne);

    // The write of a service: work runs in tx when given (joined: the caller commits),
    // else in a transaction of its own, committed when work answers true. Work answers
    // false when it ended the transaction itself or left a refusal in result: nothing is
    // committed (an own transaction rolls back). An error thrown by work or a failed
    // commit rolls the transaction back (the joined one too) and answers Success false,
    // Msg := the error, Info and Value cleared, logged under log.Source. A transaction
    // that is not active answers the same with its ErrorString (or log.EndedText). Where
    // the log does not name a start or commit failure, it answers Success false and Msg
    // alone, unlogged. Code is the work's. True when work answered true and what this
    // call owned was committed.
    //
    //   const bool stored = TServiceDb::Write(result, tx, TWriteLog{QStringLiteral("TServiceX")},
    //                                         [&](TDbTransaction &t) {
    //       const QSqlRecord out = TServiceDb::Execute(QStringLiteral("X_INSERT_UPDATE"), params, &t);
    //       result.Code = DbValue::toInt(out, "STATUS");
    //       return result.Code == toInt(TDbStatus::Updated);   // else nothing is committed
    //   });
    //   if (stored)
    //       result.Success = true;
    static bool Write(TResultRec &result, TDbTransaction *tx, const TWriteLog &log,
                      const std::function<bool(TDbTransaction &)> &work);

    // "select * from NAME(:P1, :P2, ...)": the markers are the parameters' names, in order.
    static QString SelectText(const QString &procedure, const TDbParams &params);

    template<typename T>
    static TResultRec SaveList(const QList<T *> &items, const std::function<TResultRec(T &, TDbTransaction &)> &writeOne)
    {
        return SaveList(int(items.size()), [&](int i, TDbTransaction &tx) { return writeOne(*items.at(i), tx); });
    }
};
