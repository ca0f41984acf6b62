/*
 * Tests the wizard dialog that is built from an XML description: which pages it collects under
 * page and category conditions, how a condition is judged against a test job, the caption and
 * height the description sets, and moving with Next, Back, Start and clicks in the page list,
 * including when a page's Prepare, Load or Save throws or its class is unknown. The page classes
 * registered here note each step in a shared log and throw when a shared record names their
 * caption; init clears both before every test. Run drives a shown wizard through a replaced modal
 * runner, and RunModal uses the wizard's own modal loop with keys. Small helpers turn the page
 * shown, the list's rows, the history and the buttons into strings that the checks compare.
 */
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/Exceptions.h"
#include "foundation/xXML.h"
#include "platform/ModalRunner.h"
#include "platform/Skins.h"
#include "support/TempConfig.h"
#include "support/WidgetPicture.h"
#include "tst_wizardjob.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/wizard/PropMan.h"
#include "ui/wizard/RadioGroup.h"
#include "ui/wizard/WizardMan.h"
#include "ui/wizard/cmWizard.h"
#include "ui/wizard/xWizardBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// What the test pages did, in order: "prepare <caption>", "load <caption>", "save <caption>".
QStringList& Log() {
    // One log for every page and every test, made on first use; init clears it, and some tests
    // clear it again partway to look only at the steps that follow.
    static QStringList log;
    return log;
}

// The captions of the pages whose Prepare, Load or Save fails.
struct TFailing {
    // Each field holds one caption, compared whole. A page fails a step only when its caption
    // matches the field for that step; init resets all three, and tests clear a field once the
    // page should succeed again.
    QString Prepare, Load, Save;
};

// Shared in the same way as Log, so the pages, which the wizard creates by class name, can read it
// without a pointer being passed to them.
TFailing& Failing() {
    static TFailing failing;
    return failing;
}

// Notes a step of a page, and fails it when the test asks: "Cannot <step> <caption>".
void Step(const QString& Name, const QString& Caption, const QString& FailingCaption) {
    // The step is noted before the throw, so a failing step still shows in the log. For example,
    // Failing().Save = "Mode" logs "save Mode" and throws "Cannot save Mode", the message that
    // failingSaves then expects in FErrors.
    Log() << Name + " " + Caption;
    if (FailingCaption == Caption) throw Exception("Cannot " + Name + " " + Caption);
}

// Base of every page class registered here. Load and Save log and may throw before calling the
// base class, so a failing step never reaches the base Load or Save; Prepare only logs and may
// throw.
class TLogPage : public TCommonWizardFrame {
public:
    explicit TLogPage(QWidget* Owner = nullptr) : TCommonWizardFrame(Owner) {
        Label1->setText(QStringLiteral("A page that notes what the wizard does with it."));
    }
    void Prepare() override { Step("prepare", Caption(), Failing().Prepare); }
    void Load() override {
        Step("load", Caption(), Failing().Load);
        // Runs only after Step returned, that is, only when this page is not the one asked to
        // fail.
        TCommonWizardFrame::Load();
    }
    void Save() override {
        Step("save", Caption(), Failing().Save);
        TCommonWizardFrame::Save();
    }

protected:
    // Makes a child control at left 68 and the given top. The object name is what InitFrame's
    // entries and the tests' findChild calls find the control by, so it must match them exactly.
    template <class T> T* Add(const char* Name, int Top) {
        auto* control = new T(this);
        control->setObjectName(QString::fromLatin1(Name));
        control->move(68, Top);
        return control;
    }
};

// Two controls tied to the job's Title and Embed. navigation shows edTitle filled from the job's
// FTitle when the page loads, and the text written back to the job on Next.
class TTitlePage : public TLogPage {
public:
    explicit TTitlePage(QWidget* Owner = nullptr) : TLogPage(Owner) {
        Label1->setText(QStringLiteral("Give the document a title."));
        edTitle = Add<QLineEdit>("edTitle", 76);
        edTitle->resize(250, 21);
        cbEmbed = Add<QCheckBox>("cbEmbed", 110);
        cbEmbed->setText(QStringLiteral("&Embed the pictures"));
        cbEmbed->adjustSize();
    }
    // Each entry pairs a job property (left of "=") with the object name of a control on this page
    // (right of "=").
    void InitFrame() override {
        FControls << "Title=edTitle"
                  << "Embed=cbEmbed";
    }

    QLineEdit* edTitle;
    QCheckBox* cbEmbed;
};

// A radio group tied to the job's Mode. In navigation, choosing item 1 ("Web page") and pressing
// Next leaves the job with mdHtml.
class TModePage : public TLogPage {
public:
    explicit TModePage(QWidget* Owner = nullptr) : TLogPage(Owner) {
        Label1->setText(QStringLiteral("Choose the kind of document to make."));
        rgMode = Add<TRadioGroup>("rgMode", 70);
        rgMode->setTitle(QStringLiteral("Kind"));
        rgMode->SetItems({"Plain text", "Web page", "XML"});
        rgMode->resize(250, 110);
    }
    void InitFrame() override { FControls << "Mode=rgMode"; }

    TRadioGroup* rgMode;
};

class TOptionsPage : public TLogPage {
public:
    explicit TOptionsPage(QWidget* Owner = nullptr) : TLogPage(Owner) {
        Label1->setText(QStringLiteral("How the text looks."));
        int top = 70;
        // Three boxes stacked 24 pixels apart from top 70. name + 2 skips the leading "cb", so the
        // texts read "Bold", "Italic" and "Underline".
        for (const char* name : {"cbBold", "cbItalic", "cbUnderline"}) {
            auto* check = Add<QCheckBox>(name, top);
            check->setText(QString::fromLatin1(name + 2));
            check->adjustSize();
            top += 24;
        }
    }
    // One property tied to three boxes. In navigation, checking only cbItalic saves opItalic, and
    // loading opBold checks cbBold and clears cbItalic.
    void InitFrame() override { FControls << "Options=cbBold,cbItalic,cbUnderline"; }
};

// Returns the parsed root, which the caller owns. Run and RunModal keep it alive for the wizard's
// whole life, because the page list and the history refer to its nodes.
std::unique_ptr<TxmlNode> Parse(const QByteArray& Text) {
    TxmlParser parser;
    parser.LoadFromData(Text);
    return parser.TakeRoot();
}

// The description most tests share. "[converter]" in the caption takes the job's DefaultExt. The
// category holds its pages only while Mode is mdHtml. The "Html\" prefix puts Options and Style
// under one "Html" row in the page list. Style also needs Embed not True, with &lt;&gt; being the
// escaped "<>". With a default job the list reads Title|Mode|Finish.
const QByteArray ExportWizard = R"(
<wizard caption="Export to [converter]">
  <page caption="Title" class="TitlePage"/>
  <page caption="Mode" class="ModePage"/>
  <category if="Mode=mdHtml">
    <page caption="Html\Options" class="OptionsPage"/>
    <category>
      <page caption="Html\Style" class="LogPage" if="Embed&lt;&gt;True"/>
    </category>
  </category>
  <page caption="Finish" class="LogPage"/>
</wizard>)";

using Script = std::function<void(TCustomWizard&)>;

// Shows the wizard over Description for Job; Script drives the dialog while it is shown. The result is
// Execute's.
bool Run(const QByteArray& Description, TTestJob& Job, const Script& Drive) {
    // Declared before the wizard, so it is destroyed after it.
    const std::unique_ptr<TxmlNode> document = Parse(Description);
    TCustomWizard wizard;
    wizard.Build(document.get());
    // For as long as `answer` lives, showing the wizard modally comes here. The lambda shows the
    // dialog, lets the script act on it, and returns the dialog's result, which Execute then turns
    // into its bool. Run returns whatever Execute returns.
    ModalRunner::Replace answer([&](QDialog& dialog) {
        auto& shown = static_cast<TCustomWizard&>(dialog);
        shown.show();
        Drive(shown);
        return shown.result();
    });
    return wizard.Execute(&Job);
}

// Shows the wizard over Description for Job through its own modal loop, as the program does. Keys runs
// once the dialog is active and types into it as a user would; a dialog that Keys leaves open is cancelled.
bool RunModal(const QByteArray& Description, TTestJob& Job, const Script& Keys) {
    const std::unique_ptr<TxmlNode> document = Parse(Description);
    TCustomWizard wizard;
    wizard.Build(document.get());
    // A zero timer fires once the wizard's modal loop is handling events. Waiting until the window
    // is active lets the keys reach it. Rejecting a dialog that is still open ends the loop, so a
    // script that stops early cannot hang the test. The wizard is the timer's context, so the call
    // is dropped if the wizard goes first.
    QTimer::singleShot(0, &wizard, [&] {
        if (QTest::qWaitForWindowActive(&wizard)) Keys(wizard);
        if (wizard.isVisible()) wizard.reject();
    });
    return wizard.Execute(&Job);
}

// Types a key into the active window, through the window system's path (shortcuts, default buttons).
void Type(TCustomWizard& Wizard, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    // The wizard must be shown first: RunModal waits until it is active before any keys are typed.
    QTest::keyClick(Wizard.windowHandle(), Key, Modifiers);
}

QString Current(TCustomWizard& Wizard) {
    // Empty when no frame is current.
    return Wizard.CurrentFrame() ? Wizard.CurrentFrame()->Caption() : QString();
}

// The rows of the page list as they read, the current one marked with "*". The marked row must be the
// page shown.
QString Rows(TCustomWizard& Wizard) {
    // Walks the entries the list shows as rows: pages and group rows. Only the part after the
    // first backslash is kept, so "Html\Options" reads "Options", while "Title" reads whole
    // because indexOf gives -1 and mid starts at 0. The two sentinel texts make a mismatch show up
    // in the comparison as a readable string.
    const TxWizardBox& box = *Wizard.PageBox();
    QStringList rows;
    for (int index : box.Indexes()) {
        if (index >= box.Pages().Count()) return "rows of entries that are gone";
        const QString& text = box.Pages().Strings(index);
        const bool marked = index == box.PageIndex();
        if (marked && box.Pages().Objects(index) != Wizard.CurrentFrame()->WizardNode)
            return "marks another page";
        rows << (marked ? "*" : "") + text.mid(text.indexOf('\\') + 1);
    }
    return rows.join('|');
}

// Every page entry of the page list (group rows left out).
QString Pages(TCustomWizard& Wizard) {
    // Counts only entries that carry a node, and keeps the full caption, so "Html\Options" stays
    // whole here.
    const TxWizardBox& box = *Wizard.PageBox();
    QStringList pages;
    for (int i = 0; i < box.Pages().Count(); ++i)
        if (box.Pages().Objects(i)) pages << box.Pages().Strings(i);
    return pages.join('|');
}

// Captions in the order PageHistory holds them: the tests expect the oldest first, and Back
// returns to the last one.
QString History(TCustomWizard& Wizard) {
    QStringList pages;
    for (TxmlNode* node : Wizard.PageHistory().Pages())
        pages << node->GetAttr("caption");
    return pages.join('|');
}

// The enabled buttons and the default one, such as "Next Start, default Next".
QString Buttons(TCustomWizard& Wizard) {
    // bnFinish is the button shown as "Start". The default part is empty when neither button is
    // the default.
    QStringList enabled;
    if (Wizard.bnBack->isEnabled()) enabled << "Back";
    if (Wizard.bnNext->isEnabled()) enabled << "Next";
    if (Wizard.bnFinish->isEnabled()) enabled << "Start";
    return enabled.join(' ') + ", default " + (Wizard.bnNext->isDefault() ? "Next" : "") +
           (Wizard.bnFinish->isDefault() ? "Start" : "");
}

// What the user sees: the page shown, the rows, the history and the buttons.
QString State(TCustomWizard& Wizard) {
    // With an empty history two spaces meet before the comma, as in "Mode *Mode|Title|Finish ,
    // Next Start, default Next".
    return Current(Wizard) + " " + Rows(Wizard) + " " + History(Wizard) + ", " + Buttons(Wizard);
}

void ClickRow(TCustomWizard& Wizard, int Row) {
    // Counts rows as Rows lists them, group rows included, and assumes rows 32 pixels apart, row 0
    // at y 32 and row 3 at y 128; a change to the list's row height moves every click.
    QTest::mouseClick(Wizard.PageBox(), Qt::LeftButton, {}, QPoint(40, 32 + 32 * Row));
}

template <class T> T* Page(TCustomWizard& Wizard) {
    // Null when there is no current frame or it is not a T.
    return dynamic_cast<T*>(Wizard.CurrentFrame());
}

int Count(const QString& Entry) {
    // Counts exact entries since the last clear, such as Count("save Title").
    return int(Log().count(Entry));
}

} // namespace

// Every test gets a fresh main window and a fresh error collector from init; cleanup drops both.
class TestWizard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageCollection_data();
    void pageCollection();
    void conditions_data();
    void conditions();
    void buildTakesTheWizardOrItsParent_data();
    void buildTakesTheWizardOrItsParent();
    void captionAndHeight_data();
    void captionAndHeight();
    void heightWithinTheScreen_data();
    void heightWithinTheScreen();
    void navigation();
    void groupRowClickShowsItsFirstPage();
    void pageOutOfItsConditionIsStillShown();
    void pageHeadingItsGroup();
    void startFollowsTheJob();
    void failingSaves_data();
    void failingSaves();
    void failingLoadKeepsTheJob();
    void failingLoads_data();
    void failingLoads();
    void failedPageListClickChangesNothing();
    void failingPrepareRunsAgain();
    void cancelSavesNothing_data();
    void cancelSavesNothing();
    void noPagesLeft();
    void unknownPageClass();
    void withoutMainWindow();
    void runWizardThroughTheProject();

private:
    // Messages reported through AppErrors during the current test, which the tests compare whole
    // and in order.
    QStringList FErrors;
    std::unique_ptr<AppErrors::Replace> FErrorHandler;
    // runWizardThroughTheProject expects the wizard to be parented to this window;
    // withoutMainWindow resets it and expects the script never to run.
    std::unique_ptr<QMainWindow> FMain;
    TPropertyManagerScope FPropertyManager;
    TWizardManagerScope FWizardManager;
};

void TestWizard::initTestCase() {
    // Fixes the skin, so the button colours that navigation compares come from the skin that is
    // known to be current.
    Skins::SetCurrent(Skins::DefaultName());
    // These names are what the descriptions' "class" attributes use. "Missing" and "Nope" stay
    // unregistered, and unknownPageClass and failedPageListClickChangesNothing rely on that.
    WizardManager().RegisterClass<TLogPage>("LogPage");
    WizardManager().RegisterClass<TTitlePage>("TitlePage");
    WizardManager().RegisterClass<TModePage>("ModePage");
    WizardManager().RegisterClass<TOptionsPage>("OptionsPage");
}

void TestWizard::init() {
    FMain = std::make_unique<QMainWindow>();
    FErrors.clear();
    FErrorHandler =
        std::make_unique<AppErrors::Replace>([this](const QString& message) { FErrors << message; });
    // Clears the shared log and the failing captions, so nothing that one test set reaches the
    // next.
    Log().clear();
    Failing() = {};
}

void TestWizard::cleanup() {
    FErrorHandler.reset();
    FMain.reset();
}

// mode is the job's FMode given as an integer, and pages is what the Pages helper reads while the
// wizard is shown.
void TestWizard::pageCollection_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("pages");
    const QByteArray nested = R"(<wizard><page caption="A" class="LogPage"/>
        <category if="Mode=mdHtml"><category><category><page caption="deep" class="LogPage"/></category></category>
        <page caption="shallow" class="LogPage"/></category><page caption="B" class="LogPage"/></wizard>)";
    // clang-format off
    QTest::newRow("document order") << QByteArray(R"(<wizard><page caption="A" class="LogPage"/><page caption="B" class="LogPage"/><page caption="C" class="LogPage"/></wizard>)") << 0 << "A|B|C";
    // A category whose condition fails hides everything nested in it, however deep.
    QTest::newRow("failed category hides all below it") << nested << 0 << "A|B";
    QTest::newRow("held category shows all below it") << nested << 1 << "A|deep|shallow|B";
    // The outer category has no condition and holds; only the inner one's page is left out.
    QTest::newRow("failed inner category") << QByteArray(R"(<wizard><category><page caption="A" class="LogPage"/><category if="Mode=mdXml"><page caption="X" class="LogPage"/></category></category></wizard>)") << 1 << "A";
    // An empty if holds, as the conditions test also shows.
    QTest::newRow("page conditions") << QByteArray(R"(<wizard><page caption="A" class="LogPage" if="Mode=mdText"/><page caption="B" class="LogPage" if="Mode&lt;&gt;mdText"/><page caption="C" class="LogPage" if=""/></wizard>)") << 0 << "A|C";
    // Element names and the IF attribute are matched in any case.
    QTest::newRow("names in any case") << QByteArray(R"(<WIZARD><Page caption="A" class="LogPage"/><CATEGORY IF="Mode=mdText"><PAGE caption="B" class="LogPage"/></CATEGORY></WIZARD>)") << 0 << "A|B";
    // Only page and category elements are collected: a page inside another element, inside a
    // comment or inside another page is left out.
    QTest::newRow("other elements ignored") << QByteArray(R"(<wizard><note><page caption="N" class="LogPage"/></note><!-- <page caption="C"/> --><page caption="A" class="LogPage"><page caption="inner" class="LogPage"/></page></wizard>)") << 0 << "A";
    // A condition on a property the job does not have fails, even with <>.
    QTest::newRow("missing property hides") << QByteArray(R"(<wizard><page caption="A" class="LogPage"/><page caption="B" class="LogPage" if="Nothing&lt;&gt;1"/></wizard>)") << 0 << "A";
    // clang-format on
}

// The script only reads the list, and Run's result is not looked at.
void TestWizard::pageCollection() {
    QFETCH(QByteArray, description);
    QFETCH(int, mode);
    TTestJob job;
    job.FMode = TTestJob::TMode(mode);
    QString pages;
    Run(description, job, [&](TCustomWizard& wizard) { pages = Pages(wizard); });
    QTEST(pages, "pages");
}

void TestWizard::conditions_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("holds");
    // The job: Mode mdHtml, Embed True, Options opBold and opItalic, Title empty.
    // clang-format off
    QTest::newRow("empty") << "" << true;
    QTest::newRow("equal") << "Mode=mdHtml" << true;
    QTest::newRow("names and values in any case") << "mode=MDHTML" << true;
    QTest::newRow("not equal") << "Mode=mdText" << false;
    QTest::newRow("<> holds") << "Mode<>mdText" << true;
    QTest::newRow("<> fails") << "Mode<>mdHtml" << false;
    QTest::newRow("> tests equality") << "Mode>mdHtml" << true;
    QTest::newRow("=> tests equality") << "Mode=>mdText" << false;
    QTest::newRow("boolean") << "Embed=true" << true;
    QTest::newRow("set") << "Options=opBold,opItalic" << true;
    QTest::newRow("empty value") << "Title=" << true;
    QTest::newRow("no value") << "Mode" << false;
    QTest::newRow("missing property") << "Nothing=1" << false;
    QTest::newRow("missing property with <>") << "Nothing<>1" << false;
    QTest::newRow("inherited property") << "CheckFileMode=cfmAsk" << true;
    // clang-format on
}

// CheckIfCondition is called while the wizard is shown over this job, so the condition is judged
// against the values set just above.
void TestWizard::conditions() {
    QFETCH(QString, condition);
    TTestJob job;
    job.FMode = TTestJob::mdHtml;
    job.FEmbed = true;
    job.FOptions = TTestJob::opBold | TTestJob::opItalic;
    bool holds = false;
    Run(R"(<wizard><page caption="A" class="LogPage"/></wizard>)", job,
        [&](TCustomWizard& wizard) { holds = wizard.CheckIfCondition(condition); });
    QTEST(holds, "holds");
}

void TestWizard::buildTakesTheWizardOrItsParent_data() {
    // The element is looked up by the path's second section, so "wizard\\page" hands Build the
    // page element under wizard.
    QTest::addColumn<QString>("path"); // of the element given to Build, "" for the document
    QTest::addColumn<bool>("found");
    QTest::newRow("the wizard element") << "wizard" << true;
    QTest::newRow("its parent") << "" << true;
    QTest::newRow("an element without wizard") << "wizard\\page" << false;
}

void TestWizard::buildTakesTheWizardOrItsParent() {
    QFETCH(QString, path);
    QFETCH(bool, found);
    const auto document = Parse(R"(<wizard caption="W"><page caption="A" class="LogPage"/></wizard>)");
    TCustomWizard wizard;
    // Build with no element leaves the wizard without a root, and the wizard is then built again
    // below.
    wizard.Build(nullptr);
    QVERIFY(!wizard.WizardRoot());
    wizard.Build(path.isEmpty() ? document.get()
                                : document->FindNode("wizard")->FindNode(path.section('\\', 1)));
    QCOMPARE(wizard.WizardRoot() == document->FindNode("wizard"), found);

    bool shown = false;
    // Answers mrOk without showing anything. Without a root, Execute returns false and never
    // reaches the runner, which shown records.
    ModalRunner::Replace answer([&](QDialog&) {
        shown = true;
        return int(mrOk);
    });
    TTestJob job;
    QCOMPARE(wizard.Execute(&job), found);
    QCOMPARE(shown, found);
    // Without a wizard element the caption attribute is never read, and the title stays
    // "CustomWizard".
    QCOMPARE(wizard.windowTitle(), found ? QStringLiteral("W") : QStringLiteral("CustomWizard"));
}

void TestWizard::captionAndHeight_data() {
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("height");
    // clang-format off
    QTest::newRow("no height") << QByteArray(R"(caption="Export to [converter]")") << "Export to pdf" << 341;
    QTest::newRow("empty height") << QByteArray(R"(caption="[converter] or [converter]" height="")") << "pdf or pdf" << 341;
    QTest::newRow("height") << QByteArray(R"(caption="Export" height="400")") << "Export" << 400;
    QTest::newRow("height not a number") << QByteArray(R"(height="tall")") << "" << 341;
    QTest::newRow("height zero") << QByteArray(R"(height="0")") << "" << 341;
    // The placeholder matches in its exact case, so "[Converter]" is left as written.
    QTest::newRow("placeholder case counts") << QByteArray(R"(caption="[Converter]")") << "[Converter]" << 341;
    // clang-format on
}

void TestWizard::captionAndHeight() {
    QFETCH(QByteArray, attributes);
    TTestJob job;
    job.DefaultExt = "pdf";
    QString caption;
    int height = 0;
    QSize background;
    Run("<wizard " + attributes + R"(><page caption="A" class="LogPage"/></wizard>)", job,
        [&](TCustomWizard& wizard) {
            caption = wizard.windowTitle();
            height = wizard.height();
            background = wizard.FrameBackground().size();
        });
    QTEST(caption, "caption");
    QTEST(height, "height");
    // Whatever the height, the frame background is 38 pixels shorter than the dialog and 353
    // pixels (502 less 149) wide.
    QCOMPARE(background.height(), height - 38);
    QCOMPARE(background.width(), 502 - 149);
}

void TestWizard::heightWithinTheScreen_data() {
    QTest::addColumn<QByteArray>("height");
    QTest::newRow("taller than the screen") << QByteArray("5000");
    // Larger than any int, so the value cannot be read as one.
    QTest::newRow("larger than an int") << QByteArray("99999999999");
    // Both this and "1" are smaller than the pages need, so the page-area check has work to do.
    QTest::newRow("too small for the pages") << QByteArray("30");
    QTest::newRow("one pixel") << QByteArray("1");
}

void TestWizard::heightWithinTheScreen() {
    QFETCH(QByteArray, height);
    TTestJob job;
    // The dialog and its buttons stay within the screen's available area, and the page area is large
    // enough for the controls of the page shown; the mode page needs more room than the title page.
    const auto usable = [](TCustomWizard& wizard) {
        // QVERIFY and QCOMPARE inside this lambda return only from the lambda: a failure stops the
        // remaining checks of that call, marks the test failed, and the script still goes on.
        const QRect available = wizard.screen()->availableGeometry();
        QVERIFY(available.contains(wizard.frameGeometry()));
        for (QPushButton* button : {wizard.bnBack, wizard.bnNext, wizard.bnFinish, wizard.bnCancel})
            QVERIFY(available.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        TCommonWizardFrame* frame = wizard.CurrentFrame();
        QVERIFY2(frame->rect().contains(frame->childrenRect()),
                 qPrintable(QStringLiteral("page %1 high").arg(frame->height())));
        // The page stack and the background drawn beside it must stay the same height.
        QCOMPARE(wizard.FrameBackground().height(), wizard.pg->height());
    };
    Run(R"(<wizard height=")" + height + R"("><page caption="Title" class="TitlePage"/>
        <page caption="Mode" class="ModePage"/></wizard>)",
        job, [&](TCustomWizard& wizard) {
            usable(wizard);
            QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
            QCOMPARE(Current(wizard), QStringLiteral("Mode"));
            usable(wizard);
            SaveWidgetPicture(&wizard, "wizard_height_" + QString::fromLatin1(height));
        });
}

void TestWizard::navigation() {
    TTestJob job;
    job.FTitle = "Old title";
    QPointer<TCommonWizardFrame> optionsFrame;
    const bool started = Run(ExportWizard, job, [&](TCustomWizard& wizard) {
        QCOMPARE(Current(wizard), QStringLiteral("Title"));
        // The default job's Mode leaves the Html category out, so the list has no group row yet.
        QCOMPARE(Rows(wizard), QStringLiteral("*Title|Mode|Finish"));
        QCOMPARE(Buttons(wizard), QStringLiteral("Next Start, default Next"));
        // Showing the first page makes it (prepare) and fills it from the job (load); nothing is
        // saved yet.
        QCOMPARE(Log(), QStringList({"prepare Title", "load Title"}));
        QCOMPARE(Page<TTitlePage>(wizard)->edTitle->text(), QStringLiteral("Old title"));
        QCOMPARE(wizard.focusWidget(), Page<TTitlePage>(wizard)->edTitle);
        // The buttons' texts take the skin's colours for their state.
        QCOMPARE(wizard.bnBack->palette().color(QPalette::ButtonText),
                 Skins::Current().Palette.color(QPalette::Disabled, QPalette::ButtonText));
        // The enabled Next takes the text colour of the skin's normal button look, while the
        // disabled Back uses the palette's disabled colour.
        QCOMPARE(wizard.bnNext->palette().color(QPalette::ButtonText),
                 Skins::Current().Look(Skins::SkinPart::ButtonNormal).Text);
        SaveWidgetPicture(&wizard, "wizard_first_page");

        // Next saves the page, remembers it and shows the next one.
        Page<TTitlePage>(wizard)->edTitle->setText("Report");
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        // Next writes the page's values into the job at once, well before Start.
        QCOMPARE(job.FTitle, QStringLiteral("Report"));
        QCOMPARE(Current(wizard), QStringLiteral("Mode"));
        QCOMPARE(History(wizard), QStringLiteral("Title"));
        QCOMPARE(Buttons(wizard), QStringLiteral("Back Next Start, default Next"));

        // The pages that the value just saved shows are listed once the next page is shown.
        Page<TModePage>(wizard)->rgMode->SetItemIndex(1);
        // Mode now saves mdHtml, yet Next goes to Finish: the next page follows the list as it
        // read before the save, and the Html row appears only afterwards.
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        QCOMPARE(job.FMode, TTestJob::mdHtml);
        QCOMPARE(Current(wizard), QStringLiteral("Finish"));
        QCOMPARE(Rows(wizard), QStringLiteral("Title|Mode|Html|*Finish"));
        QCOMPARE(Buttons(wizard), QStringLiteral("Back Start, default Start"));
        SaveWidgetPicture(&wizard, "wizard_last_page");

        // Back shows the page before without saving the one left.
        Log().clear();
        // Back logs no save of Finish and no prepare of Mode, because the Mode frame already
        // exists and is only loaded again.
        QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
        QCOMPARE(Current(wizard), QStringLiteral("Mode"));
        QCOMPARE(History(wizard), QStringLiteral("Title"));
        QCOMPARE(Log(), QStringList({"load Mode"}));
        QCOMPARE(Rows(wizard), QStringLiteral("Title|*Mode|Html|Finish"));

        // Next from the entry before a group row shows the group's first page.
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        // Mode is now followed by the Html group, so Next opens its first page and the group's
        // rows unfold.
        QCOMPARE(Current(wizard), QStringLiteral("Html\\Options"));
        QCOMPARE(Rows(wizard), QStringLiteral("Title|Mode|Html|*Options|Style|Finish"));
        QCOMPARE(History(wizard), QStringLiteral("Title|Mode"));
        // The QPointer lets the check after Back see whether the same frame object comes back or a
        // new one.
        optionsFrame = wizard.CurrentFrame();
        wizard.CurrentFrame()->findChild<QCheckBox*>("cbItalic")->setChecked(true);
        SaveWidgetPicture(&wizard, "wizard_group_page");

        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        // Only cbItalic is checked, so the saved set holds opItalic alone.
        QCOMPARE(job.FOptions, TTestJob::TOptions(TTestJob::opItalic));
        QCOMPARE(Current(wizard), QStringLiteral("Html\\Style"));

        // Going back shows the page made before, loaded again from the job.
        job.FOptions = TTestJob::opBold;
        QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
        // The frame is reused rather than made again: it was prepared once, and loading from the
        // job's opBold overrides the italic box that was checked.
        QCOMPARE(wizard.CurrentFrame(), optionsFrame.data());
        QCOMPARE(Count("prepare Html\\Options"), 1);
        QVERIFY(wizard.CurrentFrame()->findChild<QCheckBox*>("cbBold")->isChecked());
        QVERIFY(!wizard.CurrentFrame()->findChild<QCheckBox*>("cbItalic")->isChecked());
        // Every frame that has been made stays in the stack: Title, Mode, Finish, Options and
        // Style.
        QCOMPARE(wizard.pg->count(), 5);

        // A click on the first page saves the current one and leaves nothing to go back to.
        Log().clear();
        ClickRow(wizard, 0);
        // The current page is saved before the clicked one is loaded. Title already exists, so it
        // is not prepared again.
        QCOMPARE(Log(), QStringList({"save Html\\Options", "load Title"}));
        QCOMPARE(Current(wizard), QStringLiteral("Title"));
        QCOMPARE(History(wizard), QString());
        QCOMPARE(Buttons(wizard), QStringLiteral("Next Start, default Next"));
        QCOMPARE(Rows(wizard), QStringLiteral("*Title|Mode|Html|Finish"));

        // A click on a later page: every page above it, group pages too, is the history.
        ClickRow(wizard, 3);
        // With Title current the group is folded and row 3 is Finish; every page above it goes
        // into the history, the folded group's pages included.
        QCOMPARE(Current(wizard), QStringLiteral("Finish"));
        QCOMPARE(History(wizard), QStringLiteral("Title|Mode|Html\\Options|Html\\Style"));

        Log().clear();
        QTest::mouseClick(wizard.bnFinish, Qt::LeftButton);
        // Start saves only the page shown.
        QCOMPARE(Log(), QStringList({"save Finish"}));
        QVERIFY(!wizard.isVisible());
    });
    QVERIFY(started);
    QVERIFY(FErrors.isEmpty());
}

void TestWizard::groupRowClickShowsItsFirstPage() {
    TTestJob job;
    job.FMode = TTestJob::mdHtml;
    Run(ExportWizard, job, [&](TCustomWizard& wizard) {
        QCOMPARE(Rows(wizard), QStringLiteral("*Title|Mode|Html|Finish"));
        // Row 2 is the Html group row; a click unfolds it and shows its first page.
        ClickRow(wizard, 2);
        QCOMPARE(Current(wizard), QStringLiteral("Html\\Options"));
        QCOMPARE(History(wizard), QStringLiteral("Title|Mode"));
        QCOMPARE(Rows(wizard), QStringLiteral("Title|Mode|Html|*Options|Style|Finish"));
        // A click on the group's row of the current page shows the same page again.
        Log().clear();
        ClickRow(wizard, 2);
        QCOMPARE(Current(wizard), QStringLiteral("Html\\Options"));
        // The current page is saved, but since it stays shown it is not loaded again.
        QCOMPARE(Log(), QStringList({"save Html\\Options"}));
    });
}

void TestWizard::pageOutOfItsConditionIsStillShown() {
    TTestJob job;
    const QByteArray description = R"(<wizard><page caption="Title" class="TitlePage"/>
        <page caption="Style" class="LogPage" if="Embed&lt;&gt;True"/><page caption="Finish" class="LogPage"/></wizard>)";
    Run(description, job, [&](TCustomWizard& wizard) {
        // The default job's Embed is not True, so the Style row is listed at the start.
        QCOMPARE(Rows(wizard), QStringLiteral("*Title|Style|Finish"));
        Page<TTitlePage>(wizard)->cbEmbed->setChecked(true);
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        // The page is shown although the value just saved leaves it out; while it is shown the list keeps
        // its row and marks it.
        QCOMPARE(Current(wizard), QStringLiteral("Style"));
        QCOMPARE(Rows(wizard), QStringLiteral("Title|*Style|Finish"));
        QCOMPARE(Buttons(wizard), QStringLiteral("Back Next Start, default Next"));
        Log().clear();
        ClickRow(wizard, 1);
        QCOMPARE(Current(wizard), QStringLiteral("Style"));
        // A click on the row of the page already shown saves and loads nothing.
        QCOMPARE(Log(), QStringList());

        // Next goes on to the page after it, and the list drops the row once the page is left.
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        QCOMPARE(Current(wizard), QStringLiteral("Finish"));
        // With Embed now True, the condition drops Style's row as soon as another page is current.
        QCOMPARE(Rows(wizard), QStringLiteral("Title|*Finish"));
        QCOMPARE(History(wizard), QStringLiteral("Title|Style"));
        QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
        QCOMPARE(Current(wizard), QStringLiteral("Style"));
        QCOMPARE(Rows(wizard), QStringLiteral("Title|*Style|Finish"));

        // A click shows the page drawn on the row, and the pages above it are the history.
        ClickRow(wizard, 2);
        QCOMPARE(Current(wizard), QStringLiteral("Finish"));
        QCOMPARE(History(wizard), QStringLiteral("Title|Style"));
        QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
        QCOMPARE(Current(wizard), QStringLiteral("Style"));
        QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
        QCOMPARE(Current(wizard), QStringLiteral("Title"));
        // Back to Title leaves Style's row dropped once more.
        QCOMPARE(Rows(wizard), QStringLiteral("*Title|Finish"));
    });
}

void TestWizard::pageHeadingItsGroup() {
    // A page whose caption names the group of the pages after it heads that group, and is a page all the
    // same: it is shown, marked and clicked as itself.
    TTestJob job;
    const QByteArray description = R"(<wizard><page caption="A" class="LogPage"/>
        <page caption="Output" class="LogPage"/><page caption="Output\Folder" class="LogPage"/>
        <page caption="Output\Names" class="LogPage"/><page caption="C" class="LogPage"/></wizard>)";
    Run(description, job, [&](TCustomWizard& wizard) {
        // Output\Folder and Output\Names fold under the Output row, which is a page of its own.
        QCOMPARE(State(wizard), QStringLiteral("A *A|Output|C , Next Start, default Next"));
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        QCOMPARE(State(wizard),
                 QStringLiteral("Output A|*Output|Folder|Names|C A, Back Next Start, default Next"));
        SaveWidgetPicture(&wizard, "wizard_page_heading_its_group");
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        // The rows unfold while a page of the group is current, and the heading page goes into the
        // history like any other.
        QCOMPARE(State(wizard),
                 QStringLiteral(
                     "Output\\Folder A|Output|*Folder|Names|C A|Output, Back Next Start, default Next"));

        // A click on the heading row shows the Output page itself, and the history drops back to
        // the pages above it.
        ClickRow(wizard, 1);
        QCOMPARE(State(wizard),
                 QStringLiteral("Output A|*Output|Folder|Names|C A, Back Next Start, default Next"));
        ClickRow(wizard, 2);
        QCOMPARE(Current(wizard), QStringLiteral("Output\\Folder"));
        ClickRow(wizard, 4);
        // Row 4 is C; every page above it joins the history, and the group folds again.
        QCOMPARE(
            State(wizard),
            QStringLiteral("C A|Output|*C A|Output|Output\\Folder|Output\\Names, Back Start, default Start"));
        // Clicked while collapsed, the heading page shows itself, not the first page of its group.
        ClickRow(wizard, 1);
        QCOMPARE(Current(wizard), QStringLiteral("Output"));
    });
}

void TestWizard::startFollowsTheJob() {
    TTestJob job;
    // A job that cannot start leaves Start disabled, so the click that follows does nothing.
    job.Startable = false;
    const bool started = Run(ExportWizard, job, [&](TCustomWizard& wizard) {
        QCOMPARE(Buttons(wizard), QStringLiteral("Next, default Next"));
        QTest::mouseClick(wizard.bnFinish, Qt::LeftButton);
        QVERIFY(wizard.isVisible());
        // A page may turn the buttons on by itself.
        wizard.CurrentFrame()->EnableOK(true);
        QCOMPARE(Buttons(wizard), QStringLiteral("Next Start, default Next"));
        // SetButtons takes the buttons back to what the job allows, undoing EnableOK.
        wizard.CurrentFrame()->SetButtons();
        QCOMPARE(Buttons(wizard), QStringLiteral("Next, default Next"));
        wizard.CurrentFrame()->EnableOK(true);
        QTest::mouseClick(wizard.bnFinish, Qt::LeftButton);
    });
    QVERIFY(started);
}

void TestWizard::failingSaves_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Start") << "Start";
    QTest::newRow("Next") << "Next";
    QTest::newRow("page list") << "list";
}

// Whichever way the Mode page is left, Start included, its Save runs first and throws, and the
// wizard stays on Mode.
void TestWizard::failingSaves() {
    QFETCH(QString, action);
    TTestJob job;
    Failing().Save = "Mode";
    const bool started = Run(ExportWizard, job, [&](TCustomWizard& wizard) {
        QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        if (action == "Start") QTest::mouseClick(wizard.bnFinish, Qt::LeftButton);
        if (action == "Next") QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        if (action == "list") ClickRow(wizard, 2);
        // The page stays, marked in the list, and the dialog stays open.
        QCOMPARE(FErrors, QStringList({"Cannot save Mode"}));
        QVERIFY(wizard.isVisible());
        // mrNone shows that the dialog was neither accepted nor rejected by the failed Start.
        QCOMPARE(wizard.result(), int(mrNone));
        QCOMPARE(Current(wizard), QStringLiteral("Mode"));
        QCOMPARE(Rows(wizard), QStringLiteral("Title|*Mode|Finish"));
        QCOMPARE(History(wizard), QStringLiteral("Title"));
        QTest::mouseClick(wizard.bnCancel, Qt::LeftButton);
    });
    QVERIFY(!started);
}

// Title follows Mode, so showing Title needs its Load to run, and that Load is the one the tests
// make fail.
const QByteArray LoadWizard = R"(<wizard><page caption="Mode" class="ModePage"/>
    <page caption="Title" class="TitlePage"/><page caption="Finish" class="LogPage"/></wizard>)";

void TestWizard::failingLoadKeepsTheJob() {
    // Through the wizard's own modal loop, with keys: Enter is Next, Alt+S is "&Start!".
    TTestJob job;
    job.FTitle = "Quarterly report";
    job.FEmbed = true;
    Failing().Load = "Title";
    QString afterNext;
    const bool started = RunModal(LoadWizard, job, [&](TCustomWizard& wizard) {
        // Return presses the default button, which is Next on the first page.
        Type(wizard, Qt::Key_Return);
        // The page that failed to load is not shown; the wizard stays on the page it was on.
        afterNext = State(wizard);
        Type(wizard, Qt::Key_S, Qt::AltModifier);
        // A mnemonic clicks its button the way a user sees it pressed: a moment later.
        QTRY_VERIFY(!wizard.isVisible());
    });
    // Checked after RunModal returns, with afterNext holding the state caught inside the loop.
    QCOMPARE(FErrors, QStringList({"Cannot load Title"}));
    QCOMPARE(afterNext, QStringLiteral("Mode *Mode|Title|Finish , Next Start, default Next"));
    QVERIFY(started);
    QCOMPARE(job.FTitle, QStringLiteral("Quarterly report"));
    QCOMPARE(job.FEmbed, true);
    // The title page was never shown, so it was never saved and the job keeps its values.
    QCOMPARE(Count("save Title"), 0);
}

void TestWizard::failingLoads_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("state"); // after the failure: the page, the rows, the history, the buttons
    // clang-format off
    QTest::newRow("Next")      << "Next" << "Mode *Mode|Title|Finish , Next Start, default Next";
    QTest::newRow("page list") << "list" << "Mode *Mode|Title|Finish , Next Start, default Next";
    // For Back, row 2 is Finish: the click shows Finish with Mode|Title as the history before the
    // Title frame exists, so Back must make and load it, and a failed load keeps Finish and the
    // history.
    QTest::newRow("Back")      << "Back" << "Finish Mode|Title|*Finish Mode|Title, Back Start, default Start";
    // clang-format on
}

void TestWizard::failingLoads() {
    QFETCH(QString, action);
    TTestJob job;
    job.FTitle = "Quarterly report";
    job.FEmbed = true;
    const bool started = Run(LoadWizard, job, [&](TCustomWizard& wizard) {
        if (action == "Back") ClickRow(wizard, 2); // history Mode|Title, the title page not made yet
        Failing().Load = "Title";
        if (action == "Next") QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        if (action == "list") ClickRow(wizard, 1);
        if (action == "Back") QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
        QCOMPARE(FErrors, QStringList({"Cannot load Title"}));
        QTEST(State(wizard), "state");
        // Once the page loads, it is shown.
        Failing().Load.clear();
        // The action is tried again the same way it failed: Back for the Back case, Next from Mode
        // otherwise.
        if (action == "Back")
            QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
        else
            QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
        QCOMPARE(Current(wizard), QStringLiteral("Title"));
        QCOMPARE(Page<TTitlePage>(wizard)->edTitle->text(), QStringLiteral("Quarterly report"));
        QTest::mouseClick(wizard.bnFinish, Qt::LeftButton);
    });
    QVERIFY(started);
    QCOMPARE(job.FTitle, QStringLiteral("Quarterly report"));
    QCOMPARE(job.FEmbed, true);
}

void TestWizard::failedPageListClickChangesNothing() {
    TTestJob job;
    Run(R"(<wizard><page caption="A" class="LogPage"/><page caption="B" class="Missing"/>
        <page caption="C" class="LogPage"/><page caption="D" class="LogPage"/></wizard>)",
        job, [&](TCustomWizard& wizard) {
            // The click builds the history A|B|C without making B, whose class is unregistered.
            ClickRow(wizard, 3);
            QCOMPARE(History(wizard), QStringLiteral("A|B|C"));
            // Making B fails on its class, and the page shown, the rows, the history and the
            // buttons all stay as they were.
            ClickRow(wizard, 1);
            QCOMPARE(FErrors, QStringList({"Class Missing not found"}));
            QCOMPARE(Current(wizard), QStringLiteral("D"));
            QCOMPARE(Rows(wizard), QStringLiteral("A|B|C|*D"));
            QCOMPARE(History(wizard), QStringLiteral("A|B|C"));
            QCOMPARE(Buttons(wizard), QStringLiteral("Back Start, default Start"));
            QTest::mouseClick(wizard.bnBack, Qt::LeftButton);
            // Back still goes to the last entry of the history, C.
            QCOMPARE(Current(wizard), QStringLiteral("C"));
        });
}

void TestWizard::failingPrepareRunsAgain() {
    TTestJob job;
    Failing().Prepare = "B";
    Run(R"(<wizard><page caption="A" class="LogPage"/><page caption="B" class="LogPage"/></wizard>)", job,
        [&](TCustomWizard& wizard) {
            QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
            QCOMPARE(FErrors, QStringList({"Cannot prepare B"}));
            QCOMPARE(Current(wizard), QStringLiteral("A"));
            QCOMPARE(Rows(wizard), QStringLiteral("*A|B"));
            // The page whose Prepare threw is not kept in the stack.
            QCOMPARE(wizard.pg->count(), 1);
            // Shown again, the page is made and prepared again.
            Failing().Prepare.clear();
            Log().clear();
            QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
            QCOMPARE(Current(wizard), QStringLiteral("B"));
            // A is saved again on this second Next, and B is made anew, so Prepare runs before
            // Load.
            QCOMPARE(Log(), QStringList({"save A", "prepare B", "load B"}));
            QCOMPARE(wizard.pg->count(), 2);
        });
}

void TestWizard::cancelSavesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TestWizard::cancelSavesNothing() {
    QFETCH(bool, escape);
    TTestJob job;
    const bool started = Run(ExportWizard, job, [&](TCustomWizard& wizard) {
        Page<TTitlePage>(wizard)->edTitle->setText("Never saved");
        // Escape goes straight to the widget, and Cancel is clicked; either must give mrCancel.
        if (escape)
            QTest::keyClick(&wizard, Qt::Key_Escape);
        else
            QTest::mouseClick(wizard.bnCancel, Qt::LeftButton);
        QCOMPARE(wizard.result(), int(mrCancel));
    });
    QVERIFY(!started);
    // Nothing typed reached the job: Title keeps the job's initial value.
    QCOMPARE(job.FTitle, QString());
    QCOMPARE(Count("save Title"), 0);
}

void TestWizard::noPagesLeft() {
    TTestJob job;
    bool shown = false;
    try {
        // With no page whose condition holds, Run throws "Pages not defined" before the script
        // could run.
        Run(R"(<wizard><page caption="A" class="LogPage" if="Mode=mdXml"/></wizard>)", job,
            [&](TCustomWizard&) { shown = true; });
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("Pages not defined"));
    }
    QVERIFY(!shown);
}

void TestWizard::unknownPageClass() {
    TTestJob job;
    try {
        // When the first page's class is unknown, EClassNotFound leaves Run; for a later page it
        // goes to the error handler instead, as the second run shows.
        Run(R"(<wizard><page caption="A" class="Nope"/></wizard>)", job, [](TCustomWizard&) {});
        QFAIL("no error");
    } catch (const EClassNotFound& e) {
        QCOMPARE(e.Message(), QStringLiteral("Class Nope not found"));
    }

    // A later page fails when it is first shown; the wizard stays on its page.
    Run(R"(<wizard><page caption="A" class="LogPage"/><page caption="B" class="Missing"/></wizard>)", job,
        [&](TCustomWizard& wizard) {
            QTest::mouseClick(wizard.bnNext, Qt::LeftButton);
            QCOMPARE(FErrors, QStringList({"Class Missing not found"}));
            QCOMPARE(Current(wizard), QStringLiteral("A"));
            QCOMPARE(History(wizard), QString());
            QCOMPARE(wizard.pg->count(), 1);
        });
}

void TestWizard::withoutMainWindow() {
    // With no main window, Execute returns true without reaching the runner, and the first page is
    // still made and loaded.
    FMain.reset();
    TTestJob job;
    bool shown = false;
    QVERIFY(Run(ExportWizard, job, [&](TCustomWizard&) { shown = true; }));
    QVERIFY(!shown);
    QCOMPARE(Log(), QStringList({"prepare Title", "load Title"}));
}

void TestWizard::runWizardThroughTheProject() {
    TempConfig config;
    auto project = TProjectData::Create<TSQLiteProjectData>(config.path());
    const auto document = Parse(ExportWizard);
    TTestJob job;

    // With an empty runner, RunWizard throws rather than showing anything.
    SetWizardRunner({});
    try {
        ProjectData->RunWizard(document.get(), &job);
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("The wizard is not available: no wizard runner is registered"));
    }

    // Once the runner is registered, the dialog is made over the main window and handed to the
    // replaced modal runner.
    RegisterWizardRunner();
    QPointer<TCustomWizard> shown;
    QWidget* parent = nullptr;
    {
        ModalRunner::Replace answer([&](QDialog& dialog) {
            shown = static_cast<TCustomWizard*>(&dialog);
            parent = shown->parentWidget();
            shown->show();
            Page<TTitlePage>(*shown)->edTitle->setText("Through the project");
            QTest::mouseClick(shown->bnFinish, Qt::LeftButton);
            return shown->result();
        });
        // Inside the block, so the replaced runner is gone before the later calls.
        QVERIFY(ProjectData->RunWizard(document.get(), &job));
    }
    QCOMPARE(job.FTitle, QStringLiteral("Through the project"));
    // The dialog stood over the main window and is gone.
    QCOMPARE(parent, FMain.get());
    // The QPointer turned null, so the dialog was deleted when RunWizard returned.
    QVERIFY(shown.isNull());

    // The dialog goes also when the wizard fails, and nothing is shown without a description.
    const auto noPages = Parse(R"(<wizard><page caption="A" class="LogPage" if="Mode=mdXml"/></wizard>)");
    // The description without pages throws, a null description returns false, and in neither case
    // is a wizard left under the main window.
    QVERIFY_THROWS_EXCEPTION(Exception, ProjectData->RunWizard(noPages.get(), &job));
    QVERIFY(!ProjectData->RunWizard(nullptr, &job));
    QVERIFY(FMain->findChildren<TCustomWizard*>().isEmpty());
    // Leaves no runner registered, as the test found it.
    SetWizardRunner({});
}

QTEST_MAIN(TestWizard)
#include "moc_tst_wizardjob.cpp"
#include "tst_wizard.moc"
