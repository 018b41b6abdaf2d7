#pragma once

#include "core/uItemDbBase.h"
#include "core/uSingleton.h"
#include "terminals/cServiceCustomTerminal.h"

#include <QObject>

class TCardUser;
class TCustomTerminal;
class TItemLCD;
class TWeighting;

// Terminal rules: loading, validation, the save sequence, the panel's lookups, card
// assignment and the preparation of the lists for upload.
class TManagerCustomTerminal : public QObject, public TSingleton<TManagerCustomTerminal>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerCustomTerminal)
    static constexpr int ReleaseRank = 240;
public:
    static constexpr int MaxSendLists = 8;
    static constexpr int MaxSendItems = 255;

    void SetSettingsFileName(const QString &path);
    TServiceCustomTerminal &Service() { return m_service; }

    // Reads the terminal (by Id, or by IdScale when Id is 0) and its ports; success
    // without reading when neither is set.
    void LoadTerminal(TCustomTerminal &terminal, TResultRec &result);
    void LoadGroups(TCustomTerminal &terminal);
    void Validate(const TCustomTerminal &terminal, TResultRec &result);
    void Save(TCustomTerminal &terminal, TResultRec &result);
    void SaveReaderPort(TCustomTerminal &terminal, TResultRec &result);
    bool FindItemByNumber(int idTerminal, int number, TItemLCD &item);
    bool FindCardUser(int idTerminal, const QString &cardNbr, TCardUser &user);
    int CheckAction(TWeighting &weighing, const TCardUser &user);
    void AssignCard(int assignmentId, int idUser, TResultRec &result, const TCustomTerminal &terminal,
                    const QString &cardNbr);
    // Fills SendGroups with the active lists and their active items, checked for the
    // panel; Code is the number of items taken, or the failing row's position.
    void PrepareSendData(TCustomTerminal &terminal, TResultRec &result);

private:
    TManagerCustomTerminal();
    ~TManagerCustomTerminal() override;

    TServiceCustomTerminal m_service;
};
