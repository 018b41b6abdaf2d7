#pragma once

#include "designer/cReportsXml.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class ReportDesigner;

// The designer program's window: the layouts of the catalogue in a list, each opened
// in the layout designer; its own texts and the report engine's in Polish, English
// or German.
//
// Command line: language switch ("-PL", "-EN", "-DE" in any letter case; anything
// else takes the catalogue's language), the folder of the engine's language files,
// the folder of the layouts. Without arguments, or without "reports.vqk" beside the
// program, the window is never shown and the program ends.
class TFormMainReportDesignerVQK : public QMainWindow
{
    Q_OBJECT
public:
    // programDir: where the program and its catalogue lie (empty: the executable's folder).
    explicit TFormMainReportDesignerVQK(const QStringList &arguments, const QString &programDir = QString(),
                                        QWidget *parent = nullptr);
    ~TFormMainReportDesignerVQK() override;

    // True when the program must end without a window.
    bool TerminateRequested() const { return m_terminate; }

    QString LanguageFilesDir;
    TReportsXml *Catalogue() const { return m_catalogue.get(); }
    int ActiveLanguage() const { return m_language; }
    // The engine language file loaded last (empty when none was found).
    QString LoadedEngineLanguageFile() const { return m_engineFile; }

    QTreeWidget *vstReports = nullptr;
    QAction *actClose = nullptr;
    QAction *actLangPL = nullptr;
    QAction *actLangEN = nullptr;
    QAction *actLangDE = nullptr;
    QAction *actReportEdit = nullptr;
    QAction *acCustomtReportEdit = nullptr;

    // The file dialogs; tests put their own choosers here. An empty answer is a cancel.
    std::function<QString()> OpenFileChooser;
    std::function<QString(const QString &current)> SaveFileChooser;
    QString RunOpenDialogReport();
    QString RunSaveDialogReport(const QString &current);

    void actReportEditExecute();
    void acCustomtReportEditExecute();
    // Opens a layout file in the designer, modally; false when it cannot be loaded.
    bool EditReport(const QString &fileName);
    // The designer's save and save-as: always asks for the file name.
    bool frxDesigner1SaveReport(ReportDesigner &designer, bool saveAs, QString *error);
    void actLangPLExecute() { chooseLanguage(1); }
    void actLangENExecute() { chooseLanguage(2); }
    void actLangDEExecute() { chooseLanguage(3); }
    // A change of the active language: captions and the engine's language file.
    void siLang1ChangeLanguage(int language);

private:
    void FormCreate(const QStringList &arguments);
    void buildWindow();
    void fillList();
    // Makes a language active; false (nothing done) when it already is.
    bool activateLanguage(int language);
    void chooseLanguage(int language);
    void retranslate();

    QString m_programDir;
    std::unique_ptr<TReportsXml> m_catalogue;
    bool m_terminate = false;
    int m_language = 1;
    QString m_engineFile;
    QLabel *m_banner = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnCustom = nullptr;
    QMenu *m_menuApplication = nullptr;
    QMenu *m_menuLanguage = nullptr;
};
