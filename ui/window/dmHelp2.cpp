/*
 * Builds the program's Help menu as actions owned by the help module and sends each click, through
 * AppErrors::Guard, to a handler that opens the help file, the brand's web page, a mail to the
 * brand's support address or the about box. The constructor shows F1 only when the help file
 * exists. The first module constructed becomes DataModuleHelp and lends its Lang to the program's
 * text lookup, and its destructor takes both back. The brand is chosen again from the
 * application's display name on each click. LangClick sets the language first, then retranslates
 * the main window, then the module.
 */
#include "ui/window/dmHelp2.h"

#include "foundation/AppErrors.h"
#include "foundation/ProductName.h"
#include "foundation/xFileUtil.h"
#include "foundation/xLang2009.h"
#include "ui/dialogs/cmDialog.h"
#include "ui/window/UniAbout2.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>

TDataModuleHelp* DataModuleHelp = nullptr;

namespace {

// The maker's addresses are ours to choose; these are reserved example names.
const THelpBrand VorTundrel{QStringLiteral("www.vortundrel.example"),
                            QStringLiteral("support@vortundrel.example"),
                            QStringLiteral("authors@vortundrel.example"), false};
const THelpBrand Quorbix{QStringLiteral("www.quorbix.example"), QStringLiteral("support@quorbix.example"),
                         QStringLiteral("authors@quorbix.example"), true};

} // namespace

// Nothing is cached, so a display name set after startup still decides the brand of the next
// click.
const THelpBrand& CurrentBrand() {
    return QGuiApplication::applicationDisplayName().contains(QLatin1String("Tundrel"), Qt::CaseSensitive)
               ? VorTundrel
               : Quorbix;
}

const THelpBrand& QuorbixBrand() {
    return Quorbix;
}

TLang* HelpLang() {
    return ProgramLang();
}

TDataModuleHelp::TDataModuleHelp(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModuleHelp"));
    pmHelp = std::make_unique<QMenu>();
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    pmHelp->setTitle(QStringLiteral("Help"));

    // AddItem appends to pmHelp, so the order of these calls is the menu's order: Help, Language,
    // two separators, Contact Us, Web Site, a separator, Command line params, About.
    miHelp = AddItem(QStringLiteral("miHelp"), QStringLiteral("Help"), QStringLiteral("help_help"),
                     &TDataModuleHelp::miHelpClick);
    miHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // The submenu's item is the module's own, like the other items, so that translating the module
    // reaches it (a menu, being a widget, cannot be the module's child).
    miLangMenu = std::make_unique<QMenu>();
    miLang = AddItem(QStringLiteral("miLang"), QStringLiteral("Language"), QString(), nullptr);
    miLang->setMenu(miLangMenu.get());
    miLang->setVisible(false);
    // While miLang is hidden these two separators are adjacent, and a QMenu with its default
    // collapsing of separators shows them as one.
    pmHelp->addSeparator()->setObjectName(QStringLiteral("TBXSeparatorItem1"));
    pmHelp->addSeparator()->setObjectName(QStringLiteral("TBXSeparatorItem2"));
    miWriteUs = AddItem(QStringLiteral("miWriteUs"), QStringLiteral("Contact Us"),
                        QStringLiteral("help_contact"), &TDataModuleHelp::miWriteUsClick);
    miWebSite = AddItem(QStringLiteral("miWebSite"), QStringLiteral("Web Site"), QStringLiteral("help_web"),
                        &TDataModuleHelp::miWebSiteClick);
    pmHelp->addSeparator()->setObjectName(QStringLiteral("TBXSeparatorItem3"));
    // No handler is passed, so the item starts nothing even if it is made visible.
    miCmdParams = AddItem(QStringLiteral("miCmdParams"), QStringLiteral("Command line params"),
                          QStringLiteral("help_cmdline"), nullptr);
    miCmdParams->setVisible(false);
    miAbout = AddItem(QStringLiteral("miAbout"), QStringLiteral("About"), QStringLiteral("help_about"),
                      &TDataModuleHelp::miAboutClick);

    // F1 and the item exist only while there is a help file to open.
    const bool hasHelp = QFileInfo(HelpFileName()).isFile();
    miHelp->setVisible(hasHelp);
    miHelp->setEnabled(hasHelp);

    Lang = std::make_unique<TLang>(GetExeFolder() + QStringLiteral("Lang/"));
    // Only the first module alive becomes the global one; a later module keeps its Lang to itself.
    // The slot is given the address of the Lang pointer, not the TLang.
    if (!DataModuleHelp) {
        DataModuleHelp = this;
        SetProgramLangSlot(&Lang);
    }
}

TDataModuleHelp::~TDataModuleHelp() {
    // Only the registered module clears the global. This runs before the Lang member is destroyed,
    // so the slot is emptied while Lang still exists.
    if (DataModuleHelp == this) {
        SetProgramLangSlot(nullptr);
        DataModuleHelp = nullptr;
    }
}

QAction* TDataModuleHelp::AddItem(const QString& name, const QString& caption, const QString& image,
                                  void (TDataModuleHelp::*handler)()) {
    // Parented to the module, so the action is freed with it and is reached when the module is
    // translated.
    auto* action = new QAction(caption, this);
    // The image name picks an SVG resource: "help_help" gives ":/images/help_help.svg". An empty
    // name leaves the action without an icon.
    if (!image.isEmpty()) action->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(image)));
    action->setObjectName(name);
    if (handler)
        connect(action, &QAction::triggered, this,
                [this, handler] { AppErrors::Guard([&] { (this->*handler)(); }); });
    pmHelp->addAction(action);
    return action;
}

QString TDataModuleHelp::HelpFileName() {
    return GetExeFolder() + ProductName + QStringLiteral(".chm");
}

void TDataModuleHelp::miHelpClick() {
    ShellOpen(HelpFileName(), QString(), QString(), SW_SHOW);
}

void TDataModuleHelp::miWebSiteClick() {
    const THelpBrand& brand = CurrentBrand();
    ShellOpen(QStringLiteral("http://") + brand.Host + u'/' + ProductName +
              (brand.SlashAfterProduct ? QStringLiteral("/") : QString()));
}

void TDataModuleHelp::miWriteUsClick() {
    // Opens "mailto:<support address>?subject=<product name>".
    ShellOpen(QStringLiteral("mailto:") + CurrentBrand().SupportMail + QStringLiteral("?subject=") +
              ProductName);
}

void TDataModuleHelp::miAboutClick() {
    ShowAboutBox();
}

void TDataModuleHelp::LangClick(QObject* Sender) {
    Lang->SetLanguage(Sender->objectName().mid(2));
    // The main window is translated only when MainFormWindow returns one; the module itself is
    // always translated.
    if (QWidget* mainWindow = MainFormWindow()) Lang->Translate(mainWindow);
    Translate();
}

void TDataModuleHelp::Translate() {
    Lang->Translate(this);
}
