#include "support/databasecase.h"

#include "core/cManagerAccessGroups.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/uFrmResource.h"
#include "core/uSingleton.h"
#include "platform/language.h"

DatabaseCase::DatabaseCase(int userId, const QString &extraSql)
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
    m_db = std::make_unique<TestDatabase>(QStringLiteral("UTF8"), extraSql);
    if (!m_db->isValid()) {
        m_error = m_db->errorString();
        return;
    }
    if (!m_db->connectShared()) {
        m_error = QStringLiteral("The test database could not be connected as the station's.");
        return;
    }
    logInAs(userId);
}

DatabaseCase::~DatabaseCase()
{
    // Managers hold data sources that windows and the connection refer to: they go first.
    releaseManagers();
    m_db.reset();
    m_texts.reset();
}

void DatabaseCase::logInAs(int userId)
{
    TUser user;
    user.SetID(userId);
    TManagerUsers::GetInstance()->SetCurrentUser(user);
    // As the program's login, which reads the rights that the delete checks ask.
    TManagerAccessGroups::GetInstance();
}

void DatabaseCase::releaseManagers()
{
    // Every manager, in the program's order; the connection and the settings stay.
    TSingletons::ReleaseFrom(TManagerSettings::Rank() + 1);
}
