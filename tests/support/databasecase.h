#pragma once

#include "support/testdatabase.h"

#include <QString>
#include <memory>

class TFormResources;

// What a test case against the database needs, made in init() and dropped in cleanup():
// the message texts in English, a fresh embedded database connected as the station's,
// a logged-in user, and on the way out every manager released (before the database
// goes), so that the next case reads afresh.
//
//   void init()    { m_case = std::make_unique<DatabaseCase>();
//                    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString())); }
//   void cleanup() { m_case.reset(); }
//   ... m_case->db().scalar(...); m_case->logInAs(500);
class DatabaseCase
{
public:
    // userId: the logged-in user (1, the superuser, sees and may change everything).
    explicit DatabaseCase(int userId = 1, const QString &extraSql = QString());
    ~DatabaseCase();
    DatabaseCase(const DatabaseCase &) = delete;
    DatabaseCase &operator=(const DatabaseCase &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    TestDatabase &db() { return *m_db; }

    // Another logged-in user (its id becomes every write's ID_USER).
    void logInAs(int userId);
    // Frees the managers, so that the next use reads the database again.
    static void releaseManagers();

private:
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
    QString m_error;
};
