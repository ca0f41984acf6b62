/*
 * Tests the message dialogs and message formatting: the button rows and their layout, keys and the
 * close box, pictures, translations and the printf-like FormatMessage. Dialogs opened through
 * MsgDlg or ShowMsg reach the test through ModalRunner::Replace, whose handler gets the dialog in
 * place of a modal loop and returns its result. ClickButton clicks a caption on that dialog and
 * copies what it showed into a Seen. A fresh help module is made for each test, and UseLanguage
 * writes a language file into the temporary folder so a test sees translated texts. Pictures of
 * the dialogs are saved for people to look at.
 */
#include "foundation/AppErrors.h"
#include "foundation/CellText.h"
#include "foundation/Exceptions.h"
#include "foundation/xLang2009.h"
#include "platform/ModalRunner.h"
#include "platform/Skins.h"
#include "support/TestFiles.h"
#include "support/TextRecorder.h"
#include "support/WidgetPicture.h"
#include "ui/dialogs/PlainMessageBox.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/window/dmHelp2.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// The flag and enum types are registered as metatypes so QTest::addColumn and QFETCH can carry
// them in data tables.
Q_DECLARE_METATYPE(TMsgDlgButtons)
Q_DECLARE_METATYPE(TMsgDlgType)

class TestMsgDialogs : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs initTestCase once, then init before and cleanup after each slot. A name_data
    // slot fills the table that the slot of that name is run on, row by row.
    void initTestCase();
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void geometry_data();
    void geometry();
    void clickResults_data();
    void clickResults();
    void keysAndCloseBox_data();
    void keysAndCloseBox();
    void pictures_data();
    void pictures();
    void customKindRefused();
    void showMsgWithoutLanguage();
    void msgDlgAnswersThroughTheSeam();
    void eachMessageMakesItsOwnDialog();
    void formatArguments_data();
    void formatArguments();
    void translatedTexts();
    void badTranslatedFormats_data();
    void badTranslatedFormats();
    void formatMessage_data();
    void formatMessage();
    void longMessageIsCut();
    void centredOnTheMainWindow();
    void applicationErrorShowsItsTextAsWritten_data();
    void applicationErrorShowsItsTextAsWritten();
    void messageOfMegabytesShowsItsStart();

private:
    // Writes the language "Test" with the given "Messages" items and makes it the help module's.
    void UseLanguage(const QByteArray& items);

    // Holds the language file that UseLanguage writes and the picture that the application error
    // test saves. It lives for the whole run.
    QTemporaryDir FDir;
    // Made in init and freed in cleanup. init checks that it registers itself as the global
    // DataModuleHelp, and cleanup checks that freeing it clears that pointer.
    std::unique_ptr<TDataModuleHelp> FHelp;
};

namespace {

// Captions come in MessageButtons order, which the geometry test shows runs from left to right.
QStringList Captions(const TSpTBXDialog& dialog) {
    QStringList captions;
    for (const QPushButton* button : dialog.MessageButtons())
        captions << button->text();
    return captions;
}

// The first button whose text equals caption exactly, or null when none does; ClickButton answers
// null with -1.
QPushButton* ButtonCaptioned(const TSpTBXDialog& dialog, const QString& caption) {
    for (QPushButton* button : dialog.MessageButtons())
        if (button->text() == caption) return button;
    return nullptr;
}

// What a test saw of the dialog the seam was handed.
struct Seen {
    QString Title;
    QString Message;
    QStringList Captions;
    bool Modal = false;
};

// Answers every dialog by clicking the button of the given caption on the shown dialog, as a user would.
ModalRunner::Handler ClickButton(const QString& caption, Seen* seen = nullptr) {
    // The handler returns -1 when the dialog is not a message dialog or lacks the caption.
    // Otherwise it returns the result that the click set.
    return [caption, seen](QDialog& dialog) {
        auto* message = qobject_cast<TSpTBXDialog*>(&dialog);
        if (!message) return -1;
        // Seen is filled before the click, so it holds what the dialog showed even when the button
        // turns out to be missing.
        if (seen) *seen = Seen{message->windowTitle(), message->lbMessage->text(), Captions(*message), false};
        message->show();
        QPushButton* button = ButtonCaptioned(*message, caption);
        if (!button) return -1;
        QTest::mouseClick(button, Qt::LeftButton);
        // result() is what the clicked button set; it is handed back in place of what a modal loop
        // would return.
        return message->result();
    };
}

} // namespace

// The display name set here is the title that showMsgWithoutLanguage and the application error
// test expect. Every test runs under the default skin.
void TestMsgDialogs::initTestCase() {
    QVERIFY(FDir.isValid());
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
}

void TestMsgDialogs::init() {
    // A fresh module per test keeps a language set by one test from reaching the next.
    FHelp = std::make_unique<TDataModuleHelp>();
    QCOMPARE(DataModuleHelp, FHelp.get());
}

void TestMsgDialogs::cleanup() {
    FHelp.reset();
    QVERIFY(!DataModuleHelp);
}

void TestMsgDialogs::UseLanguage(const QByteArray& items) {
    // The file is named after the language. Its Messages items are looked up by name: "btn" plus
    // the English caption for a button, and the message name or its own text for a message, as
    // translatedTexts shows.
    WriteTestFile(FDir.filePath("Test.XML"),
                  "<?xml version=\"1.0\"?>\r\n<Messages>\r\n" + items + "</Messages>\r\n");
    FHelp->Lang = std::make_unique<TLang>(FDir.path() + '/');
    FHelp->Lang->SetLanguage("Test");
    // A QVERIFY here only leaves this helper: the test is marked failed, but the caller still runs
    // on.
    QVERIFY(FHelp->Lang->IsLanguageLoaded());
}

void TestMsgDialogs::buttons_data() {
    QTest::addColumn<TMsgDlgButtons>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("escape");
    // The captions in the order the dialog lays them out when every button is asked for.
    const QStringList all{"Yes",    "No",  "OK",        "Cancel",     "Abort", "Retry",
                          "Ignore", "All", "No to All", "Yes to All", "Help",  "Close"};
    // Sets bits 0 to 11, one flag for each caption in all.
    TMsgDlgButtons every;
    for (unsigned bit = 0; bit < 12; ++bit)
        every |= TMsgDlgBtn(1u << bit);
    // clang-format off
    QTest::newRow("OK")               << TMsgDlgButtons(mbOK)                   << QStringList{"OK"}                  << "OK"  << "";
    QTest::newRow("OK, Cancel")       << (mbOK | mbCancel)                      << QStringList{"OK", "Cancel"}        << "OK"  << "Cancel";
    // Flags given in the other order still lay OK out before Cancel.
    QTest::newRow("Cancel, OK")       << (mbCancel | mbOK)                      << QStringList{"OK", "Cancel"}        << "OK"  << "Cancel";
    QTest::newRow("Yes, No, Cancel")  << (mbYes | mbNo | mbCancel)              << QStringList{"Yes", "No", "Cancel"} << "Yes" << "Cancel";
    QTest::newRow("Yes, No")          << (mbYes | mbNo)                         << QStringList{"Yes", "No"}           << "Yes" << "No";
    // With both Yes and OK, OK takes the focus and no button answers Escape.
    QTest::newRow("Yes and OK")       << (mbOK | mbYes)                         << QStringList{"Yes", "OK"}           << "OK"  << "";
    // Neither Abort nor Retry is made the default or the escape button, so both columns stay
    // empty.
    QTest::newRow("Retry, Abort")     << (mbRetry | mbAbort)                    << QStringList{"Abort", "Retry"}      << ""    << "";
    QTest::newRow("every button")     << every                                  << all                                << "OK"  << "Cancel";
    // No buttons: no captions, no focus check and no escape button.
    QTest::newRow("none")             << TMsgDlgButtons()                       << QStringList()                      << ""    << "";
    // clang-format on
}

void TestMsgDialogs::buttons() {
    QFETCH(TMsgDlgButtons, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QString, focused);
    QFETCH(QString, escape);
    TSpTBXDialog dialog;
    dialog.Prepare("Question?", buttons, TMsgDlgType::mtConfirmation);
    QCOMPARE(Captions(dialog), captions);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* focusedButton = qobject_cast<QPushButton*>(dialog.focusWidget());
    // Without an OK or Yes button no button is made the default; the window system focuses one of them.
    if (!focused.isEmpty()) {
        QVERIFY(focusedButton);
        QCOMPARE(focusedButton->text(), focused);
        QVERIFY(focusedButton->isDefault());
    }
    // CancelButton is the button that Escape presses (see keysAndCloseBox); without one, the
    // expected caption is empty.
    QCOMPARE(dialog.CancelButton() ? dialog.CancelButton()->text() : QString(), escape);
}

void TestMsgDialogs::geometry_data() {
    QTest::addColumn<TMsgDlgButtons>("buttons");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("firstLeft");
    // The row is centred in the 307 pixels: (307 - 75 n - 10 (n - 1)) / 2, rounded toward zero. A row
    // wider than that widens the box to show every button whole, 24 pixels from either edge.
    // clang-format off
    QTest::newRow("one")                         << TMsgDlgButtons(mbOK)                               << 307 << 116;
    // Two buttons: (307 - 150 - 10) / 2 = 73.5, cut to 73.
    QTest::newRow("two")                         << (mbOK | mbCancel)                                  << 307 << 73;
    // Three buttons: (307 - 225 - 20) / 2 = 31.
    QTest::newRow("three")                       << (mbYes | mbNo | mbCancel)                          << 307 << 31;
    // Four buttons need 4 * 75 + 3 * 10 = 330 pixels, more than 307, so the box is 330 + 2 * 24 =
    // 378 wide and the first button stands at 24.
    QTest::newRow("four, wider than the dialog") << (mbYes | mbNo | mbOK | mbCancel)                   << 378 << 24;
    // Five buttons: 375 + 40 + 48 = 463.
    QTest::newRow("five")                        << (mbAbort | mbRetry | mbIgnore | mbAll | mbNoToAll) << 463 << 24;
    // clang-format on
}

void TestMsgDialogs::geometry() {
    QFETCH(TMsgDlgButtons, buttons);
    QFETCH(int, width);
    QFETCH(int, firstLeft);
    TSpTBXDialog dialog;
    dialog.Prepare("Text", buttons, TMsgDlgType::mtInformation);
    // The height is 142 for every row, and a minimum equal to the maximum keeps the box from being
    // resized.
    QCOMPARE(dialog.size(), QSize(width, 142));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // The picture and the message keep their places whatever the box's width.
    QCOMPARE(dialog.imgType->geometry(), QRect(24, 28, 64, 64));
    QCOMPARE(dialog.lbMessage->geometry(), QRect(100, 28, 190, 64));
    QVERIFY(dialog.lbMessage->wordWrap());
    int left = firstLeft;
    for (const QPushButton* button : dialog.MessageButtons()) {
        // Each button is 75 by 25, with its top 35 pixels above the bottom edge, and stands 85
        // pixels (75 plus a gap of 10) right of the one before.
        QCOMPARE(button->geometry(), QRect(left, 142 - 35, 75, 25));
        QVERIFY(dialog.rect().contains(button->geometry()));
        left += 85;
    }
    // Only the rows that widen the box, four and five buttons, get a picture saved.
    if (dialog.MessageButtons().size() > 3) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SaveWidgetPicture(&dialog,
                          "msgdialog_" + QString::number(dialog.MessageButtons().size()) + "_buttons");
    }
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Only a close box is asked for on the title bar; minimise and maximise must be absent.
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

void TestMsgDialogs::clickResults_data() {
    QTest::addColumn<TMsgDlgButtons>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");
    // clang-format off
    QTest::newRow("Yes")        << TMsgDlgButtons(mbYes)      << "Yes"        << mrYes;
    QTest::newRow("No")         << TMsgDlgButtons(mbNo)       << "No"         << mrNo;
    QTest::newRow("OK")         << TMsgDlgButtons(mbOK)       << "OK"         << mrOk;
    QTest::newRow("Cancel")     << TMsgDlgButtons(mbCancel)   << "Cancel"     << mrCancel;
    QTest::newRow("Abort")      << TMsgDlgButtons(mbAbort)    << "Abort"      << mrAbort;
    QTest::newRow("Retry")      << TMsgDlgButtons(mbRetry)    << "Retry"      << mrRetry;
    QTest::newRow("Ignore")     << TMsgDlgButtons(mbIgnore)   << "Ignore"     << mrIgnore;
    QTest::newRow("All")        << TMsgDlgButtons(mbAll)      << "All"        << mrAll;
    QTest::newRow("No to All")  << TMsgDlgButtons(mbNoToAll)  << "No to All"  << mrNoToAll;
    QTest::newRow("Yes to All") << TMsgDlgButtons(mbYesToAll) << "Yes to All" << mrYesToAll;
    QTest::newRow("Close")      << TMsgDlgButtons(mbClose)    << "Close"      << mrClose;
    // clang-format on
}

void TestMsgDialogs::clickResults() {
    QFETCH(TMsgDlgButtons, button);
    QFETCH(QString, caption);
    QFETCH(int, result);
    // The handler clicks the row's caption on whatever dialog MsgDlg makes.
    ModalRunner::Replace answer(ClickButton(caption));
    // Help is added to each row, so the clicked button still gives its own result with another
    // button beside it.
    QCOMPARE(MsgDlg("Choose", button | mbHelp, TMsgDlgType::mtConfirmation), result);
}

void TestMsgDialogs::keysAndCloseBox_data() {
    QTest::addColumn<TMsgDlgButtons>("buttons");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result"); // mrNone: the dialog stays open
    // clang-format off
    QTest::newRow("Escape chooses Cancel")          << (mbOK | mbCancel)         << "escape" << mrCancel;
    // Escape takes Cancel over No when both are present.
    QTest::newRow("Escape prefers Cancel to No")    << (mbYes | mbNo | mbCancel) << "escape" << mrCancel;
    QTest::newRow("Escape chooses No")              << (mbYes | mbNo)            << "escape" << mrNo;
    // With only OK, Escape does nothing and the dialog stays open.
    QTest::newRow("Escape without a cancel button") << TMsgDlgButtons(mbOK)      << "escape" << mrNone;
    QTest::newRow("Enter chooses OK")               << (mbOK | mbCancel)         << "enter"  << mrOk;
    QTest::newRow("Enter chooses Yes")              << (mbYes | mbNo | mbCancel) << "enter"  << mrYes;
    // The close box answers Cancel, even where the row has no Cancel button.
    QTest::newRow("close box")                      << (mbYes | mbNo)            << "close"  << mrCancel;
    QTest::newRow("close box of an OK message")     << TMsgDlgButtons(mbOK)      << "close"  << mrCancel;
    QTest::newRow("close box, no buttons")          << TMsgDlgButtons()          << "close"  << mrCancel;
    // Help leaves the dialog open, so the handler reports mrNone.
    QTest::newRow("Help does not close")            << (mbOK | mbHelp)           << "help"   << mrNone;
    // clang-format on
}

void TestMsgDialogs::keysAndCloseBox() {
    QFETCH(TMsgDlgButtons, buttons);
    QFETCH(QString, action);
    QFETCH(int, result);
    bool stillOpen = false;
    // The handler records whether the dialog is still visible after the action and then returns
    // mrNone rather than a result.
    ModalRunner::Replace answer([&](QDialog& dialog) {
        dialog.show();
        // Keys reach the focused button first, as they do for a user.
        QWidget* focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        if (action == "escape") QTest::keyClick(focused, Qt::Key_Escape);
        if (action == "enter") QTest::keyClick(focused, Qt::Key_Return);
        if (action == "close") dialog.close();
        if (action == "help") QTest::mouseClick(dialog.findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
        stillOpen = dialog.isVisible();
        return stillOpen ? int(mrNone) : dialog.result();
    });
    QCOMPARE(MsgDlg("Text", buttons, TMsgDlgType::mtWarning), result);
    // stillOpen must agree with the table: only the mrNone rows leave the dialog visible.
    QCOMPARE(stillOpen, result == mrNone);
}

void TestMsgDialogs::pictures_data() {
    QTest::addColumn<TMsgDlgType>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("warning") << TMsgDlgType::mtWarning << "warning";
    QTest::newRow("error") << TMsgDlgType::mtError << "error";
    QTest::newRow("information") << TMsgDlgType::mtInformation << "information";
    QTest::newRow("confirmation") << TMsgDlgType::mtConfirmation << "confirmation";
}

void TestMsgDialogs::pictures() {
    QFETCH(TMsgDlgType, kind);
    QFETCH(QString, name);
    TSpTBXDialog dialog;
    // The text and buttons are the same in every row; only the kind changes the picture.
    dialog.Prepare("Too many records. Do you want to load them all?", mbOK | mbCancel, kind);
    const QImage picture = dialog.imgType->pixmap().toImage();
    QVERIFY(!picture.isNull());
    // Drawn in the middle, transparent in the corners.
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2).alpha(), 255);
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Each kind's picture is saved under its own name.
    SaveWidgetPicture(&dialog, "msgdialog_" + name);
}

void TestMsgDialogs::customKindRefused() {
    // The handler would answer OK, so the test passes only if MsgDlg throws EAssertionFailed for
    // the custom kind.
    ModalRunner::Replace answer([](QDialog&) { return int(mrOk); });
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, MsgDlg("Text", mbOK, TMsgDlgType::mtCustom));
}

void TestMsgDialogs::showMsgWithoutLanguage() {
    Seen seen;
    ModalRunner::Replace answer(ClickButton("OK", &seen));
    // With no language loaded and an empty default text, the first argument is shown as it is.
    ShowMsg("Can not put blob data to clipboard", "", TMsgDlgType::mtError);
    QCOMPARE(seen.Message, QStringLiteral("Can not put blob data to clipboard"));
    QCOMPARE(seen.Captions, QStringList{"OK"});
    // The caption is the application title, never the layout's "Warning".
    QCOMPARE(seen.Title, QStringLiteral("VorTundrel Tamberlouvian"));

    // With a default text given, the name finds no translation and the default text is shown
    // instead.
    ShowMsg("msgIndex", "The default text", TMsgDlgType::mtError);
    QCOMPARE(seen.Message, QStringLiteral("The default text"));
}

void TestMsgDialogs::msgDlgAnswersThroughTheSeam() {
    const QString question = "Too many records. Do you want to load them all?";
    Seen seen;
    {
        // The first handler is scoped so the second can take its place. Seen is read after the
        // block because it lives outside the handler.
        ModalRunner::Replace answer(ClickButton("Cancel", &seen));
        QCOMPARE(MsgDlg(question, mbOK | mbCancel, TMsgDlgType::mtWarning), mrCancel);
    }
    QCOMPARE(seen.Message, question);
    QCOMPARE(seen.Captions, QStringList({"OK", "Cancel"}));
    // A second handler answers the same question with OK.
    ModalRunner::Replace answer(ClickButton("OK"));
    QCOMPARE(MsgDlg(question, mbOK | mbCancel, TMsgDlgType::mtWarning), mrOk);
}

void TestMsgDialogs::eachMessageMakesItsOwnDialog() {
    // A QPointer turns null when its dialog is deleted, so null pointers after both calls prove
    // each dialog was freed.
    QList<QPointer<QDialog>> dialogs;
    ModalRunner::Replace answer([&](QDialog& dialog) {
        // The handler never shows the dialog; it only keeps a pointer and answers OK.
        dialogs << &dialog;
        return int(mrOk);
    });
    ShowMsg("First", "", TMsgDlgType::mtInformation);
    ShowMsg("Second", "", TMsgDlgType::mtInformation);
    QCOMPARE(dialogs.size(), 2);
    // Both were freed once answered.
    QVERIFY(!dialogs[0]);
    QVERIFY(!dialogs[1]);
}

void TestMsgDialogs::formatArguments_data() {
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("one number")            << "Loaded %d rows"   << QVariantList{5}          << "Loaded 5 rows";
    QTest::newRow("no arguments")          << "Loaded %d rows"   << QVariantList()           << "Loaded %d rows";
    QTest::newRow("percent kept unfilled") << "100% done"        << QVariantList()           << "100% done";
    QTest::newRow("text and number")       << "%s: %d"           << QVariantList{"t", 7}     << "t: 7";
    // A text for %d, or fewer arguments than placeholders, leaves the default text as written
    // rather than half filled.
    QTest::newRow("wrong kind")            << "Loaded %d rows"   << QVariantList{"many"}     << "Loaded %d rows";
    QTest::newRow("too few arguments")     << "%s and %s"        << QVariantList{"one"}      << "%s and %s";
    // clang-format on
}

void TestMsgDialogs::formatArguments() {
    QFETCH(QString, defaultText);
    QFETCH(QVariantList, args);
    QFETCH(QString, message);
    Seen seen;
    ModalRunner::Replace answer(ClickButton("OK", &seen));
    // The name msgLoaded finds no translation, so the default text is the format that gets filled.
    QCOMPARE(MsgDlgFmt("msgLoaded", defaultText, args, mbOK, TMsgDlgType::mtInformation), mrOk);
    QCOMPARE(seen.Message, message);
}

void TestMsgDialogs::translatedTexts() {
    // Cancel and No to All are translated by button items, the message by its own English text,
    // and msgRows by its name with indexed placeholders.
    UseLanguage("<Item Name=\"btnCancel\" value=\"Abbrechen\"/>\r\n"
                "<Item Name=\"btnNo to All\" value=\"Nein, alle\"/>\r\n"
                "<Item Name=\"msgRows\" value=\"%1:s Zeilen in %0:s\"/>\r\n"
                "<Item Name=\"Too many records\" value=\"Zu viele Zeilen\"/>\r\n");
    Seen seen;
    // The handler clicks the translated caption, so finding it proves that Cancel was translated.
    ModalRunner::Replace answer(ClickButton("Abbrechen", &seen));
    QCOMPARE(MsgDlg("Too many records", mbOK | mbCancel | mbNoToAll, TMsgDlgType::mtWarning), mrCancel);
    // OK has no item and keeps its English caption.
    QCOMPARE(seen.Captions, QStringList({"OK", "Abbrechen", "Nein, alle"}));
    QCOMPARE(seen.Message, QStringLiteral("Zu viele Zeilen"));
    // Every dialog takes the translation, and a translation may take the arguments in its own order.
    const QVariantList args{"t1", 12};
    QCOMPARE(MsgDlgFmt("msgRows", "%s has %d rows", args, mbOK | mbCancel, TMsgDlgType::mtInformation),
             mrCancel);
    // %1:s takes the second argument (12) and %0:s the first (t1), which gives "12 Zeilen in t1".
    QCOMPARE(seen.Message, QStringLiteral("12 Zeilen in t1"));
}

void TestMsgDialogs::badTranslatedFormats_data() {
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<QString>("message");
    // When a translation cannot be filled with the arguments, the default text filled with them is
    // shown: "Table %s has %d rows" with t1 and 12.
    const QString own = "Table t1 has 12 rows";
    // clang-format off
    QTest::newRow("more placeholders than arguments") << QByteArray("%s %s %s %s %s")      << own;
    // %d is handed t1, which is text.
    QTest::newRow("number placeholder for a text")    << QByteArray("%d hat %d Zeilen")    << own;
    // Index 9 is past the two arguments.
    QTest::newRow("index past the arguments")         << QByteArray("%9:s")                << own;
    // Widths and precisions this large are refused rather than padded out.
    QTest::newRow("huge width")                       << QByteArray("%999999999s")         << own;
    QTest::newRow("huge precision")                   << QByteArray("%.999999999d")        << own;
    QTest::newRow("unknown kind")                     << QByteArray("%s %q")               << own;
    QTest::newRow("percent at the end")               << QByteArray("%s hat %d Zeilen %")  << own;
    // 20000 fields of 4096 characters would make 81,920,000 characters, far past the 64 K bound.
    QTest::newRow("one argument read over and over")  << QByteArray("%0:4096s").repeated(20000) << own;
    // A translation that fits is used as it is.
    QTest::newRow("fitting translation")              << QByteArray("%s hat %d Zeilen")    << "t1 hat 12 Zeilen";
    // clang-format on
}

void TestMsgDialogs::badTranslatedFormats() {
    QFETCH(QByteArray, translation);
    QFETCH(QString, message);
    // The translation is written raw into the XML value, so the table's texts hold no quotes or
    // ampersands.
    UseLanguage("<Item Name=\"msgRows\" value=\"" + translation + "\"/>\r\n");
    Seen seen;
    ModalRunner::Replace answer(ClickButton("OK", &seen));
    const QVariantList args{"t1", 12};
    QCOMPARE(MsgDlgFmt("msgRows", "Table %s has %d rows", args, mbOK, TMsgDlgType::mtWarning), mrOk);
    QCOMPARE(seen.Message, message);
}

void TestMsgDialogs::formatMessage_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected"); // null: refused
    const QString refused;
    // The whole text is bounded: 64 K characters at most, however a format repeats its placeholders.
    const QString field = QString(4095, u' ') + u'a';
    // clang-format off
    QTest::newRow("plain")              << "no placeholders"  << QVariantList{1}                  << "no placeholders";
    QTest::newRow("percent sign")       << "100%%"            << QVariantList{1}                  << "100%";
    QTest::newRow("integer")            << "%d"               << QVariantList{-42}                << "-42";
    // %d takes a 64-bit value: 1 shifted by 40 is 1099511627776.
    QTest::newRow("64-bit integer")     << "%d"               << QVariantList{qlonglong(1) << 40} << "1099511627776";
    // Precision on an integer is the least number of digits, the sign not counted: -7 becomes
    // -0007.
    QTest::newRow("min digits")         << "%.4d"             << QVariantList{-7}                 << "-0007";
    QTest::newRow("width")              << "[%5d]"            << QVariantList{42}                 << "[   42]";
    QTest::newRow("left justified")     << "[%-5s]"           << QVariantList{"ab"}               << "[ab   ]";
    // * takes the width from the next argument: 4 pads 7 to three spaces and the 7.
    QTest::newRow("star width")         << "[%*d]"            << QVariantList{4, 7}               << "[   7]";
    QTest::newRow("star precision")     << "[%.*s]"           << QVariantList{2, "abcdef"}        << "[ab]";
    QTest::newRow("text precision")     << "%.3s"             << QVariantList{"abcdef"}           << "abc";
    // %u of -1 gives its 32-bit unsigned value, 4294967295.
    QTest::newRow("unsigned")           << "%u"               << QVariantList{-1}                 << "4294967295";
    // Hex digits come out in upper case.
    QTest::newRow("hex")                << "%x"               << QVariantList{255}                << "FF";
    QTest::newRow("hex digits")         << "%.4x"             << QVariantList{255}                << "00FF";
    // %f without a precision gives two decimals.
    QTest::newRow("fixed")              << "%f"               << QVariantList{2.5}                << "2.50";
    QTest::newRow("fixed precision")    << "%.1f"             << QVariantList{2.26}               << "2.3";
    QTest::newRow("fixed of integer")   << "%.1f"             << QVariantList{3}                  << "3.0";
    // %n groups thousands with commas and gives two decimals.
    QTest::newRow("number")             << "%n"               << QVariantList{1234567.5}          << "1,234,567.50";
    // %.3e gives three significant digits and a three-digit exponent.
    QTest::newRow("scientific")         << "%.3e"             << QVariantList{12345.0}            << "1.23E+004";
    QTest::newRow("general")            << "%g"               << QVariantList{0.5}                << "0.5";
    QTest::newRow("text of a number")   << "%s"               << QVariantList{12}                 << "12";
    // An index moves the argument pointer: %1:s takes b, %0:s takes a, and the plain %s after it
    // takes the next one, b again.
    QTest::newRow("index")              << "%1:s %0:s %s"     << QVariantList{"a", "b"}           << "b a b";
    QTest::newRow("capital kind")       << "%D"               << QVariantList{3}                  << "3";
    // Kinds are not converted: text for %d, a float for %d or text for %f is refused.
    QTest::newRow("text for a number")  << "%d"               << QVariantList{"12"}               << refused;
    QTest::newRow("float for integer")  << "%d"               << QVariantList{1.5}                << refused;
    QTest::newRow("text for a float")   << "%f"               << QVariantList{"x"}                << refused;
    QTest::newRow("no value for text")  << "%s"               << QVariantList{QVariant()}         << refused;
    QTest::newRow("missing argument")   << "%s %s"            << QVariantList{"a"}                << refused;
    // A negative index is refused.
    QTest::newRow("negative index")     << "%-1:s"            << QVariantList{"a"}                << refused;
    QTest::newRow("star not a number")  << "%*d"              << QVariantList{"4", 7}             << refused;
    // A dot must be followed by digits or a star.
    QTest::newRow("dot without digits") << "%.d"              << QVariantList{7}                  << refused;
    // A width of 5000 is refused, while the 4096 in the bound rows below is taken.
    QTest::newRow("width too large")    << "%5000s"           << QVariantList{"a"}                << refused;
    // A percent with nothing after it is refused, unlike %%, which gives one percent sign.
    QTest::newRow("lone percent")       << "50%"              << QVariantList{1}                  << refused;
    QTest::newRow("repeated index, at the bound")   << QString("%0:4096s").repeated(16)       << QVariantList{"a"} << field.repeated(16);
    // One more character makes 65537, past the bound.
    QTest::newRow("repeated index, past the bound") << QString("%0:4096s").repeated(16) + "!" << QVariantList{"a"} << refused;
    // Plain text is held to the same bound: 65537 characters are refused.
    QTest::newRow("plain text past the bound")      << QString(65537, u'x')                   << QVariantList{1}   << refused;
    // clang-format on
}

void TestMsgDialogs::formatMessage() {
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    // FormatMessage gives no value when it refuses. A row that expects a refusal prints the first
    // 80 characters of whatever came back.
    const std::optional<QString> result = FormatMessage(format, args);
    if (expected.isNull()) {
        QVERIFY2(!result, qPrintable(result.value_or(QString()).left(80)));
    } else {
        QVERIFY(result);
        QCOMPARE(*result, expected);
    }
}

void TestMsgDialogs::longMessageIsCut() {
    QString text;
    // 40 words of six or seven characters each, far more than the 190 by 64 label can show.
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    TSpTBXDialog dialog;
    dialog.Prepare(text, mbOK | mbCancel, TMsgDlgType::mtError);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The fixed box does not grow with the text.
    QCOMPARE(dialog.size(), QSize(307, 142));
    QCOMPARE(dialog.lbMessage->size(), QSize(190, 64));
    SaveWidgetPicture(&dialog, "msgdialog_long_text");
}

void TestMsgDialogs::centredOnTheMainWindow() {
    QMainWindow window;
    // The window's centre is (120 + 450, 80 + 320) = (570, 400), which the dialog's centre is
    // compared with.
    window.setGeometry(120, 80, 900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPoint centre;
    ModalRunner::Replace answer([&](QDialog& dialog) {
        dialog.show();
        centre = dialog.geometry().center();
        return int(mrOk);
    });
    ShowMsg("Centred", "", TMsgDlgType::mtInformation);
    // The two centres may differ by at most 4 pixels, counted over both axes together.
    QVERIFY2((centre - window.geometry().center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void TestMsgDialogs::applicationErrorShowsItsTextAsWritten_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bold tags") << "<b>x</b>";
    QTest::newRow("entities") << "&lt;b&gt; R&amp;D";
    QTest::newRow("a tag left open") << "<i>";
    // Read as markup, this tag would show the red picture saved in the current folder below.
    QTest::newRow("a picture of a local file") << "<img src=\"picture.png\">";
}

// An error that reaches the application's handler is shown in a plain box that shows its text as written,
// whatever a name in it looks like.
void TestMsgDialogs::applicationErrorShowsItsTextAsWritten() {
    QFETCH(QString, name);
    const QString message = "no such table: " + name;
    // The picture a box that reads markup would show.
    QPixmap picture(40, 40);
    picture.fill(Qt::red);
    QVERIFY(picture.save(FDir.filePath("picture.png")));
    const QString folder = QDir::currentPath();
    // The temporary folder becomes the current one so that a relative image path would find the
    // picture; the guard puts the old folder back however the test ends.
    QVERIFY(QDir::setCurrent(FDir.path()));
    const auto back = qScopeGuard([&folder] { QDir::setCurrent(folder); });
    QString title;
    Qt::TextFormat format = Qt::AutoText;
    QStringList shown;
    ModalRunner::Replace answer([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box) return -1;
        box->show();
        title = box->windowTitle();
        format = box->textFormat();
        // The message label is found by its Qt object name and rendered into a TextRecorder, so
        // the test compares the texts drawn, not the label's stored text.
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        TextRecorder recorder(label->size());
        label->render(&recorder);
        for (const RecordedText& text : recorder.Texts())
            shown << text.Text;
        SaveWidgetPicture(box, "msgdialog_application_error_" +
                                   QString(QTest::currentDataTag()).replace(' ', '_'));
        return int(QMessageBox::Ok);
    });
    // With ShowApplicationError as the handler, the exception thrown inside Guard ends in the
    // plain box that the seam hands to the test.
    AppErrors::Replace handler(ShowApplicationError);
    AppErrors::Guard([&] { throw Exception(message); });
    QCOMPARE(title, QString("VorTundrel Tamberlouvian"));
    // Drawn as written: one text equal to the message, its tags and entities included.
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(format, Qt::PlainText);
}

// The database's message naming a column of a megabyte shows its start and the mark that it is cut, so the
// box lays out no more than that.
void TestMsgDialogs::messageOfMegabytesShowsItsStart() {
    // The column name is 1 << 20 = 1048576 characters after the 16-character prefix.
    const QString message = "no such column: " + QString(1 << 20, 'y');
    PlainMessageBox box(QMessageBox::Critical, message, QMessageBox::Ok, nullptr);
    // The box keeps the first MaxMessageChars characters and ends with an ellipsis.
    QCOMPARE(box.text(), message.left(MaxMessageChars) + QChar(u'\u2026'));
    const QString shortMessage = "no such column: y";
    // A short message is kept whole, with no ellipsis.
    QCOMPARE(PlainMessageBox(QMessageBox::Critical, shortMessage, QMessageBox::Ok, nullptr).text(),
             shortMessage);
}

// QTEST_MAIN makes the application object the dialogs need and runs every private slot.
QTEST_MAIN(TestMsgDialogs)
#include "tst_msgdialogs.moc"
