/*
 * Tests the folder/file dialog: its captions, size and button placement, the clipboard prefill,
 * and how ShowGoDialog answers OK, Cancel and Escape. A temporary folder made once holds a
 * "folder" subfolder and "file.db3", so the clipboard rows can name real and missing paths. Each
 * row starts with an empty clipboard. The modal loop is replaced so the dialog is driven by
 * simulated clicks and keys instead of blocking.
 */
#include "platform/ModalRunner.h"
#include "support/TestFiles.h"
#include "ui/files/GoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestGoDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void layout();
    void clipboardPrefill_data();
    void clipboardPrefill();
    void answers_data();
    void answers();

private:
    // Shared by all rows and made once in initTestCase; "$" in the clipboard rows stands for its
    // path.
    QTemporaryDir FDir;
};

void TestGoDialog::initTestCase() {
    QVERIFY(FDir.isValid());
    QVERIFY(QDir(FDir.path()).mkdir("folder"));
    WriteTestFile(FDir.path() + "/file.db3");
}

void TestGoDialog::init() {
    // Without this, text set by one clipboard row could prefill the dialogs of later rows.
    QGuiApplication::clipboard()->clear();
}

void TestGoDialog::layout() {
    TGoDialog dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Enter folder\\file name"));
    QCOMPARE(dialog.size(), QSize(363, 144));
    QCOMPARE(dialog.lblCaption->text(), QString("Folder \\ File name"));
    QCOMPARE(dialog.btnOK->text(), QString("&OK"));
    QCOMPARE(dialog.btnCancel->text(), QString("&Cancel"));
    QVERIFY(dialog.btnOK->isDefault());
    QCOMPARE(dialog.focusWidget(), dialog.edFile);
    // The buttons sit at the bottom right, OK first.
    QVERIFY(dialog.btnOK->geometry().right() < dialog.btnCancel->geometry().left());
    // Cancel's right edge within 30 pixels of the dialog's right side shows the buttons are
    // right-aligned.
    QVERIFY(dialog.btnCancel->geometry().right() > dialog.width() - 30);
    QVERIFY(dialog.btnOK->geometry().top() > dialog.edFile->geometry().bottom());
}

void TestGoDialog::clipboardPrefill_data() {
    QTest::addColumn<QString>("clipboard"); // "$" stands for the fixture folder
    QTest::addColumn<bool>("filled");
    // clang-format off
    QTest::newRow("existing folder")       << "$/folder"          << true;
    QTest::newRow("existing file")         << "$/file.db3"        << true;
    QTest::newRow("folder with slash")     << "$/folder/"         << true;
    QTest::newRow("missing path")          << "$/nothing.db3"     << false;
    QTest::newRow("text that is no path")  << "select * from t"   << false;
    QTest::newRow("empty clipboard")       << ""                  << false;
    // clang-format on
}

void TestGoDialog::clipboardPrefill() {
    QFETCH(QString, clipboard);
    QFETCH(bool, filled);
    // For example, "$/folder" becomes the temporary path followed by "/folder".
    clipboard.replace("$", FDir.path());
    QGuiApplication::clipboard()->setText(clipboard);
    // Confirms the clipboard took the text, so a failure below belongs to the dialog.
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);

    TGoDialog dialog;
    // The prefill happens on show, not on construction.
    QVERIFY(dialog.edFile->text().isEmpty());
    dialog.show();
    QCOMPARE(dialog.edFile->text(), filled ? clipboard : QString());
}

void TestGoDialog::answers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer"); // "ok", "cancel" or "escape"
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("path");
    // clang-format off
    QTest::newRow("OK gives the text")      << "/some/where.db3" << "ok"     << true  << "/some/where.db3";
    QTest::newRow("OK with an empty field") << ""                << "ok"     << true  << "";
    QTest::newRow("Cancel keeps the path")  << "/some/where.db3" << "cancel" << false << "before";
    QTest::newRow("Esc keeps the path")     << "/some/where.db3" << "escape" << false << "before";
    // clang-format on
}

void TestGoDialog::answers() {
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, result);
    QFETCH(QString, path);

    int runs = 0;
    // ShowGoDialog's dialog is handed here instead of running modally; the returned value stands
    // for what exec would return.
    ModalRunner::Replace runner([&](QDialog& modal) {
        auto& dialog = dynamic_cast<TGoDialog&>(modal);
        ++runs;
        dialog.show();
        QTest::keyClicks(dialog.edFile, typed);
        if (answer == "ok")
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        else if (answer == "cancel")
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        else
            QTest::keyClick(dialog.edFile, Qt::Key_Escape);
        return dialog.result();
    });
    QString given = "before";
    // OK returns true and writes the field into the string, even when the field is empty; Cancel
    // and Esc return false and leave "before".
    QCOMPARE(ShowGoDialog(given), result);
    QCOMPARE(given, path);
    // The dialog must be run exactly once per call.
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestGoDialog)
#include "tst_godialog.moc"
