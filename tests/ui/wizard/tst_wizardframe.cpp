/*
 * Tests the wizard page machinery: the property manager that names the value property of each
 * control class, the property lookup and text helpers, the wizard manager's registry of page
 * classes, and control maps that copy job properties into named controls and back. TControlsPage
 * supplies a page whose child controls are found by object name. The map tests put a TTestJob
 * value into a property, add a map line to page.Controls(), call LoadControls, set the controls as
 * a user would, then call SaveControls and read the property back as text. Registrations made
 * inside a scope object last only while that scope lives.
 */
#include "foundation/ClassMan.h"
#include "foundation/Exceptions.h"
#include "foundation/xXML.h"
#include "tst_wizardjob.h"
#include "ui/wizard/PropMan.h"
#include "ui/wizard/PropertyAccess.h"
#include "ui/wizard/RadioGroup.h"
#include "ui/wizard/WizardMan.h"
#include "ui/wizard/cmWizardFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

// Lets TTypeKind travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(TTypeKind)

namespace {

// A page with one control of each kind the property manager knows, and one it does not.
class TControlsPage : public TCommonWizardFrame {
public:
    // Each control gets an object name because map lines find controls by that name. c1..c3 and
    // spin keep no member pointer and are reached through findChild. QSpinBox has no default
    // property registration, which the "control without value property" error row relies on.
    explicit TControlsPage(QWidget* Owner = nullptr) : TCommonWizardFrame(Owner) {
        edText = Add<QLineEdit>("edText");
        cbCheck = Add<QCheckBox>("cbCheck");
        cbCombo = Add<QComboBox>("cbCombo");
        cbCombo->addItems({"Text", "Html", "Xml"});
        rgGroup = Add<TRadioGroup>("rgGroup");
        rgGroup->SetItems({"Text", "Html", "Xml"});
        for (const char* name : {"c1", "c2", "c3"})
            Add<QCheckBox>(name);
        Add<QSpinBox>("spin");
    }

    // The page becomes the control's Qt parent, so the page deletes it.
    template <class T> T* Add(const char* Name) {
        auto* control = new T(this);
        control->setObjectName(QString::fromLatin1(Name));
        return control;
    }

    // Kept so tests can drive these controls directly without a name lookup.
    QLineEdit* edText;
    QCheckBox* cbCheck;
    QComboBox* cbCombo;
    TRadioGroup* rgGroup;
};

// The state of the controls a map line names, as a user sees it: a line edit's text, "1" or "0" for a
// check box, the chosen position of a combo box or radio group; several controls joined by ",".
QString ControlState(QObject* Control) {
    if (auto* edit = qobject_cast<QLineEdit*>(Control)) return edit->text();
    if (auto* check = qobject_cast<QCheckBox*>(Control)) return check->isChecked() ? "1" : "0";
    if (auto* combo = qobject_cast<QComboBox*>(Control)) return QString::number(combo->currentIndex());
    if (auto* group = qobject_cast<TRadioGroup*>(Control)) return QString::number(group->ItemIndex());
    // Any other control kind gives "?", so an unexpected control shows up as a comparison failure.
    return "?";
}

// A missing input reaches here as an empty string, which toInt turns into 0 for a combo box or
// radio group.
void SetControlState(QObject* Control, const QString& State) {
    if (auto* edit = qobject_cast<QLineEdit*>(Control)) edit->setText(State);
    if (auto* check = qobject_cast<QCheckBox*>(Control)) check->setChecked(State == "1");
    if (auto* combo = qobject_cast<QComboBox*>(Control)) combo->setCurrentIndex(State.toInt());
    if (auto* group = qobject_cast<TRadioGroup*>(Control)) group->SetItemIndex(State.toInt());
}

// Takes the text after the first '=' and splits it on ','. Names with no child control are
// dropped, so "Mode=c1,gone,c3" gives only c1 and c3, and the state strings have two parts. A line
// without '=' is read whole as names.
QList<QObject*> MappedControls(TControlsPage& Page, const QString& Line) {
    QList<QObject*> controls;
    for (const QString& name : Line.mid(Line.indexOf('=') + 1).split(','))
        if (QObject* control = Page.findChild<QObject*>(name)) controls << control;
    return controls;
}

// Looks the property up by name on the job and returns its value in PropertyText's form.
QString Text(const TTestJob& Job, const char* Property) {
    return PropertyText(&Job, FindProperty(&Job, QString::fromLatin1(Property)));
}

// A class family unrelated to wizard pages, registered so that looking it up as a page class is
// refused.
class TOtherBase {
public:
    virtual ~TOtherBase() = default;
};
class TOther : public TOtherBase {};

} // namespace

class TestWizardFrame : public QObject {
    Q_OBJECT
private slots:
    void propertyManagerRegistrations();
    void getProperty_data();
    void getProperty();
    void propertyText_data();
    void propertyText();
    void wizardManager();
    void frameClassErrors_data();
    void frameClassErrors();
    void controlMap_data();
    void controlMap();
    void controlMapErrors_data();
    void controlMapErrors();
    void characterProperties_data();
    void characterProperties();
    void radioGroupKeepsAValueWithoutButton_data();
    void radioGroupKeepsAValueWithoutButton();
    void emptyMapNeedsNoJob();
    void frameOutsideAWizard();
    void selectFirstControl();

private:
    // Held for the whole test object, so each test starts from the default registrations of this
    // scope.
    TPropertyManagerScope FProperties;
};

void TestWizardFrame::propertyManagerRegistrations() {
    // The line edit stands for the edit box, the edit box with a button and the edit box again: one line.
    QCOMPARE(PropertyManager().Props(), QStringList({"TRadioGroup=ItemIndex", "QLineEdit=text",
                                                     "QCheckBox=checked", "QComboBox=currentText"}));
    // A second registration that differs only in case adds no line, so the count stays at 4.
    PropertyManager().RegisterProperty("qlineedit", "TEXT", tkString);
    QCOMPARE(PropertyManager().Props().size(), 4);

    // A nested table stands in for the outer one while it lives.
    {
        // While this scope lives, its table replaces the outer one, and the outer table returns
        // unchanged when the scope ends.
        TPropertyManagerScope inner;
        PropertyManager().RegisterProperty("QSpinBox", "value");
        QCOMPARE(PropertyManager().Props().size(), 5);
    }
    QCOMPARE(PropertyManager().Props().size(), 4);
}

void TestWizardFrame::getProperty_data() {
    // Each line is split on '=' and ':' into class, property and the kind's integer value.
    QTest::addColumn<QStringList>("lines"); // class=property:kind, registered after the defaults
    QTest::addColumn<QString>("className");
    QTest::addColumn<TTypeKind>("kind");
    QTest::addColumn<QString>("property");
    // clang-format off
    QTest::newRow("default line") << QStringList() << "QCheckBox" << tkBoolean << "checked";
    QTest::newRow("class name in other case") << QStringList() << "qcombobox" << tkEnumeration << "currentText";
    QTest::newRow("unknown class") << QStringList() << "QSpinBox" << tkInteger << "";
    // GetProperty prefers a line of the asked kind. A line of kind 0 serves any kind and wins when
    // it comes first. With no line of the kind, the class's first line is used, and an unknown
    // class gives an empty name.
    QTest::newRow("line of the kind asked") << QStringList{"QSpinBox=text:5", "QSpinBox=value:4"} << "QSpinBox" << tkInteger << "value";
    QTest::newRow("line for any kind comes first") << QStringList{"QSpinBox=value:0", "QSpinBox=text:6"} << "QSpinBox" << tkString << "value";
    QTest::newRow("no line of the kind: the first") << QStringList{"QSpinBox=text:6", "QSpinBox=value:4"} << "QSpinBox" << tkSet << "text";
    // clang-format on
}

void TestWizardFrame::getProperty() {
    QFETCH(QStringList, lines);
    QFETCH(QString, className);
    QFETCH(TTypeKind, kind);
    // Scoped so that each row's registrations vanish before the next row.
    TPropertyManagerScope table;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QRegularExpression("[=:]"));
        PropertyManager().RegisterProperty(parts[0], parts[1], TTypeKind(parts[2].toInt()));
    }
    QTEST(PropertyManager().GetProperty(className, kind), "property");
}

void TestWizardFrame::propertyText_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TTypeKind>("kind");
    // clang-format off
    QTest::newRow("enumeration") << "Mode" << QVariant::fromValue(TTestJob::mdHtml) << "mdHtml" << tkEnumeration;
    // A set is shown as its flag names joined by ','. The empty set gives an empty string.
    QTest::newRow("set") << "Options" << QVariant::fromValue(TTestJob::TOptions(TTestJob::opBold | TTestJob::opUnderline)) << "opBold,opUnderline" << tkSet;
    QTest::newRow("empty set") << "Options" << QVariant::fromValue(TTestJob::TOptions()) << "" << tkSet;
    QTest::newRow("boolean") << "Embed" << QVariant(true) << "True" << tkBoolean;
    QTest::newRow("integer") << "Count" << QVariant(-7) << "-7" << tkInteger;
    QTest::newRow("character") << "Letter" << QVariant(QChar('q')) << "q" << tkChar;
    QTest::newRow("string") << "Title" << QVariant("a b") << "a b" << tkString;
    // Property names match without regard to case: "checkfilemode" still finds the property.
    QTest::newRow("name in other case") << "checkfilemode" << QVariant::fromValue(TCustomProperties::cfmSkip) << "cfmSkip" << tkEnumeration;
    // clang-format on
}

void TestWizardFrame::propertyText() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    TTestJob job;
    const QMetaProperty found = FindProperty(&job, property);
    QVERIFY(found.isValid());
    QVERIFY(found.write(&job, value));
    QTEST(PropertyText(&job, found), "text");
    QTEST(PropertyKind(found), "kind");
    // An unknown name gives an invalid QMetaProperty rather than an error.
    QVERIFY(!FindProperty(&job, "Nothing").isValid());
}

void TestWizardFrame::wizardManager() {
    TWizardManagerScope scope;
    QVERIFY(WizardManager().RegisterClass<TControlsPage>("Controls"));
    // The first registration of a name wins, whatever the case.
    QVERIFY(!WizardManager().RegisterClass<TCommonWizardFrame>("CONTROLS"));
    QVERIFY(WizardManager().RegisterClass<TCommonWizardFrame>("Blank"));
    // Names lists "Blank" before "Controls" although "Controls" was registered first.
    QCOMPARE(WizardManager().Names(), QStringList({"Blank", "Controls"}));

    QWidget owner;
    // FindFrameClass returns a factory. Calling it with the owner builds the page as the owner's
    // child. page is declared after owner, so it is destroyed first and leaves owner's children
    // before owner goes.
    std::unique_ptr<TCommonWizardFrame> page = WizardManager().FindFrameClass("controls")(&owner);
    QVERIFY(dynamic_cast<TControlsPage*>(page.get()));
    QCOMPARE(page->parentWidget(), &owner);

    // A page class known only to the class registry is found there.
    TClassManagerScope classes;
    // Registered only in the class registry, not with the wizard manager. The lookup still finds
    // it, again by a name in another case.
    RegisterClass<TWizardFrameClasses, TControlsPage>("Elsewhere");
    page = WizardManager().FindFrameClass("ELSEWHERE")(&owner);
    QVERIFY(dynamic_cast<TControlsPage*>(page.get()));
}

void TestWizardFrame::frameClassErrors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << "Nowhere"
                             << "Class Nowhere not found";
    QTest::newRow("another family") << "Other"
                                    << "Class Other is not a wizard page class";
    // The empty name is put into the message as is, leaving two spaces.
    QTest::newRow("empty") << ""
                           << "Class  not found";
}

void TestWizardFrame::frameClassErrors() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    TWizardManagerScope scope;
    TClassManagerScope classes;
    // "Other" exists in the registry but under another family, which gives the second message
    // instead of "not found".
    RegisterClass<TClassFamily<TOtherBase>, TOther>("Other");
    try {
        WizardManager().FindFrameClass(name);
        QFAIL("no error");
    } catch (const EClassNotFound& e) {
        QCOMPARE(e.Message(), message);
    }
}

void TestWizardFrame::controlMap_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVariant>("value"); // the job's value before Load
    QTest::addColumn<QString>("loaded"); // the controls after Load
    QTest::addColumn<QString>("input");  // what the user leaves in them
    QTest::addColumn<QString>("saved");  // the property after Save, as text
    // These wrap the job's enum and flag values in QVariants for the value column.
    const auto mode = [](TTestJob::TMode m) { return QVariant::fromValue(m); };
    const auto options = [](int o) { return QVariant::fromValue(TTestJob::TOptions(o)); };
    // clang-format off
    QTest::newRow("string, line edit") << "Title=edText" << QVariant("Report") << "Report" << "Summary" << "Summary";
    QTest::newRow("integer, line edit") << "Count=edText" << QVariant(12) << "12" << "40" << "40";
    QTest::newRow("boolean, check box") << "Embed=cbCheck" << QVariant(true) << "1" << "0" << "False";
    QTest::newRow("string, check box") << "Title=cbCheck" << QVariant("true") << "1" << "0" << "false";
    QTest::newRow("character, line edit") << "Letter=edText" << QVariant(QChar('x')) << "x" << "yz" << "y";
    QTest::newRow("character, empty text") << "Letter=edText" << QVariant(QChar('x')) << "x" << "" << QString(QChar());
    QTest::newRow("zero character loads empty") << "Letter=edText" << QVariant(QChar()) << "" << "a" << "a";
    // The radio group's position is the enum's ordinal: mdHtml loads as 1, and choosing 2 saves
    // mdXml. An input of -1 chooses nothing and leaves mdHtml.
    QTest::newRow("enumeration, radio group") << "Mode=rgGroup" << mode(TTestJob::mdHtml) << "1" << "2" << "mdXml";
    QTest::newRow("enumeration, no radio chosen") << "Mode=rgGroup" << mode(TTestJob::mdHtml) << "1" << "-1" << "mdHtml";
    QTest::newRow("enumeration, combo box") << "Mode=cbCombo" << mode(TTestJob::mdXml) << "2" << "0" << "mdText";
    QTest::newRow("enumeration, line edit") << "Mode=edText" << mode(TTestJob::mdHtml) << "1" << "2" << "mdXml";
    // With several check boxes, the ordinal picks one box by position. mdXml (ordinal 2) checks
    // the third box. On save, the first checked box gives the value, and none checked keeps the
    // old value.
    QTest::newRow("enumeration, several controls") << "Mode=c1,c2,c3" << mode(TTestJob::mdXml) << "0,0,1" << "0,1,0" << "mdHtml";
    QTest::newRow("enumeration, the first checked") << "Mode=c1,c2,c3" << mode(TTestJob::mdXml) << "0,0,1" << "1,1,0" << "mdText";
    QTest::newRow("enumeration, none checked") << "Mode=c1,c2,c3" << mode(TTestJob::mdXml) << "0,0,1" << "0,0,0" << "mdXml";
    // Positions count the names as written, so "c3" is still place 2 although "gone" has no
    // control. Loading mdXml checks c3, and checking only c1 saves mdText.
    QTest::newRow("enumeration, missing name keeps places") << "Mode=c1,gone,c3" << mode(TTestJob::mdXml) << "0,1" << "1,0" << "mdText";
    // Each set flag maps to the box at its position: opBold to c1, opItalic to c2, opUnderline to
    // c3.
    QTest::newRow("set") << "Options=c1,c2,c3" << options(TTestJob::opBold | TTestJob::opUnderline) << "1,0,1" << "0,1,1" << "opItalic,opUnderline";
    QTest::newRow("empty set") << "Options=c1,c2,c3" << options(TTestJob::opItalic) << "0,1,0" << "0,0,0" << "";
    QTest::newRow("set, missing name keeps places") << "Options=gone,c2,c3" << options(TTestJob::opItalic) << "1,0" << "0,1" << "opUnderline";
    QTest::newRow("no control of the names") << "Title=gone,lost" << QVariant("Kept") << "" << "" << "Kept";
    QTest::newRow("spaces around names") << " Title = edText " << QVariant("Report") << "Report" << "Summary" << "Summary";
    // clang-format on
}

void TestWizardFrame::controlMap() {
    QFETCH(QString, line);
    QFETCH(QVariant, value);
    QFETCH(QString, input);
    TTestJob job;
    // The property name is trimmed so the spaced map line still names "Title".
    QVERIFY(FindProperty(&job, line.left(line.indexOf('=')).trimmed()).write(&job, value));
    TControlsPage page;
    page.Controls() << line;
    // The page gets the line as written, spaces and all. Only this lookup strips the spaces so
    // that MappedControls can match the names.
    const QList<QObject*> controls = MappedControls(page, line.simplified().remove(' '));

    page.LoadControls(job);
    QStringList states;
    for (QObject* control : controls)
        states << ControlState(control);
    QTEST(states.join(','), "loaded");

    const QStringList inputs = input.split(',');
    for (int i = 0; i < controls.size(); ++i)
        SetControlState(controls[i], inputs.value(i));
    page.SaveControls(job);
    QTEST(Text(job, line.left(line.indexOf('=')).trimmed().toLatin1()), "saved");
}

void TestWizardFrame::controlMapErrors_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("onLoad");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("control without value property") << "Title=spin" << "" << true << "Default property for class QSpinBox not defined";
    QTest::newRow("unknown job property") << "Nothing=edText" << "" << true << "Unknown property: Nothing";
    QTest::newRow("text that is no number") << "Count=edText" << "many" << false << "Cannot store 'many' in the property Count of TTestJob";
    QTest::newRow("ordinal past the elements") << "Mode=edText" << "7" << false << "7 is not a valid value of Mode";
    QTest::newRow("ordinal that is no number") << "Mode=edText" << "x" << false << "'x' is not a valid value of Mode";
    QTest::newRow("read-only property") << "FileCount=edText" << "3" << false << "Cannot store '3' in the property FileCount of TTestJob";
    // clang-format on
}

void TestWizardFrame::controlMapErrors() {
    QFETCH(QString, line);
    QFETCH(QString, input);
    QFETCH(bool, onLoad);
    TTestJob job;
    TControlsPage page;
    page.Controls() << line;
    try {
        page.LoadControls(job);
        // Fails the row if LoadControls was expected to throw but did not.
        QVERIFY(!onLoad);
        page.edText->setText(input);
        page.SaveControls(job);
        QFAIL("no error");
    } catch (const Exception& e) {
        QTEST(e.Message(), "message");
    }
    // Whatever failed, Count and Mode must still hold 0 and mdText.
    QCOMPARE(job.FCount, 0);
    QCOMPARE(job.FMode, TTestJob::mdText);
}

void TestWizardFrame::characterProperties_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<uint>("before"); // the character the job holds, as a code point
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("input");
    QTest::addColumn<uint>("after");      // the character the job holds after Save
    QTest::addColumn<QString>("message"); // the error of Save, empty for none
    // A plain char holds a character of one byte, its Latin-1 code, as Qt shows a char as text; a QChar
    // holds one UTF-16 unit.
    // clang-format off
    QTest::newRow("char, letter") << "Initial" << uint('a') << "a" << "b" << uint('b') << "";
    QTest::newRow("char, accented letter shown as itself") << "Initial" << 0xE9u << u8"é" << u8"é" << 0xE9u << "";
    // Only the first character of the text is stored, so "ñ and more" stores 0xF1. Empty text
    // stores 0.
    QTest::newRow("char, accented letter stored") << "Initial" << uint('a') << "a" << u8"ñ and more" << 0xF1u << "";
    QTest::newRow("char, empty text") << "Initial" << uint('a') << "a" << "" << 0u << "";
    QTest::newRow("char, zero loads empty") << "Initial" << 0u << "" << "z" << uint('z') << "";
    // '☺' is above 0xFF, so the char property refuses it and keeps 'a'. The QChar property takes
    // it as 0x263A but refuses the emoji, which needs two UTF-16 units.
    QTest::newRow("char refuses a wider character") << "Initial" << uint('a') << "a" << u8"☺" << uint('a') << u8"The property Initial cannot hold the character '☺'";
    QTest::newRow("QChar, any 16-bit character") << "Letter" << uint('a') << "a" << u8"☺" << 0x263Au << "";
    QTest::newRow("QChar refuses a character past 16 bits") << "Letter" << uint('a') << "a" << u8"😀!" << uint('a') << u8"The property Letter cannot hold the character '😀'";
    // clang-format on
}

void TestWizardFrame::characterProperties() {
    QFETCH(QString, property);
    QFETCH(uint, before);
    QFETCH(QString, input);
    QFETCH(QString, message);
    TTestJob job;
    // Both fields get the starting value so that either property can be tested. char(before) keeps
    // the low byte, which holds every starting value used here.
    job.FInitial = char(before);
    job.FLetter = QChar(before);
    const auto held = [&] {
        // The cast through uchar makes 0xE9 read back as 233, not as a negative number.
        return property == "Initial" ? uint(uchar(job.FInitial)) : uint(job.FLetter.unicode());
    };
    TControlsPage page;
    page.Controls() << property + "=edText";
    page.LoadControls(job);
    QTEST(page.edText->text(), "loaded");

    page.edText->setText(input);
    try {
        page.SaveControls(job);
        QVERIFY2(message.isEmpty(), "no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
    QTEST(held(), "after");
    // What was stored is shown again as it was typed.
    page.LoadControls(job);
    // After a store without error, reloading shows the stored character: the input's first
    // character, or empty when 0 was stored.
    if (message.isEmpty()) QCOMPARE(page.edText->text(), input.left(held() ? 1 : 0));
}

void TestWizardFrame::radioGroupKeepsAValueWithoutButton_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("clicked"); // the button the user clicks, -1 for none
    QTest::addColumn<QString>("saved");
    // clang-format off
    QTest::newRow("integer past the buttons, untouched") << "Count=rgGroup" << 7 << -1 << "7";
    QTest::newRow("negative integer, untouched") << "Count=rgGroup" << -3 << -1 << "-3";
    QTest::newRow("integer past the buttons, chosen") << "Count=rgGroup" << 7 << 2 << "2";
    QTest::newRow("integer of a button, untouched") << "Count=rgGroup" << 1 << -1 << "1";
    QTest::newRow("enumeration past the buttons") << "Mode=rgGroup" << 3 << -1 << "3";
    // clang-format on
}

void TestWizardFrame::radioGroupKeepsAValueWithoutButton() {
    QFETCH(QString, line);
    QFETCH(int, value);
    QFETCH(int, clicked);
    TTestJob job;
    job.FCount = value;
    // Mode gets the same number so that the enumeration row can load an ordinal past the last
    // element.
    job.FMode = TTestJob::TMode(value);
    TControlsPage page;
    page.Controls() << line;
    page.LoadControls(job);
    // No button stands for a value past them: none is checked, and the value stays until one is chosen.
    for (int i = 0; i < page.rgGroup->Buttons().size(); ++i)
        QCOMPARE(page.rgGroup->Buttons()[i]->isChecked(), i == value);
    // Clicking changes the group's chosen position, which SaveControls then writes.
    if (clicked >= 0) page.rgGroup->Buttons()[clicked]->click();
    page.SaveControls(job);
    QTEST(Text(job, line.left(line.indexOf('=')).toLatin1()), "saved");
}

// With no map lines, Load and Save need no job. Once a line exists, Save without properties raises
// an assertion error that names the unit cmWizardFrame.
void TestWizardFrame::emptyMapNeedsNoJob() {
    TControlsPage page;
    page.Load();
    page.Save();
    page.Controls() << "Title=edText";
    try {
        page.Save();
        QFAIL("no error");
    } catch (const EAssertionFailed& e) {
        QCOMPARE(e.Message(), QStringLiteral("Properties is nil"));
        QCOMPARE(e.UnitName(), QStringLiteral("cmWizardFrame"));
    }
}

// Outside a wizard the page has index -1 and no wizard or properties. EnableOK and SetButtons must
// not throw. The caption is read from the "caption" attribute of the page's XML node once
// WizardNode is set.
void TestWizardFrame::frameOutsideAWizard() {
    TControlsPage page;
    QCOMPARE(page.Index(), -1);
    QVERIFY(!page.Wizard());
    QVERIFY(!page.Properties());
    QCOMPARE(page.Caption(), QString());
    page.EnableOK(false);
    page.SetButtons();
    TxmlNode node("page");
    node.SetAttr("caption", "Output\\Folder");
    page.WizardNode = &node;
    QCOMPARE(page.Caption(), QStringLiteral("Output\\Folder"));
    QCOMPARE(page.Label1->text(), QStringLiteral("Description"));
    QVERIFY(!page.Image->pixmap().isNull());
}

// The window must be shown and exposed before focus can move, and the other edit takes the focus
// first so that a change can be seen.
void TestWizardFrame::selectFirstControl() {
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* page = new TControlsPage(&window);
    page->edText->setEnabled(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    before->setFocus();
    page->SelectFirstControl();
    // The page's first control in tab order that can take the focus: the disabled edit is passed over.
    QCOMPARE(QApplication::focusWidget(), page->cbCheck);
}

QTEST_MAIN(TestWizardFrame)
#include "moc_tst_wizardjob.cpp"
#include "tst_wizardframe.moc"
