#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class TLang;

// The maker's addresses of one brand.
struct THelpBrand {
    QString Host;                   // the web site's host name
    QString SupportMail;            // "Contact Us"
    QString AuthorsMail;            // shown in the about box
    bool SlashAfterProduct = false; // the product page's address ends in "/"
};

// The brand that the application title names: the VorTundrel brand when the title contains "Tundrel"
// (letter case counts), else the Quorbix brand. The title is QGuiApplication::applicationDisplayName().
const THelpBrand& CurrentBrand();
const THelpBrand& QuorbixBrand();

// The help module: the items of the "Help" menu, and the program's one text lookup. The first module the
// program makes and the last it frees; the program-wide DataModuleHelp points at it while it lives, and
// ProgramLang finds its Lang as long.
//
// The main window shows the items of pmHelp as its "Help" menu: menu->addActions(pmHelp->actions()).
class TDataModuleHelp : public QObject {
    Q_OBJECT
public:
    explicit TDataModuleHelp(QObject* parent = nullptr);
    ~TDataModuleHelp() override;

    // The help file: the product name + ".chm" beside the program.
    static QString HelpFileName();

    // Opens the help file; opens the brand's page for the product; opens a new mail to the brand's
    // support address; shows the about box. Each raises Exception when the desktop cannot open it.
    void miHelpClick();
    void miWebSiteClick();
    void miWriteUsClick();
    void miAboutClick();
    // Chooses the language named by the entry's object name from its third character on ("miGerman"
    // chooses "German") and translates the main window and this module.
    void LangClick(QObject* Sender);
    void Translate();

    std::unique_ptr<QMenu> pmHelp;
    QAction* miHelp = nullptr; // visible and enabled only when the help file exists; F1
    QAction* miLang = nullptr; // "Language": hidden, its submenu miLangMenu has no entries
    std::unique_ptr<QMenu> miLangMenu;
    QAction* miWriteUs = nullptr;
    QAction* miWebSite = nullptr;
    QAction* miCmdParams = nullptr; // hidden
    QAction* miAbout = nullptr;
    std::unique_ptr<TLang> Lang;

private:
    QAction* AddItem(const QString& name, const QString& caption, const QString& image,
                     void (TDataModuleHelp::*handler)());
};

// The help module while it lives; nullptr before and after.
extern TDataModuleHelp* DataModuleHelp;

// The program's text lookup: the help module's (the same as ProgramLang); nullptr when there is no help
// module.
TLang* HelpLang();
