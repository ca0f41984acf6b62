#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/ClassMan.h"
#include "foundation/ProductName.h"
#include "foundation/xFileUtil.h"
#include "ui/dialogs/PlainMessageBox.h"
#include "ui/objects/ObjectPages.h"
#include "ui/query/frSQLEdit.h"
#include "ui/tree/DataView.h"
#include "ui/tree/cmDataView.h"
#include "ui/window/FileMain.h"
#include "ui/window/dmHelp2.h"
#include "ui/wizard/PropMan.h"
#include "ui/wizard/WizardMan.h"
#include "ui/wizard/cmWizard.h"

#include <QApplication>

namespace {

// The application-wide exception handler: whatever an event handler lets through is shown, and the
// message loop goes on.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            AppErrors::HandleCurrentException();
            return false;
        }
    }
};

// The page classes; pages register here as they are built.
void RegisterFrames() {
    RegisterClass<TFrameClasses, TSQLEditFrame>(QStringLiteral("SQLEditor"));
}

} // namespace

int main(int argc, char* argv[]) {
    // A save past a file-size limit is refused and told, as on a full disk, rather than ending the program.
    RefuseWritesPastFileSizeLimit();
    // The registries, in the order of start-up: classes, producers and the server kind, view lists, pages,
    // and the wizard's control value table and page classes.
    TClassManagerScope classes;
    TViewManagerScope views;
    TPropertyManagerScope wizardProperties;
    TWizardManagerScope wizardPages;
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    RegisterFrames();
    RegisterObjectPages();
    RegisterWizardRunner();

    ProductName = QStringLiteral("Tamberlouvian");
    TApplication app(argc, argv);
    QApplication::setApplicationName(ProductName);
    QApplication::setApplicationVersion(QStringLiteral(PROGRAM_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("VorTundrel Tamberlouvian"));
    AppErrors::SetHandler(ShowApplicationError);

    // The modules, in order; freed in the reverse order: the window, the project data module, the help
    // module, and the registries last.
    std::unique_ptr<TDataModuleHelp> help;
    std::unique_ptr<TSQLiteProjectData> project;
    std::unique_ptr<TFileMainForm> window;
    try {
        help = std::make_unique<TDataModuleHelp>();
        project = TProjectData::Create<TSQLiteProjectData>();
        window = TMainForm::Create<TFileMainForm>();
    } catch (...) {
        AppErrors::HandleCurrentException();
        return 1;
    }
    window->show();
    const int result = QApplication::exec();
    window.reset();
    project.reset();
    help.reset();
    return result;
}
