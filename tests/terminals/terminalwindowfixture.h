#pragma once

#include "core/uIniXml.h"
#include "support/databasecase.h"
#include "support/testdatadir.h"

#include <QStringList>
#include <QTest>

// What the terminal windows' tests share: two scales, a weighing type on scale 401 whose
// form has a product list (elements), a remark (no list) and a direction list (a
// dictionary), three users, and a settings file that keeps the terminals' ports.
namespace TerminalWindowFixture {

inline const QStringList &masterData()
{
    static const QStringList rows{
        "insert into SCALE (ID, NAME) values (401, 'Waga 1')",
        "insert into SCALE (ID, NAME) values (402, 'Waga 2')",
        "insert into DICTIONARY (ID, NAME) values (410, 'Kierunki')",
        "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME) values (411, 410, 'Północ')",
        "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME) values (412, 410, 'Południe')",
        "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME) values (413, 410, 'Wschód i zachód naraz')",
        "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND) values (420, 'Kierunek', 16, 410)",
        "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND) values (421, 'Towar', 21, 2)",
        "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE) values (422, 'Uwagi', 17)",
        "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (430, 'Piasek', 2)",
        "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (431, 'Żwir płukany frakcja 8-16 mm', 2)",
        "insert into WEIGHTING_TYPE (ID, NAME) values (440, 'Przyjęcie')",
        "insert into WEIGHTING_TYPE (ID, NAME) values (445, 'Wydanie')",
        "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST) values (441, 440, 421, 1)",
        "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST) values (442, 440, 422, 2)",
        "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST) values (443, 440, 420, 3)",
        "insert into SCALE_WEIGHT_TYPE (ID, ID_SCALE, ID_WEIGHTING_TYPE) values (446, 401, 440)",
        "insert into SCALE_WEIGHT_TYPE (ID, ID_SCALE, ID_WEIGHTING_TYPE) values (447, 402, 445)",
        "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME) values (450, 'jkowal', 'Jan', 'Kowalski', 'Kowalski Jan')",
        "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME) values (451, 'anowak', 'Anna', 'Nowak', 'Nowak Anna')",
        "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME, IS_DELETED) values (452, 'gone', 'Ewa', 'Usunięta', 'Usunięta Ewa', 1)",
    };
    return rows;
}

// The master data into the case's database; false with a warning when a row fails.
inline bool insertMasterData(DatabaseCase &dbCase)
{
    for (const QString &sql : masterData()) {
        QString error;
        if (!dbCase.db().exec(sql, TDbParams(), &error)) {
            qWarning() << sql << error;
            return false;
        }
    }
    return true;
}

// A settings file for the terminals' ports; its path.
inline QString settingsFile(DatabaseCase &dbCase)
{
    return dbCase.db().dataDir().writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
}

inline bool writePort(const QString &file, int idTerminal, const QString &key, const QString &port)
{
    TIniXml ini(file);
    ini.WriteString(QStringLiteral("TERMINALS/ID_%1/%2").arg(idTerminal).arg(key), port);
    return ini.Save();
}

} // namespace TerminalWindowFixture
